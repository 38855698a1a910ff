// Text layouts drawn by the main window (offscreen, 320 x 240) and read
// back: ink where the glyphs are, in the colour of their run, under the
// underline's colour, nothing outside the layout; long texts draw whole; a
// single line sized by its text.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/KaCore.h"
#include "render/KaGLContext.h"
#include "ui/KaInputMgr.h"
#include "ui/KaMainWindow.h"
#include "render/KaRenderer.h"
#include "core/KaResource.h"
#include "KaTestCapture.h"
#include "KaTestMainWindow.h"
#include "ui/KaTextLayout.h"
#include "KaTextTestSupport.h"

namespace {

const int kWidth = 320;
const int kHeight = 240;

class KaTextDrawGlTest : public katest::MainWindowGlTest
{
protected:
    KaTextDrawGlTest() : MainWindowGlTest(kWidth, kHeight) {}

    void SetUp() override
    {
        MainWindowGlTest::SetUp();
        if (HasFatalFailure())
            return;
        katest::quietly([] { KaCore::instance()->setLanguage("en"); });
        font = KaResourceManager::instance()->getResource<KaFont3>(KaPath(katest::testFontPath()));
        ASSERT_TRUE(font && font->isLoaded());
        text.reset(new KaTextLayout());
        // The layout's top-left corner on the window's.
        text->setSize(KaVector3f32(300, 10, 0));
        text->setAnchor(KaVector3f32(0, 0, 0));
        text->setPosition(KaVector3f32(0, 0, 0));
        window->addChild(text.get());
    }

    void TearDown() override
    {
        if (window)
            window->removeChildren();
        text.reset();
        font = KaIntrusivePtr<KaFont3>();
        MainWindowGlTest::TearDown();
    }

    void setText(const std::string& markup) { text->setText(KaString(markup.data(), unsigned(markup.size()))); }

    static std::string fontTag(int size)
    {
        return std::string("<font file=\"") + katest::testFontPath() + "\" size=\"" + std::to_string(size) + "\"/>";
    }

    static bool inked(const KaColor& c) { return c.r || c.g || c.b; }

    struct Rect
    {
        int x0, y0, x1, y1;
        bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    };
    // The quad of byte i in window pixels (the text block starts at the
    // window's top-left corner here).
    Rect quadOf(unsigned int i)
    {
        KaTextBase2& base = text->textBase();
        return Rect{int(base.quadVertex(i, 0).x), int(base.quadVertex(i, 2).y), int(base.quadVertex(i, 1).x),
                    int(base.quadVertex(i, 0).y)};
    }

    // Inked pixels of the rectangle.
    int inkIn(const Rect& r)
    {
        int ink = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x)
                ink += inked(at(x, y));
        return ink;
    }

    KaIntrusivePtr<KaFont3> font;
    std::unique_ptr<KaTextLayout> text;
};

} // namespace

TEST_F(KaTextDrawGlTest, AStyledLineIsDrawnInTheColoursOfItsRuns)
{
    setText(fontTag(24) + "<color r=\"255\" g=\"0\" b=\"0\"/>HHHH<color r=\"0\" g=\"255\" b=\"0\"/>HHHH");
    frame();
    ASSERT_EQ(text->text(), KaString("HHHHHHHH"));
    const KaVector3f32 size = text->size();
    EXPECT_EQ(size.y, float(text->textSize().y));
    const Rect box{0, 0, int(size.x), int(size.y)};

    std::vector<Rect> quads;
    for (unsigned int i = 0; i < 8; ++i)
        quads.push_back(quadOf(i));
    int full[2] = {0, 0};
    for (unsigned int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const Rect& q = quads[i];
        ASSERT_LT(q.x0, q.x1);
        ASSERT_LT(q.y0, q.y1);
        int ink = 0;
        for (int y = q.y0; y < q.y1; ++y) {
            for (int x = q.x0; x < q.x1; ++x) {
                const KaColor c = at(x, y);
                if (!inked(c))
                    continue;
                ++ink;
                // Red run, then green run: the glyph's coverage scales its
                // run's colour over the black background.
                if (i < 4) {
                    EXPECT_EQ(c.g, 0);
                    EXPECT_EQ(c.b, 0);
                    full[0] += c.r == 255;
                } else {
                    EXPECT_EQ(c.r, 0);
                    EXPECT_EQ(c.b, 0);
                    full[1] += c.g == 255;
                }
            }
        }
        EXPECT_GT(ink, q.y1 - q.y0) << "an H has two full stems";
    }
    EXPECT_GT(full[0], 0);
    EXPECT_GT(full[1], 0);

    // Ink only in the quads, and nothing at all outside the layout.
    int stray = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!inked(at(x, y)))
                continue;
            bool inQuad = false;
            for (const Rect& q : quads)
                inQuad = inQuad || q.contains(x, y);
            if (!inQuad || !box.contains(x, y))
                ++stray;
        }
    }
    EXPECT_EQ(stray, 0);

    // Fading the layout fades its runs.
    text->setColor(KaColor(255, 255, 255, 0));
    frame();
    EXPECT_EQ(inkIn(Rect{0, 0, kWidth, kHeight}), 0);
}

