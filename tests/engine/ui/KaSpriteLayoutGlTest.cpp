// Sprite layouts of generated PNG pictures under the main window (640 x 480):
// sizes and ratios taken from the picture, load results, playback, colours,
// and the picture drawn through the window camera and read back.
#include <GL/gl.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/Ka3DTexture.h"
#include "scene/KaCurveAnim2.h"
#include "scene/KaAnimation.h"
#include "ui/KaClipLayout.h"
#include "core/KaCore.h"
#include "codec/KaImage.h"
#include "KaPointerPump.h"
#include "ui/KaSpriteLayout.h"
#include "KaTestSupport.h"

namespace {

// The colour of picture pixel (x, y), y counted from the top row.
typedef std::function<KaColor(uint32_t x, uint32_t y)> Painter;

// Turns a painter into the bytes of a PNG file. The pixels are gathered row by row from the top,
// three bytes each, so the alpha of the painted colour is dropped. The picture is then written
// twice through libpng's simplified interface: once to learn the size, once into a buffer of that
// size.
std::string makePng(uint32_t width, uint32_t height, const Painter& paint)
{
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const KaColor c = paint(x, y);
            pixels.insert(pixels.end(), {c.r, c.g, c.b});
        }
    // libpng expects the structure zeroed, with its version field set, before the first call.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With no buffer given, this call just stores the number of bytes needed in size. The row
    // stride of 0 tells libpng that the rows follow each other without padding, as they do in
    // pixels.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    std::string out(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, &out[0], &size, 0, pixels.data(), 0, nullptr));
    // The second call sets size to the bytes really written, so the string is cut to that length.
    out.resize(size);
    return out;
}

// Black doubles as "nothing drawn here", because frame() clears the window to it. Pictures whose
// edges are probed therefore use other colours.
const KaColor kBlack(0, 0, 0, 255);
const KaColor kRed(255, 0, 0, 255);
const KaColor kGreen(0, 255, 0, 255);
const KaColor kBlue(0, 0, 255, 255);
const KaColor kWhite(255, 255, 255, 255);

// The lambda keeps its own copy of the colour, so the painter stays valid after the argument is
// gone.
Painter plain(const KaColor& c)
{
    return [c](uint32_t, uint32_t) { return c; };
}

