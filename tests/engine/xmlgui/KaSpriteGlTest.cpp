// Sprites drawn offscreen and read back: a frame of a grid of frames, depth
// order, opacity, scale, and a rotated sprite whose drawing agrees with the
// hit test and the placement of children.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <tinyxml.h>

#include "KaDrivenAnimationClock.h"
#include "xmlgui/KaButton.h"
#include "ui/KaScreen.h"
#include "xmlgui/KaSprite.h"
#include "KaTestEnv.h"
#include "KaXmlGuiTestSupport.h"

namespace {

const int kWidth = 320;
const int kHeight = 240;

class KaSpriteGlTest : public katest::FreshUserTest
{
protected:
    void SetUp() override
    {
        FreshUserTest::SetUp();
        ASSERT_NE(katest::openMainWindow(kWidth, kHeight), nullptr);
    }
    void TearDown() override
    {
        katest::closeMainWindow();
        FreshUserTest::TearDown();
    }
};

// Frame k of the grid: its own flat colour.
katest::Rgba frameColour(uint32_t k)
{
    return katest::Rgba{uint8_t(30 + 25 * k), uint8_t(200 - 20 * k), uint8_t(k % 2 ? 220 : 40), 255};
}

// Two columns of four 16 x 16 frames; frame k in column k / 4 and row
// k % 4, rows counted from the bottom of the picture.
const char* writeFrameGrid(const char* path)
{
    katest::writeFile(path, katest::makePng(32, 64, [](uint32_t x, uint32_t y) {
        const uint32_t column = x / 16;
        const uint32_t rowFromBottom = (63 - y) / 16;
        return frameColour(column * 4 + rowFromBottom);
    }));
    return path;
}

} // namespace

TEST_F(KaSpriteGlTest, AFrameOfTheGridIsDrawnAndTheSequenceMovesOn)
{
    KaSprite sprite(KaScreen::instance());
    ASSERT_TRUE(sprite.load(writeFrameGrid("grid.png")));
    EXPECT_EQ(sprite.size(), KaVector3f32(32, 64, 0));
    sprite.frameWidth = 16;
    sprite.frameHeight = 16;
    sprite.framesPerColumn = sprite.texture->height() / 16;
    ASSERT_EQ(sprite.framesPerColumn, 4u);
    sprite.setPosition(KaVector3f32(100, 80, 0));

    // Not animated: frame 0.
    katest::drawFrame();
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(108, 88), katest::colourOf(frameColour(0))));
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(90, 88), KaColor(0, 0, 0, 255)));
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(118, 88), KaColor(0, 0, 0, 255)));

    sprite.animated = true;
    sprite.currentFrame = 5; // column 1, row 1
    katest::drawFrame();
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(108, 88), katest::colourOf(frameColour(5))));

    sprite.reverse = true;
    sprite.frameCount = 8; // frame 8 - 5 - 1
    katest::drawFrame();
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(108, 88), katest::colourOf(frameColour(2))));

    // Played on the game clock at 10 frames per second, frames 1 to 6.
    sprite.reverse = false;
    sprite.firstFrame = 1;
    sprite.lastFrame = 6;
    sprite.fps = 10.0f;
    sprite.playing = true;
    katest::DrivenAnimationClock clock;
    clock.frame(0);
    sprite.timer.start();
    clock.frame(16000);
    katest::drawFrame();
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(108, 88), katest::colourOf(frameColour(1))));
    clock.frame(16000 + 350000); // 3 frames in
    katest::drawFrame();
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(108, 88), katest::colourOf(frameColour(4))));
    clock.frame(16000 + 750000); // 7: wrapped to the first frame again
    katest::drawFrame();
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(108, 88), katest::colourOf(frameColour(2))));
}

TEST_F(KaSpriteGlTest, CroppingValuesGiveTheFrameSize)
{
    // A 64-pixel-high frame in a 256-texel-high picture: four per column.
    KaImage image;
    ASSERT_TRUE(image.create(KaImage::RGB, 32, 256));
    image.setPath("cropped.img");
    image.topBorder = 192;
    KaSprite sprite(KaScreen::instance());
    sprite.loadFromImage(image);
    ASSERT_TRUE(sprite.texture);
    EXPECT_EQ(sprite.size(), KaVector3f32(32, 64, 0));
    EXPECT_EQ(sprite.frameHeight, 64);
    EXPECT_EQ(sprite.framesPerColumn, 4u);

    // The same image again shares the texture.
    KaSprite other(KaScreen::instance());
    other.loadFromImage(image);
    EXPECT_EQ(other.texture.get(), sprite.texture.get());
}

TEST_F(KaSpriteGlTest, SpritesDrawFromTheSmallestWorldZToTheLargest)
{
    katest::writeFlatPng("red.png", 40, 40, katest::Rgba{220, 20, 20, 255});
    katest::writeFlatPng("blue.png", 40, 40, katest::Rgba{20, 20, 220, 255});
    // Created in the other order than they are to be drawn.
    KaSprite blue(KaScreen::instance());
    KaSprite red(KaScreen::instance());
    ASSERT_TRUE(blue.load("blue.png"));
    ASSERT_TRUE(red.load("red.png"));
    blue.setPosition(KaVector3f32(50, 50, 2));
    red.setPosition(KaVector3f32(70, 70, 1));

    // The drawing order alone decides.
    glDisable(GL_DEPTH_TEST);
    katest::drawFrame();
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(80, 80), KaColor(20, 20, 220, 255)));

    blue.setPosition(KaVector3f32(50, 50, 0));
    katest::drawFrame();
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(80, 80), KaColor(220, 20, 20, 255)));

    // Hidden sprites are not drawn.
    red.visible = false;
    katest::drawFrame();
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(80, 80), KaColor(20, 20, 220, 255)));
    glEnable(GL_DEPTH_TEST);
}