TEST_F(KaTextDrawGlTest, TheUnderlineRunsUnderTheLineInTheColourOfItsLastByte)
{
    setText(fontTag(24) + "<color r=\"255\" g=\"0\" b=\"0\"/>HH HH<color r=\"0\" g=\"0\" b=\"255\"/>HH");
    text->setUnderline(true);
    frame();
    KaTextBase2& base = text->textBase();
    ASSERT_EQ(base.underlineMeshCount(), 1u);
    KaMesh& underline = base.underlineMesh(0);
    const int x0 = int(underline.vertex(0).x);
    const int x1 = int(underline.vertex(1).x);
    const int y0 = int(underline.vertex(0).y);
    const int y1 = int(underline.vertex(2).y);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(y1 - y0, 2);
    EXPECT_EQ(y0 + 1, int(std::floor(font->ascender(24) / 1.4f)));

    int blue = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x)
            blue += at(x, y) == KaColor(0, 0, 255, 255);
        // Not past its ends.
        EXPECT_FALSE(inked(at(x1, y)));
    }
    // Blue wherever no glyph covers it: more than half of it.
    EXPECT_GT(blue, (x1 - x0) * (y1 - y0) / 2);
}

TEST_F(KaTextDrawGlTest, ALongTextDrawsWhole)
{
    // 16,390 bytes without glyphs (they take no room), then four H: the
    // H are bytes past what 16-bit indices of one mesh could reach.
    const unsigned int blanks = 16390;
    std::string markup = fontTag(24);
    markup.append(blanks, '\x01');
    markup += "HHHH";
    katest::quietly([&] {
        setText(markup);
        frame();
    });
    ASSERT_EQ(text->text().length(), blanks + 4);
    for (unsigned int i = blanks; i < blanks + 4; ++i) {
        SCOPED_TRACE(i);
        const Rect q = quadOf(i);
        ASSERT_LT(q.x0, q.x1);
        EXPECT_GT(inkIn(q), q.y1 - q.y0);
    }
}

TEST_F(KaTextDrawGlTest, ASingleLineShowsTheTextAfterItsFirstTag)
{
    // A single line takes its size from its text, from nothing at first,
    // alone or in a parent. Markup is read from its first tag on: words
    // before it are not part of the text.
    struct Case
    {
        const char* markup;
        bool inParent;
    };
    const Case cases[] = {
        {"HHHH", false},
        {"HHHH", true},
        {"<section style=\"center\"/>HHHH", false},
    };
    for (const Case& c : cases) {
        for (bool wordsFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.markup) + (c.inParent ? " in a parent" : "")
                         + (wordsFirst ? ", words first" : ""));
            window->removeChildren();
            text.reset(new KaTextLayout());
            text->setAnchor(KaVector3f32(0, 0, 0));
            text->setPosition(KaVector3f32(0, 0, 0));
            KaLayout parent;
            parent.setAnchor(KaVector3f32(0, 0, 0));
            parent.setPosition(KaVector3f32(0, 0, 0));
            parent.setSize(KaVector3f32(300, 200, 0));
            if (c.inParent) {
                window->addChild(&parent);
                parent.addChild(text.get());
                text->setSizeType(KaILayout::Percent);
            } else {
                window->addChild(text.get());
            }
            text->setSize(KaVector3f32(0, 0, 0));
            text->setWrapMode(KaTextBase2::SingleLine);
            setText((wordsFirst ? "Lost " : "") + fontTag(24) + c.markup);
            frame();
            frame();
            EXPECT_EQ(text->text(), KaString("HHHH"));
            const KaVector3f32 size = text->size();
            EXPECT_EQ(size.x, float(text->textSize().x));
            EXPECT_EQ(size.y, float(text->textSize().y));
            for (unsigned int i = 0; i < 4; ++i) {
                const Rect q = quadOf(i);
                ASSERT_LT(q.x0, q.x1) << i;
                EXPECT_GT(inkIn(q), q.y1 - q.y0) << "an H has two full stems, byte " << i;
            }
            window->removeChildren();
            parent.removeChildren();
        }
    }
}
