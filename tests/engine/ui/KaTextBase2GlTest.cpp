// The text engine: line breaking, alignment, justification, colour runs,
// underlines and the measured size, checked against the font's own metrics
// by the layout rules; long texts and lines that cannot advance.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scene/KaCamera.h"
#include "render/KaRenderer.h"
#include "KaTestCapture.h"
#include "ui/KaTextBase2.h"
#include "KaTextTestSupport.h"

namespace {

const int kSize = 20;

class KaTextBase2GlTest : public katest::TextGlTest
{
protected:
    KaTextBase2GlTest() : TextGlTest("KaTextBase2GlTest", 320, 240) {}

    void SetUp() override
    {
        TextGlTest::SetUp();
        if (HasFatalFailure())
            return;
        text.reset(new KaTextBase2());
        text->setFontAt(0, font);
        text->setFontSize(kSize);
        lh = font->height(kSize);
        asc = font->ascender(kSize);
        ASSERT_GT(lh, 0.0f);
    }

    void TearDown() override
    {
        text.reset();
        TextGlTest::TearDown();
    }

    void setText(const std::string& s)
    {
        bytes = s;
        text->setText(KaString(s.data(), unsigned(s.size())));
    }

    KaFont3::GlyphData g(unsigned char c) { return font->glyph(kSize, c); }
    float kern(unsigned char a, unsigned char b) { return text->kerning() ? font->kerning(a, b, kSize).x : 0.0f; }
    unsigned char at(size_t i) const { return static_cast<unsigned char>(bytes[i]); }
    unsigned char before(size_t i) const { return i ? at(i - 1) : 0; }

    // The pen after bytes from .. to - 1 of a line starting at from, as
    // line breaking counts it (kerning with the byte before each one).
    float penAfter(size_t from, size_t to)
    {
        float x = 0.0f;
        for (size_t p = from; p < to; ++p)
            x += kern(before(p), at(p)) + g(at(p)).advance;
        return x;
    }

    // Right edge of byte last on a line starting at from: what must fit.
    float rightEdge(size_t from, size_t last)
    {
        return penAfter(from, last) + g(at(last)).left + g(at(last)).width + kern(before(last), at(last));
    }

    // A letter whose advance reaches past its bitmap: a blank after a word
    // of them is the first byte that does not fit a width on the word.
    char roomyLetter()
    {
        for (char c = 'a'; c <= 'z'; ++c) {
            const KaFont3::GlyphData d = g(static_cast<unsigned char>(c));
            if (d.advance > d.left + d.width)
                return c;
        }
        return 0;
    }

    // Line of a placed byte, from its quad.
    int lineOf(unsigned int i)
    {
        const KaVector3f32 v = text->quadVertex(i, 3);
        return int(std::lround((v.y + g(at(i)).top - asc) / (lh + text->interLine())));
    }

    // Lines of the placed bytes of 'bytes' by a pattern: a digit per byte,
    // any other character skips the byte.
    void expectLines(const std::string& pattern)
    {
        ASSERT_EQ(pattern.size(), bytes.size());
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (pattern[i] >= '0' && pattern[i] <= '9') {
                EXPECT_EQ(lineOf(unsigned(i)), pattern[i] - '0') << "byte " << i << " '" << bytes[i] << "'";
            }
        }
    }

    std::unique_ptr<KaTextBase2> text;
    std::string bytes;
    float lh = 0.0f;
    float asc = 0.0f;
};

} // namespace