// Allows each channel a rounding difference of 2 and ignores alpha: 253 matches 255, 252 does not.
bool near(const KaColor& a, const KaColor& b)
{
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

// Spells the channels as numbers for failure messages; streamed directly, byte-sized channels
// would print as characters.
std::string text(const KaColor& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Gives each test its own directory for generated files and a way to draw the window and look at
// single pixels. A test builds its layouts, adds them to the window and calls frame(); at() then
// reads from the copy that frame() left in pixels.
class KaSpriteLayoutGlTest : public katest::PumpedWindowTest
{
protected:
    // The base class goes first, since the window is used below. A fatal failure there merely
    // returns from the base SetUp, so it has to be checked here before going on.
    void SetUp() override
    {
        PumpedWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        katest::quietly([] { KaCore::instance(); });
        // The directory is named after the running test, so equal file names in two tests do not
        // collide.
        dir = katest::freshDir(katest::testName());
        const KaVector3f32 origin = window->position();
        originX = origin.x;
        originY = origin.y;
    }

    // Writes a generated picture into the test's directory and returns its full path, ready for a
    // loader.
    std::string picture(const std::string& name, uint32_t w, uint32_t h, const Painter& paint)
    {
        const std::string path = dir + "/" + name;
        katest::writeFile(path, makePng(w, h, paint));
        return path;
    }

    // Places a layout so that its world centre is (x, y).
    void placeAt(KaLayout& layout, float x, float y)
    {
        // The window's own position is subtracted because the layout's position counts from its
        // parent. This holds for a direct child of the window; a layout deeper in the tree needs
        // its parent's centre taken off instead, as the clip test does by hand.
        layout.setPositionType(KaILayout::Pixel);
        layout.setPosition(KaVector3f32(x - originX, y - originY, 0));
    }

    // Draws one frame and copies it to pixels. The transparent meshes are rendered after the
    // window's own pass, and the back buffer is read without a swap in between, as its content
    // would be undefined after one.
    void frame()
    {
        KaRenderer* renderer = KaRenderer::instance();
        renderer->setClearColor(kBlack);
        renderer->reset();
        window->render();
        renderer->renderTransparentMeshes();
        glFinish();
        pixels.resize(size_t(kWidth) * kHeight * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }

    // Rows from the bottom.
    KaColor at(int x, int y) const
    {
        // Four bytes per pixel, rows from the bottom: (220, 190) in a 640-wide window starts at
        // (190 * 640 + 220) * 4 = 487280. There is no range check, so the point must lie in the
        // window and frame() must have run before. Alpha is reported as 255 whatever was read.
        const uint8_t* p = &pixels[(size_t(y) * kWidth + size_t(x)) * 4];
        return KaColor(p[0], p[1], p[2], 255);
    }

    // The result travels out through the captured variable, since the load runs inside the lambda
    // handed to quietly().
    bool loadQuietly(KaSpriteLayout& sprite, const std::string& path)
    {
        bool ok = false;
        katest::quietly([&] { ok = sprite.load(path.c_str()); });
        return ok;
    }

    std::string dir;
    // The window's position as SetUp found it; placeAt() relies on the window not moving
    // afterwards.
    float originX = 0, originY = 0;
    // The last frame read back, RGBA. Each frame() overwrites it, so a test that compares two
    // frames has to copy the first.
    std::vector<uint8_t> pixels;
};

} // namespace

TEST_F(KaSpriteLayoutGlTest, APictureGivesItsSizeAndRatio)
{
    const std::string path = picture("a.png", 640, 480, plain(kRed));

    KaSpriteLayout fresh;
    EXPECT_EQ(fresh.color(), kWhite);
    ASSERT_TRUE(loadQuietly(fresh, path));
    EXPECT_EQ(fresh.size().x, 640.0f);
    EXPECT_EQ(fresh.size().y, 480.0f);
    EXPECT_FLOAT_EQ(fresh.ratio(), 4.0f / 3.0f);
    // A size taken from a picture does not count as set, which is what lets a later picture change
    // it again.
    EXPECT_FALSE(fresh.isSizeSet());
    // The surface's unit square is stretched to the size, upside down.
    EXPECT_EQ(fresh.surface->scale().x, 640.0f);
    EXPECT_EQ(fresh.surface->scale().y, -480.0f);

    // A size set before the load wins over the picture's 640 x 480, while the ratio still comes
    // from the picture: 4:3, not the 1:1 of the size.
    KaSpriteLayout sized;
    sized.setSize(KaVector3f32(100, 100, 0));
    ASSERT_TRUE(loadQuietly(sized, path));
    EXPECT_EQ(sized.size().x, 100.0f);
    EXPECT_EQ(sized.size().y, 100.0f);
    EXPECT_FLOAT_EQ(sized.ratio(), 4.0f / 3.0f);

    KaSpriteLayout percent;
    percent.setSizeType(KaILayout::Percent);
    percent.setRatioMode(KaILayout::LetterBox);
    percent.setSize(KaVector3f32(1, 1, 0));
    window->addChild(&percent);
    ASSERT_TRUE(loadQuietly(percent, path));
    // The user size stays the fraction that was set; size() below gives the pixels it works out
    // to.
    EXPECT_EQ(percent.userSize().x, 1.0f);
    // 640 x 480 of the window, letter-boxed to the picture's 4:3.
    EXPECT_FLOAT_EQ(percent.size().x, 640.0f);
    EXPECT_FLOAT_EQ(percent.size().y, 480.0f);
    window->removeChild(&percent);
}

TEST_F(KaSpriteLayoutGlTest, LoadersReportWhetherAPictureShows)
{
    const std::string path = picture("b.png", 64, 32, plain(kGreen));
    struct Case
    {
        const char* what;
        std::string path;
        bool loads;
    };
    // The paths are just put together here; the text file is written below, before the loop opens
    // it.
    const Case cases[] = {
        {"a picture", path, true},
        {"no such file", dir + "/missing.png", false},
        {"a kind no codec reads", dir + "/notes.txt", false},
        {"an empty path", "", false},
    };
    // The file has to exist, so that its case fails over the kind of file and not over a missing
    // one.
    katest::writeFile(dir + "/notes.txt", "not a picture");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KaSpriteLayout sprite;
        // Neither the picture's ratio of 64 / 32 = 2 nor a square's, so both outcomes can be told
        // apart: a load replaces it, a failure leaves 0.5.
        sprite.setRatio(0.5f);
        EXPECT_EQ(loadQuietly(sprite, c.path), c.loads);
        EXPECT_EQ(sprite.surface->isLoaded(), c.loads);
        // A failed load keeps the size and the ratio.
        EXPECT_EQ(sprite.size().x, c.loads ? 64.0f : 1.0f);
        EXPECT_FLOAT_EQ(sprite.ratio(), c.loads ? 2.0f : 0.5f);
    }

    // Images and textures.
    KaImage image;
    image.create(KaImage::RGBA, 30, 10);
    image.fill(0, 0, 255, 255);
    KaSpriteLayout fromImage;
    bool ok = false;
    katest::quietly([&] { ok = fromImage.loadImage(image); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(fromImage.size().x, 30.0f);
    EXPECT_FLOAT_EQ(fromImage.ratio(), 3.0f);

    KaSpriteLayout fromTexture;
    // A null texture is refused and leaves the size at 1. The same sprite then takes a real
    // texture, so the refusal does no lasting harm.
    katest::quietly([&] { ok = fromTexture.loadTexture(KaIntrusivePtr<Ka3DTexture>()); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(fromTexture.size().x, 1.0f);
    KaIntrusivePtr<Ka3DTexture> texture;
    katest::quietly([&] { texture = Ka3DTexture::makeTexture(path.c_str(), 1280); });
    ASSERT_FALSE(texture.isNull());
    katest::quietly([&] { ok = fromTexture.loadTexture(texture); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(fromTexture.size().x, 64.0f);
    EXPECT_EQ(fromTexture.size().y, 32.0f);

    // Loading an empty path leaves the sprite empty.
    KaSpriteLayout sprite;
    // The sprite needs a picture first: the empty path reports failure and unloads the surface,
    // yet the size of 64 from the earlier picture remains.
    ASSERT_TRUE(loadQuietly(sprite, path));
    EXPECT_FALSE(loadQuietly(sprite, ""));
    EXPECT_FALSE(sprite.surface->isLoaded());
    EXPECT_EQ(sprite.size().x, 64.0f);
}

TEST_F(KaSpriteLayoutGlTest, PlaybackAndTheSameSequenceLoadedAgain)
{
    // A folder of four equally sized pictures, loaded by the folder's path as one sequence. The
    // checks below expect 4 frames at a rate of 10.
    const std::string folder = dir + "/walk.anim";
    const char* names[4] = {"0-10.png", "1.png", "2.png", "3.png"};
    const KaColor colours[4] = {kRed, kGreen, kBlue, kWhite};
    for (int k = 0; k < 4; ++k)
        katest::writeFile(folder + "/" + names[k], makePng(32, 16, plain(colours[k])));

    KaSpriteLayout sprite;
    ASSERT_TRUE(loadQuietly(sprite, folder));
    // The surface and its animation are fetched once and used after later loads too, so the test
    // relies on the sprite keeping the same surface object.
    KaTiledSurface* surface = sprite.surface.get();
    KaFrameAnim& animation = surface->frameAnimation;
    ASSERT_TRUE(surface->hasFrames());
    EXPECT_EQ(sprite.size().x, 32.0f);

    sprite.play();
    EXPECT_EQ(animation.frameCount, 4u);
    EXPECT_EQ(animation.fps, 10.0f);
    EXPECT_FALSE(animation.timer.stopped);
    // Playing also enters the animation in the list of running ones; stop() further down must take
    // it out again as well as stop the timer.
    EXPECT_TRUE(KaAnimation::runningAnimations().find(&animation));

    // The same path again: neither reloaded nor restarted.
    const KaIVideoCodec* codec = surface->codec;
    EXPECT_TRUE(loadQuietly(sprite, folder));
    EXPECT_EQ(surface->codec, codec);
    EXPECT_FALSE(animation.timer.stopped);

    sprite.pause();
    EXPECT_TRUE(animation.timer.stopped);
    sprite.resume();
    EXPECT_FALSE(animation.timer.stopped);
    sprite.stop();
    EXPECT_TRUE(animation.timer.stopped);
    EXPECT_FALSE(KaAnimation::runningAnimations().find(&animation));

    // A video starts again from its codec's count and rate.
    animation.frameCount = 0;
    animation.fps = 1.0f;
    // The count and rate were just spoiled with 0 and 1, so finding 4 and 10 again shows that
    // playVideo() sets them itself.
    sprite.playVideo();
    EXPECT_EQ(animation.frameCount, 4u);
    EXPECT_EQ(animation.fps, 10.0f);
    EXPECT_FALSE(animation.timer.stopped);
    sprite.stop();

    // Another path replaces the sequence.
    const std::string still = picture("still.png", 8, 8, plain(kRed));
    // Started again so that the stopped timer after the next load is the load's doing and not left
    // over from stop().
    sprite.play();
    EXPECT_TRUE(loadQuietly(sprite, still));
    EXPECT_NE(surface->codec, codec);
    EXPECT_TRUE(animation.timer.stopped); // stopped before the new load
    EXPECT_EQ(sprite.size().x, 8.0f);     // a size never set follows each picture

    EXPECT_EQ(sprite.surfaceQuery(), 1);
    sprite.surfaceHook(7);
}

TEST_F(KaSpriteLayoutGlTest, NamesAndColoursReachTheSurface)
{
    KaSpriteLayout sprite;
    EXPECT_TRUE(sprite.setName("logo"));
    EXPECT_EQ(std::string(sprite.surface->name().c_str()), "logo");

    KaLayout parent;
    window->addChild(&parent);
    parent.addChild(&sprite);
    parent.setColor(KaColor(255, 128, 255, 255));
    sprite.setColor(KaColor(128, 255, 255, 128));
    EXPECT_EQ(sprite.surface->color(), sprite.worldColor());
    EXPECT_EQ(sprite.surface->color(), KaColor(128, 255, 255, 128) * parent.worldColor());
    // Guards the check above against a parent that has no effect: its green of 128 must have
    // changed the sprite's own colour.
    EXPECT_FALSE(sprite.surface->color() == KaColor(128, 255, 255, 128));
    // The parent's change reaches the surface.
    parent.setColor(KaColor(64, 64, 64, 255));
    // Nothing was called on the sprite since the parent's change, so the new colour must have been
    // passed down to it.
    EXPECT_EQ(sprite.surface->color(), KaColor(128, 255, 255, 128) * parent.worldColor());
    EXPECT_EQ(sprite.surface->color(), sprite.worldColor());
}

TEST_F(KaSpriteLayoutGlTest, APictureIsDrawnUprightOverItsRectangle)
{
    // Blue and white above, red and green below.
    const std::string path = picture("quarters.png", 200, 100, [](uint32_t x, uint32_t y) {
        if (y < 50)
            return x < 100 ? kBlue : kWhite;
        return x < 100 ? kRed : kGreen;
    });
    KaSpriteLayout sprite;
    ASSERT_TRUE(loadQuietly(sprite, path));
    placeAt(sprite, 0, 0);
    window->addChild(&sprite);

    frame();
    // Columns 220..419, rows 190..289 from the bottom.
    const struct
    {
        // The 200 x 100 picture centred in the window spans columns 320 - 100 = 220 to 419. The
        // first four probes lie one pixel in from its corners, the last four directly outside its
        // edges. Blue at row 288, near the top, shows that the picture is not upside down.
        int x, y;
        KaColor colour;
    } probes[] = {
        {221, 288, kBlue},  {418, 288, kWhite}, {221, 191, kRed},   {418, 191, kGreen},
        {219, 240, kBlack}, {420, 240, kBlack}, {320, 290, kBlack}, {320, 189, kBlack},
    };
    for (const auto& p : probes)
        EXPECT_TRUE(near(at(p.x, p.y), p.colour)) << p.x << ", " << p.y << ": " << text(at(p.x, p.y));

    // The left half cropped away.
    sprite.setLeftCropping(0.5f);
    frame();
    // Half of 200 columns is gone, so the picture now begins at column 320. The right half stays
    // where it was and is not stretched, hence white still at column 418.
    EXPECT_TRUE(near(at(221, 288), kBlack)) << text(at(221, 288));
    EXPECT_TRUE(near(at(418, 288), kWhite)) << text(at(418, 288));

    // In a clip layout, only the clip's part shows.
    sprite.setLeftCropping(0.0f);
    window->removeChild(&sprite);
    KaClipLayout clip;
    // 100 wide around x = -50, the clip covers columns 220 to 319, the left half of the sprite.
    clip.setSize(KaVector3f32(100, 100, 0));
    placeAt(clip, -50, 0);
    window->addChild(&clip);
    sprite.setPosition(KaVector3f32(50, 0, 0)); // world centre (0, 0) again
    clip.addChild(&sprite);
    frame();
    EXPECT_TRUE(near(at(221, 288), kBlue));
    EXPECT_TRUE(near(at(319, 191), kRed));
    // Column 321 is inside the sprite but just past the clip's right edge, so the white quarter
    // must not appear.
    EXPECT_TRUE(near(at(321, 288), kBlack)) << text(at(321, 288));
    EXPECT_TRUE(near(at(418, 191), kBlack));
}

TEST_F(KaSpriteLayoutGlTest, ACurveAnimationCropsFromTheLeftThroughTheSpritesSetter)
{
    const std::string path = picture("bar.png", 200, 100, [](uint32_t, uint32_t) { return kWhite; });
    KaSpriteLayout sprite;
    ASSERT_TRUE(loadQuietly(sprite, path));
    placeAt(sprite, 0, 0);
    window->addChild(&sprite);
    // Two points, 0 and 1, make the curve a straight line, so the value grows evenly with time.
    KaArray<float> linear;
    linear.pushBack(0.0f);
    linear.pushBack(1.0f);
    KaCurveAnim2<KaSpriteLayout, float> crop;
    crop.target = &sprite;
    // The animation writes through this member function on the target, so the test covers the
    // setter as well as the surface's field.
    crop.setter = &KaSpriteLayout::setLeftCropping;
    crop.startValue = 0.0f;
    crop.endValue = 0.8f;
    crop.duration = 400.0f;
    crop.setCurve(linear);
    // Columns 220..419 from the left: the cut edge moves right with time.
    const struct
    {
        // At time 100 of 400 the value is 0.8 * 100 / 400 = 0.2, which cuts 0.2 * 200 = 40 columns
        // and puts the edge at 220 + 40 = 260. The white probe is one pixel inside it, at 261, and
        // the black one two to the left, at 259.
        double time;
        float cropping;
        int firstWhite;
    } steps[] = {{0.0, 0.0f, 221}, {100.0, 0.2f, 261}, {250.0, 0.5f, 321}, {400.0, 0.8f, 381}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.time);
        // The time is handed in directly, so the result does not depend on a clock or on the
        // animation being started.
        crop.update(step.time);
        EXPECT_NEAR(sprite.surface->leftCropping, step.cropping, 1e-5f);
        frame();
        EXPECT_TRUE(near(at(step.firstWhite, 240), kWhite)) << text(at(step.firstWhite, 240));
        EXPECT_TRUE(near(at(step.firstWhite - 2, 240), kBlack)) << text(at(step.firstWhite - 2, 240));
    }
    window->removeChild(&sprite);
}

TEST_F(KaSpriteLayoutGlTest, PixelSizedSpritesLandOnWholePixels)
{
    const std::string path = picture("c.png", 160, 120, plain(kWhite));
    struct Case
    {
        const char* what;
        bool percent;
        // The pixel sprite's centre is cut to (10, -3): its left edge is at 320 + 10 - 80 = 250
        // and its top at 240 + 3 + 60 = 303, so row 302 is the last lit. The percent sprite's
        // edges fall at 250.7 and 303.6; a pixel is lit when its centre is covered, which gives
        // column 251 and row 303.
        int firstColumn, topRow; // first lit column, top lit row from the bottom
    };
    // World centre (10.7, -3.6): a pixel sprite's edges at x -70, y -63; a
    // percent sprite's at x -69.3, y -63.6.
    const Case cases[] = {
        {"pixel size: truncated", false, 250, 302},
        {"percent size: as it is", true, 251, 303},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KaSpriteLayout sprite;
        ASSERT_TRUE(loadQuietly(sprite, path));
        if (c.percent) {
            sprite.setSizeType(KaILayout::Percent);
            // A quarter of 640 x 480 is 160 x 120, the picture's own size, so the two cases differ
            // in the size type alone.
            sprite.setSize(KaVector3f32(0.25f, 0.25f, 0));
        }
        placeAt(sprite, 10.7f, -3.6f);
        window->addChild(&sprite);
        EXPECT_EQ(sprite.size().x, 160.0f);
        frame();
        EXPECT_TRUE(near(at(c.firstColumn - 1, 240), kBlack)) << text(at(c.firstColumn - 1, 240));
        EXPECT_TRUE(near(at(c.firstColumn, 240), kWhite)) << text(at(c.firstColumn, 240));
        EXPECT_TRUE(near(at(330, c.topRow + 1), kBlack)) << text(at(330, c.topRow + 1));
        EXPECT_TRUE(near(at(330, c.topRow), kWhite)) << text(at(330, c.topRow));
        window->removeChild(&sprite);
    }
}

namespace {

// A page that counts how often it is drawn.
struct CountedPage : KaLayout
{
    // Counts the call, then draws as usual, so that counting does not change what appears in the
    // window.
    void draw() override
    {
        ++draws;
        KaLayout::draw();
    }
    // Starts at 0 with each new page; the test below makes one page per case and never resets it.
    int draws = 0;
};

} // namespace

// Layouts beneath a later sibling whose picture paints every pixel of the
// window opaquely are not drawn: the window shows what it showed with the
// cover alone. Anything short of that draws them.
TEST_F(KaSpriteLayoutGlTest, LayoutsUnderAnOpaquePictureOverTheWholeWindowAreNotDrawn)
{
    const std::string greenPath = picture("green.png", 16, 16, plain(kGreen));
    const std::string bluePath = picture("blue.png", 16, 16, plain(kBlue));
    // What a case changes about the cover or its place in the tree. None is the plain cover, and
    // each other value departs from it in one respect.
    enum Change
    {
        None,
        Translucent,
        AlphaFull,
        AlphaShort,
        PixelShort,
        Hidden,
        Cropped,
        Clipped,
        Beneath
    };
    struct Case
    {
        const char* what;
        Change change;
        bool pageDrawn;
    };
    const Case cases[] = {
        {"an opaque picture over the whole window", None, false},
        {"its colour not quite opaque", Translucent, true},
        {"an alpha channel at 255 throughout", AlphaFull, false},
        {"an alpha channel with one texel at 254", AlphaShort, true},
        {"a pixel short of the window's width", PixelShort, true},
        {"hidden", Hidden, true},
        {"cropped", Cropped, true},
        {"in a clip layout", Clipped, true},
        {"beneath the page", Beneath, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The screens: a page (a picture with a translucent one over it),
        // then a holder with the cover, as a video screen holds its picture.
        KaLayout screens;
        screens.setSizeType(KaILayout::Percent);
        screens.setSize(KaVector3f32(1, 1, 0));
        CountedPage page;
        page.setSizeType(KaILayout::Percent);
        page.setSize(KaVector3f32(1, 1, 0));
        KaSpriteLayout under, veil;
        ASSERT_TRUE(loadQuietly(under, greenPath));
        ASSERT_TRUE(loadQuietly(veil, greenPath));
        veil.setColor(KaColor(255, 255, 255, 128));
        page.addChild(&under);
        page.addChild(&veil);
        KaLayout holder;
        KaClipLayout clip;
        // One of the two joins the tree; the other is sized and positioned too but stays out. The
        // clip is as large as the window and cuts nothing off, yet the page is still expected to
        // be drawn beneath it.
        KaLayout& coverParent = c.change == Clipped ? static_cast<KaLayout&>(clip) : holder;
        for (KaLayout* l : {static_cast<KaLayout*>(&holder), static_cast<KaLayout*>(&clip)}) {
            l->setSizeType(KaILayout::Percent);
            l->setSize(KaVector3f32(1, 1, 0));
        }
        placeAt(screens, 0, 0);
        for (KaLayout* l : {static_cast<KaLayout*>(&page), static_cast<KaLayout*>(&under),
                            static_cast<KaLayout*>(&veil), static_cast<KaLayout*>(&holder),
                            static_cast<KaLayout*>(&clip)}) {
            l->setPositionType(KaILayout::Percent);
            l->setPosition(KaVector3f32(0.5f, 0.5f, 0));
        }
        KaSpriteLayout cover;
        if (c.change == AlphaFull || c.change == AlphaShort) {
            KaImage rgba;
            rgba.create(KaImage::RGBA, 16, 16);
            rgba.fill(0, 0, 255, 255);
            // The two images differ in a texel, so they carry different paths and cannot be
            // mistaken for each other by path.
            rgba.setPath(c.change == AlphaShort ? "short.rgba" : "full.rgba");
            // A single texel of 256, one step below opaque, has to be enough; looking at a few
            // samples or allowing a tolerance would miss it.
            if (c.change == AlphaShort)
                rgba.setPixel(9, 4, KaColor(0, 0, 255, 254));
            ASSERT_TRUE(cover.loadImage(rgba));
        } else {
            ASSERT_TRUE(loadQuietly(cover, bluePath));
        }
        cover.setSizeType(c.change == PixelShort ? KaILayout::Pixel : KaILayout::Percent);
        // One column of the window, 639 of 640 covered, is left open in the short case.
        cover.setSize(c.change == PixelShort ? KaVector3f32(kWidth - 1, kHeight, 0) : KaVector3f32(1, 1, 0));
        cover.setPositionType(KaILayout::Percent);
        cover.setPosition(KaVector3f32(0.5f, 0.5f, 0));
        if (c.change == Translucent)
            cover.setColor(KaColor(255, 255, 255, 254));
        if (c.change == Hidden)
            cover.setVisible(false);
        // Opens the left 0.25 * 640 = 160 columns to whatever lies beneath.
        if (c.change == Cropped)
            cover.setLeftCropping(0.25f);
        coverParent.addChild(&cover);
        // Children added later lie over earlier ones, so the order of these calls decides whether
        // the cover is above the page or below it.
        if (c.change == Beneath) {
            screens.addChild(&coverParent);
            screens.addChild(&page);
        } else {
            screens.addChild(&page);
            screens.addChild(&coverParent);
        }
        window->addChild(&screens);

        frame();
        EXPECT_EQ(page.draws > 0, c.pageDrawn);
        if (!c.pageDrawn) {
            // A copy, because the next frame() overwrites pixels.
            const std::vector<uint8_t> covered = pixels;
            screens.removeChild(&page);
            frame();
            // Compared byte for byte, without the tolerance of near(): leaving the page out must
            // not alter a single pixel.
            EXPECT_TRUE(covered == pixels) << "the window differs from the cover alone";
            // Two opposite corners must be blue, otherwise two equally empty frames would pass the
            // comparison.
            EXPECT_TRUE(near(at(0, 0), kBlue) && near(at(kWidth - 1, kHeight - 1), kBlue)) << text(at(0, 0));
        }
        window->removeChild(&screens);
    }
}