TEST_F(KaSpriteGlTest, OpacityAndScale)
{
    katest::writeFlatPng("white.png", 20, 20, katest::Rgba{200, 200, 200, 255});
    KaSprite sprite(KaScreen::instance());
    ASSERT_TRUE(sprite.load("white.png"));
    sprite.setPosition(KaVector3f32(100, 100, 0));
    sprite.setOpacity(0.5f);
    katest::drawFrame();
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(110, 110), KaColor(100, 100, 100, 255), 4));

    // Twice the size about its middle: 90 to 130.
    sprite.setOpacity(1.0f);
    sprite.setScale(KaVector3f32(2, 2, 1));
    katest::drawFrame();
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(92, 92), KaColor(200, 200, 200, 255)));
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(128, 128), KaColor(200, 200, 200, 255)));
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(132, 110), KaColor(0, 0, 0, 255)));
}

TEST_F(KaSpriteGlTest, ARotatedSpriteIsDrawnWhereItsHitTestAndItsChildrenAre)
{
    katest::writeFlatPng("bar.png", 60, 20, katest::Rgba{230, 200, 30, 255});
    katest::writeFlatPng("dot.png", 6, 6, katest::Rgba{30, 200, 230, 255});
    // What the XML GUI's "rotate 60" stores: an angle whose turn either way
    // gives a different rectangle.
    const float angle = float(60 * 3.1415927410125732 / 180.0);

    KaSprite bar(KaScreen::instance());
    ASSERT_TRUE(bar.load("bar.png"));
    bar.setPosition(KaVector3f32(120, 100, 0));
    bar.setRotation(angle);
    KaButton hit;
    hit.setSize(bar.size());
    hit.setPosition(bar.position());
    hit.setRotation(angle);

    // A child placed through the rotated bar's matrix, in front of it.
    KaSprite dot(KaScreen::instance());
    ASSERT_TRUE(dot.load("dot.png"));
    dot.setParent(&bar);
    dot.setPosition(KaVector3f32(48, 7, 1));

    katest::drawFrame();
    const KaMatrix4x4 inverse = bar.worldTransformationMatrix().inverse();
    int inside = 0;
    int checked = 0;
    for (int y = 60; y < 160; y += 3) {
        for (int x = 100; x < 200; x += 3) {
            const KaVector3f32 local = inverse * KaVector3f32(float(x), float(y), 0.0f);
            // Points near an edge or on the child are left out.
            const bool nearEdge = std::fabs(local.x) < 1.5f || std::fabs(local.x - 60) < 1.5f
                                  || std::fabs(local.y) < 1.5f || std::fabs(local.y - 20) < 1.5f;
            const bool onChild = local.x > 46 && local.x < 56 && local.y > 5 && local.y < 15;
            if (nearEdge || onChild)
                continue;
            const bool drawn = katest::near(katest::pixelAt(x, y), KaColor(230, 200, 30, 255));
            EXPECT_EQ(drawn, hit.containsPoint(x, y)) << "at " << x << ", " << y;
            inside += drawn ? 1 : 0;
            ++checked;
        }
    }
    EXPECT_GT(inside, 40);
    EXPECT_LT(inside, checked);

    const KaVector3f32 centre = dot.worldTransformationMatrix() * KaVector3f32(3, 3, 0);
    EXPECT_TRUE(katest::sameColour(katest::pixelAt(int(centre.x), int(centre.y)),
                                   KaColor(30, 200, 230, 255)));
}

TEST_F(KaSpriteGlTest, LoadingFromXmlAndFailedLoads)
{
    katest::writeFlatPng("pictures/shape.png", 12, 10, katest::Rgba{9, 9, 9, 255});
    TiXmlElement element("sprite");
    element.SetAttribute("FILE", "shape.png");
    KaSprite sprite(KaScreen::instance());
    sprite.loadXml(&element, "pictures");
    ASSERT_TRUE(sprite.texture);
    EXPECT_EQ(sprite.size(), KaVector3f32(12, 10, 0));

    // Nothing to load: the size stays.
    std::string log = katest::capturedStdout([&] { EXPECT_FALSE(sprite.load("pictures/none.png")); });
    EXPECT_FALSE(sprite.texture);
    EXPECT_EQ(sprite.size(), KaVector3f32(12, 10, 0));
    EXPECT_FALSE(sprite.load("pictures/shape.unknown"));

    TiXmlElement missing("sprite");
    missing.SetAttribute("file", "none.png");
    log = katest::capturedStdout([&] { sprite.loadXml(&missing, "pictures"); });
    EXPECT_NE(log.find("[KaSprite::loadXml] No picture in pictures/none.png\n"), std::string::npos)
        << log;

    sprite.load("pictures/shape.png");
    sprite.unload();
    EXPECT_FALSE(sprite.texture);
    EXPECT_EQ(sprite.size(), KaVector3f32(0, 0, 0));
}