TEST_F(KaTextBase2GlTest, BlankAndWordHelpers)
{
    setText("ab  cd ");
    text->addLineBreak(5);
    text->addLineBreak(5);
    EXPECT_TRUE(KaTextBase2::isBlank(' '));
    EXPECT_TRUE(KaTextBase2::isBlank('\t'));
    EXPECT_TRUE(KaTextBase2::isBlank('\r'));
    EXPECT_TRUE(KaTextBase2::isBlank('\n'));
    EXPECT_FALSE(KaTextBase2::isBlank(0xA0));
    EXPECT_FALSE(KaTextBase2::isBlank('a'));

    struct Case
    {
        unsigned int p, skip, word;
    };
    const Case cases[] = {
        {0, 0, 2}, {2, 4, 2}, {4, 4, 5}, {5, 5, 5}, {6, 6, 6}, {7, 6, 7}, {9, 8, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text->skipBlanks(c.p), c.skip) << c.p;
        EXPECT_EQ(text->wordEnd(c.p), c.word) << c.p;
    }
    EXPECT_EQ(text->lineBreakCount(5), 2u);
    EXPECT_EQ(text->lineBreakCount(4), 0u);
}

TEST_F(KaTextBase2GlTest, WordsWrapAtTheLastBlankThatFits)
{
    struct Case
    {
        const char* text;
        // The width: the right edge of byte 'fitsTo' on a line from 'from',
        // plus 'extra'.
        size_t from, fitsTo;
        float extra;
        const char* lines;
    };
    const Case cases[] = {
        // A right edge on the width fits; one pixel less does not.
        {"aaa bbb", 0, 6, 0.0f, "000 000"},
        {"aaa bbb", 0, 6, -1.0f, "000 111"},
        // A blank must fit too: the one after a word is where it wraps.
        {"aaa bbb ccc", 0, 7, 0.0f, "000 000 111"},
        {"aaa bbb ccc", 0, 7, -1.0f, "000 111 111"},
        {"aaa bbb ccc", 0, 2, 0.0f, "000 111 222"},
        // Several blanks at the wrap are skipped.
        {"aaa   bbb", 0, 2, 0.0f, "000   111"},
        // A word wider than the line stays whole and runs past it.
        {"wwwwwwwww xx", 0, 3, 0.0f, "000000000 11"},
        {"xx wwwwwwwww xx", 0, 4, 0.0f, "00 111111111 22"},
        // A non-breaking space is part of its word.
        {"aa\xA0"
         "bb cc",
         0, 4, 0.0f, "00000 11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setText(c.text);
        text->setMaxSize(int32_t(rightEdge(c.from, c.fitsTo) + c.extra), 0);
        text->build();
        expectLines(c.lines);
    }

    // The over-long word makes the block wider than the line.
    setText("wwwwwwwww xx");
    text->setMaxSize(int32_t(rightEdge(0, 3)), 0);
    text->build();
    EXPECT_GT(text->textWidth(), text->maxWidth());
    EXPECT_EQ(text->textWidth(), int32_t(std::ceil(penAfter(0, 9) - g('w').left)));
}

TEST_F(KaTextBase2GlTest, ForcedBreaks)
{
    struct Case
    {
        const char* what;
        std::vector<unsigned int> breaks;
        int wrap;
        int32_t width; // 0: wide enough for everything
        const char* lines;
        int advances;
    };
    const Case cases[] = {
        {"two breaks at one place leave an empty line", {3, 3}, KaTextBase2::MultiLine, 0, "000 222", 3},
        {"a break at 0 does nothing", {0}, KaTextBase2::MultiLine, 0, "000 000", 1},
        {"a break at the end does nothing", {7}, KaTextBase2::MultiLine, 0, "000 000", 1},
        {"a break at a wrapped line's first byte does nothing", {4}, KaTextBase2::MultiLine, -1,
         "000 111", 2},
        {"a single line never wraps", {}, KaTextBase2::SingleLine, 1, "000 000", 1},
        {"but ends at breaks", {5}, KaTextBase2::SingleLine, 1, "000 011", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        text->clearStyles();
        text->setFontAt(0, font);
        setText("aaa bbb");
        for (unsigned int b : c.breaks)
            text->addLineBreak(b);
        text->setWrapMode(c.wrap);
        text->setMaxSize(c.width == 0 ? 1000 : c.width < 0 ? int32_t(rightEdge(0, 2)) : c.width, 0);
        text->build();
        expectLines(c.lines);
        EXPECT_EQ(text->textHeight(), int32_t(std::ceil(c.advances * lh)));
    }
}

TEST_F(KaTextBase2GlTest, AlignmentShiftsEveryLine)
{
    setText("ab cd");
    const float W = 200.0f;
    const float width = penAfter(0, 5) - g('d').left;
    struct Case
    {
        int alignment;
        float shift;
    };
    const Case cases[] = {
        {KaTextBase2::Left, 0.0f},
        {KaTextBase2::Right, W - width},
        {KaTextBase2::Center, (W - width) * 0.5f},
        // The last line is never justified.
        {KaTextBase2::Justify, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        text->setMaxSize(int32_t(W), 0);
        text->setAlignment(c.alignment);
        text->build();
        EXPECT_EQ(text->quadVertex(0, 0).x, std::floor(c.shift + kern(0, 'a') + g('a').left));
        const float lastPen = c.shift + penAfter(0, 4) + kern('c', 'd');
        EXPECT_EQ(text->quadVertex(4, 1).x, std::floor(lastPen + g('d').left + g('d').width));
        EXPECT_EQ(text->textWidth(), int32_t(std::ceil(width)));
    }

    // A line wider than the width is shifted to the left.
    setText("abcdefghij");
    text->setWrapMode(KaTextBase2::SingleLine);
    text->setMaxSize(10, 0);
    text->setAlignment(KaTextBase2::Right);
    text->build();
    const float wide = penAfter(0, 10) - g('j').left;
    EXPECT_EQ(text->quadVertex(0, 0).x, std::floor(10.0f - wide + kern(0, 'a') + g('a').left));
    EXPECT_LT(text->quadVertex(0, 0).x, 0.0f);
}

TEST_F(KaTextBase2GlTest, JustifiedLinesSpreadToTheWidth)
{
    text->setKerning(false);
    const std::string paragraph = "aaa bb cccc d eeeee ff ggg hh iiii jjj kk ll mmm n";
    setText(paragraph);
    // A break before "iiii": the line it ends is not spread.
    const size_t breakAt = 30;
    ASSERT_EQ(paragraph[breakAt], 'i');
    text->addLineBreak(unsigned(breakAt));
    const int32_t W = 110;
    text->setMaxSize(W, 0);

    // Where the lines break does not depend on the alignment.
    text->setAlignment(KaTextBase2::Left);
    text->build();
    std::vector<int> lines(paragraph.size(), -1);
    std::vector<float> leftX(paragraph.size(), 0.0f);
    std::map<int, size_t> lastOfLine;
    for (size_t i = 0; i < paragraph.size(); ++i) {
        if (paragraph[i] != ' ') {
            lines[i] = lineOf(unsigned(i));
            leftX[i] = text->quadVertex(unsigned(i), 0).x;
            lastOfLine[lines[i]] = i;
        }
    }
    const int lastLine = lines.back();

    text->setAlignment(KaTextBase2::Justify);
    text->build();
    EXPECT_GE(text->textWidth(), W);
    int spread = 0;
    for (size_t i = 0; i < paragraph.size(); ++i) {
        if (lines[i] < 0)
            continue;
        const size_t last = lastOfLine[lines[i]];
        const bool leftAsItWas = lines[i] == lastLine || last == breakAt - 2;
        const bool first = i == 0 || (lines[i - 1] != lines[i] && (i < 2 || lines[i - 2] != lines[i]));
        if (leftAsItWas || first) {
            EXPECT_EQ(text->quadVertex(unsigned(i), 0).x, leftX[i]) << i;
        } else if (i == last) {
            // The last glyph of a spread line ends at the width: the pen
            // after it is the width plus its left bearing.
            const KaFont3::GlyphData g = this->g(at(i));
            EXPECT_NEAR(text->quadVertex(unsigned(i), 1).x, std::floor(W + g.left - g.advance + g.left + g.width),
                        1.0f)
                << i;
            ++spread;
        }
    }
    EXPECT_GE(spread, 2);
}

TEST_F(KaTextBase2GlTest, AWordThatFillsItsLineKeepsItsWidth)
{
    text->setKerning(false);
    const char letter = roomyLetter();
    ASSERT_NE(letter, 0);
    const KaFont3::GlyphData o = g(static_cast<unsigned char>(letter));
    // The word fits; the blank after it is the first byte that does not.
    setText(std::string(8, letter) + " xx");
    const float W = rightEdge(0, 7);
    text->setMaxSize(int32_t(W), 0);
    text->setAlignment(KaTextBase2::Right);
    text->build();
    const float width = penAfter(0, 8) - o.left;
    EXPECT_EQ(text->quadVertex(0, 0).x, std::floor(W - width + o.left));
    EXPECT_EQ(text->quadVertex(7, 1).x, std::floor(W));
    EXPECT_EQ(text->textWidth(), int32_t(std::ceil(width)));
    EXPECT_EQ(lineOf(9), 1);
}

TEST_F(KaTextBase2GlTest, AJustifiedLineWithoutGapsAddsNothingForItsBlanks)
{
    text->setKerning(false);
    const char letter = roomyLetter();
    ASSERT_NE(letter, 0);
    // One word, then the blank that does not fit: no gap to spread into.
    setText(std::string(8, letter) + " xx");
    text->setMaxSize(int32_t(rightEdge(0, 7)), 0);
    text->setAlignment(KaTextBase2::Justify);
    text->setUnderline(true);
    text->build();
    ASSERT_EQ(text->underlineMeshCount(), 2u);
    const KaVector3f32 end = text->underlineMesh(0).vertex(1);
    EXPECT_TRUE(std::isfinite(end.x));
    EXPECT_EQ(end.x, std::floor(penAfter(0, 8)));
    EXPECT_EQ(lineOf(9), 1);
    EXPECT_EQ(text->quadVertex(9, 0).x, std::floor(g('x').left));
}

TEST_F(KaTextBase2GlTest, ColourRunsAreModulatedByTheDefaultColour)
{
    setText("abc def ghij");
    text->setMaxSize(1000, 0);
    const KaColor base(200, 100, 50, 255);
    const KaColor red(255, 0, 0, 255);
    const KaColor blue(0, 0, 255, 128);
    text->setColor(base);
    text->setColorAt(3, red);
    text->setColorAt(8, blue);
    text->build();
    for (unsigned int i = 0; i < bytes.size(); ++i) {
        const KaColor expected = i < 3 ? base : i < 8 ? red * base : blue * base;
        EXPECT_EQ(text->colorAt(i), expected) << i;
        for (unsigned int c = 0; c < 4; ++c)
            EXPECT_EQ(text->quadColor(i, c), expected) << i;
    }
    EXPECT_EQ(text->colorAt(7), KaColor(200, 0, 0, 255));
    EXPECT_EQ(text->colorAt(8), KaColor(0, 0, 50, 128));
    EXPECT_TRUE(text->glyphMesh(0).hasAlpha);

    // Leading blanks of a line are folded away, black.
    setText("ab  cd");
    text->addLineBreak(2);
    text->build();
    EXPECT_EQ(text->quadColor(2, 0), KaColor(0, 0, 0, 255));
    EXPECT_EQ(text->quadVertex(2, 2).x, 0.0f);
    EXPECT_EQ(text->quadVertex(3, 2).y, 0.0f);
}

TEST_F(KaTextBase2GlTest, OneUnderlinePerLine)
{
    setText("ab cd efg");
    text->addLineBreak(5);
    const float W = 200.0f;
    text->setMaxSize(int32_t(W), 0);
    text->setAlignment(KaTextBase2::Center);
    text->setColorAt(0, KaColor(10, 20, 30, 255));
    text->setColorAt(4, KaColor(40, 50, 60, 100));
    text->setUnderline(true);
    text->build();
    ASSERT_EQ(text->underlineMeshCount(), 2u);

    // The second line starts at the break, on the blank, which is folded
    // away: it takes no room when placed but counts in the line's width.
    const size_t from[2] = {0, 5};
    const size_t to[2] = {5, 9};
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const float width = penAfter(from[k], to[k]) - g(at(to[k] - 1)).left;
        float pen = (W - width) * 0.5f;
        unsigned char previous = 0;
        for (size_t p = from[k]; p < to[k]; ++p) {
            if (p == from[k] && at(p) == ' ')
                continue;
            pen += kern(previous, at(p)) + g(at(p)).advance;
            previous = at(p);
        }
        KaMesh& mesh = text->underlineMesh(unsigned(k));
        // From the line's unaligned start to the pen after it.
        const float uy = std::floor(float(k) * lh + asc / 1.4f);
        EXPECT_EQ(mesh.vertex(0).x, 0.0f);
        EXPECT_EQ(mesh.vertex(0).y, uy - 1.0f);
        EXPECT_EQ(mesh.vertex(1).x, std::floor(pen));
        EXPECT_EQ(mesh.vertex(1).y, uy - 1.0f);
        EXPECT_EQ(mesh.vertex(2).x, std::floor(pen));
        EXPECT_EQ(mesh.vertex(2).y, uy + 1.0f);
        EXPECT_EQ(mesh.vertex(3).x, 0.0f);
        EXPECT_EQ(mesh.vertex(3).y, uy + 1.0f);
        // The colour of the last byte placed.
        for (unsigned int c = 0; c < 4; ++c)
            EXPECT_EQ(mesh.color(c), KaColor(40, 50, 60, 100));
        EXPECT_TRUE(mesh.hasAlpha);
        EXPECT_FALSE(mesh.queueTransparent);
        EXPECT_EQ(mesh.index(5), 0);
    }

    text->setUnderline(false);
    text->build();
    EXPECT_EQ(text->underlineMeshCount(), 0u);
}

TEST_F(KaTextBase2GlTest, TheMeasuredSizeFollowsTheLines)
{
    setText("aaa bbb ccc");
    text->setInterLine(2.5f);
    text->setMaxSize(int32_t(rightEdge(0, 2)), 0);
    text->build();
    EXPECT_EQ(text->textHeight(), int32_t(std::ceil(3 * (lh + 2.5f) - 2.5f)));
    const float widths[] = {penAfter(0, 3) - g('a').left, penAfter(4, 7) - g('b').left,
                            penAfter(8, 11) - g('c').left};
    float widest = 0.0f;
    for (float w : widths)
        widest = std::max(widest, w);
    EXPECT_EQ(text->textWidth(), int32_t(std::ceil(widest)));
    EXPECT_EQ(text->size(), KaVector2s32(text->textWidth(), text->textHeight()));

    // One word wider than the line: one line.
    setText("wwwwwwwwwwww");
    text->setInterLine(0.0f);
    text->setMaxSize(5, 0);
    text->build();
    EXPECT_EQ(text->textHeight(), int32_t(std::ceil(lh)));

    // An empty text keeps the last size and is not built.
    text->clearText();
    EXPECT_EQ(text->size(), KaVector2s32(text->textWidth(), int32_t(std::ceil(lh))));
    setText("");
    EXPECT_TRUE(text->isDirty());
    text->build();
    EXPECT_TRUE(text->isDirty());
    EXPECT_EQ(text->textHeight(), int32_t(std::ceil(lh)));
}

TEST_F(KaTextBase2GlTest, WithoutAFontNothingIsBuilt)
{
    setText("abc");
    text->setMaxSize(100, 0);
    text->build();
    const KaVector2s32 built = text->size();
    EXPECT_GT(built.x, 0);

    text->clearStyles();
    setText("abcdef");
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::string log = katest::capturedStdout([&] { EXPECT_EQ(text->size(), built); });
        EXPECT_EQ(log, "[KaTextBase2::build()] Warning : font missing\n");
        EXPECT_TRUE(text->isDirty());
    }
    // An entry holding no font is no font either.
    text->setFontAt(0, KaIntrusivePtr<KaFont3>());
    const std::string log = katest::capturedStdout([&] { text->build(); });
    EXPECT_EQ(log, "[KaTextBase2::build()] Warning : font missing\n");
    // Only the font at position 0 renders.
    text->setFontAt(3, font);
    katest::quietly([&] { text->build(); });
    EXPECT_TRUE(text->isDirty());
}

TEST_F(KaTextBase2GlTest, BlanksThatDoNotFitStillEndTheirLine)
{
    // No width at all: not even a blank fits at the start of a line.
    const char* texts[] = {"   ", "a   ", "  \t\n", "ab  cd   "};
    for (const char* s : texts) {
        SCOPED_TRACE(s);
        setText(s);
        text->setMaxSize(-1, 0);
        KaTextBase2::Line line;
        for (unsigned int start = 0; start < bytes.size(); ++start) {
            text->nextLine(start, line);
            EXPECT_GT(line.next, start) << start;
        }
        if (HasFailure())
            return;
        text->build();
        EXPECT_GT(text->textHeight(), 0);
        EXPECT_LE(text->textHeight(), int32_t(std::ceil(bytes.size() * lh)));
    }
}

TEST_F(KaTextBase2GlTest, ALongTextKeepsEveryQuadReachable)
{
    std::string s;
    const std::string words = "lorem ipsum dolor sit amet, consectetur adipiscing elit ";
    while (s.size() < 40000)
        s += words;
    setText(s);
    text->setMaxSize(400, 0);
    text->build();
    ASSERT_GE(text->glyphMeshCount(), 1u);

    // Every byte's triangles, found through the indices of the mesh that
    // holds them, are its own quad.
    unsigned int first = 0;
    for (unsigned int k = 0; k < text->glyphMeshCount(); ++k) {
        KaMesh& mesh = text->glyphMesh(k);
        const unsigned int quads = mesh.vertices.size / 4;
        ASSERT_EQ(mesh.indices.size, 6 * quads);
        for (unsigned int j = 0; j < quads; ++j) {
            const unsigned int i = first + j;
            static const unsigned int corners[6] = {0, 1, 2, 2, 3, 0};
            for (unsigned int c = 0; c < 6; ++c) {
                const uint16_t index = mesh.index(6 * j + c);
                ASSERT_LT(index, mesh.vertices.size) << "byte " << i;
                const KaVector3f32 v = mesh.vertex(index);
                const KaVector3f32 expected = text->quadVertex(i, corners[c]);
                ASSERT_TRUE(v.x == expected.x && v.y == expected.y) << "byte " << i;
            }
        }
        first += quads;
    }
    EXPECT_EQ(first, s.size());
    // The last letter is placed, far down.
    const unsigned int last = unsigned(s.size() - 2);
    EXPECT_GT(text->quadVertex(last, 1).x, text->quadVertex(last, 0).x);
    EXPECT_GT(text->quadVertex(last, 0).y, 100.0f * lh);
}

TEST_F(KaTextBase2GlTest, OnlyTextsWithRoomAreDrawn)
{
    KaIntrusivePtr<KaCamera> camera(new KaCamera());
    camera->projectionType = 4;
    camera->setViewport(320, 240);
    camera->setOrthographicBounds(-160.0f, 160.0f, 120.0f, -120.0f);
    KaRenderer* renderer = KaRenderer::instance();

    setText("abc");
    struct Case
    {
        int wrap;
        int32_t width;
        bool drawn;
    };
    const Case cases[] = {
        {KaTextBase2::MultiLine, 0, false},
        {KaTextBase2::MultiLine, 1, true},
        {KaTextBase2::SingleLine, 0, true},
    };
    for (const Case& c : cases) {
        text->setWrapMode(c.wrap);
        text->setMaxSize(c.width, 0);
        renderer->reset();
        camera->apply();
        text->draw();
        KaCamera::restore();
        EXPECT_EQ(renderer->transparentTriangleCount() > 0, c.drawn) << c.wrap << " " << c.width;
        renderer->renderTransparentMeshes();
    }
    camera = KaIntrusivePtr<KaCamera>();
}
