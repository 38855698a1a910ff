// The text layout: its markup (tags, references to the localisation table,
// malformed documents) and the sizes it takes from its text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "core/KaCore.h"
#include "ui/KaLayout.h"
#include "KaTestCapture.h"
#include "ui/KaTextLayout.h"
#include "KaTextTestSupport.h"
#include "core/LocFile.h"

namespace {

class KaTextLayoutGlTest : public katest::TextGlTest
{
protected:
    KaTextLayoutGlTest() : TextGlTest("KaTextLayoutGlTest", 320, 240) {}

    void SetUp() override
    {
        TextGlTest::SetUp();
        if (HasFatalFailure())
            return;
        const char* data = std::getenv("KA_TEST_DATA");
        ASSERT_NE(data, nullptr);
        katest::quietly([&] { loc.load(KaString((std::string(data) + "/loc/en.xml").c_str())); });
        ASSERT_NE(loc.text("greeting"), nullptr);
        KaCore::instance()->addLoc(&loc);
        layout.reset(new KaTextLayout());
    }

    void TearDown() override
    {
        layout.reset();
        KaCore::instance()->addLoc(nullptr);
        TextGlTest::TearDown();
    }

    // The font tag of the test font, with a size when one is given.
    static std::string fontTag(int size = 0)
    {
        std::string tag = std::string("<font file=\"") + katest::testFontPath() + "\"";
        if (size)
            tag += " size=\"" + std::to_string(size) + "\"";
        return tag + "/>";
    }

    void setText(const std::string& markup)
    {
        layout->setText(KaString(markup.data(), unsigned(markup.size())));
    }

    // The size once the text has been followed: a size request lays the
    // text out and sets the size the next request reports.
    KaVector3f32 settledSize()
    {
        layout->size();
        return layout->size();
    }

    std::string plainText() { return std::string(layout->text().c_str(), layout->text().length()); }

    LocFile loc;
    std::unique_ptr<KaTextLayout> layout;
};

} // namespace

TEST_F(KaTextLayoutGlTest, AFontTagThenWords)
{
    setText(fontTag(20) + "Hello world");
    EXPECT_EQ(plainText(), "Hello world");
    EXPECT_EQ(layout->fontSize(), 20);
    EXPECT_TRUE(layout->textBase().fontAt(0) == font);
    layout->setSize(KaVector3f32(300, 10, 0));
    settledSize();
    EXPECT_GT(layout->textSize().x, 0);
    EXPECT_EQ(layout->textBase().fontSize(), 20);

    // Without any tag there is no element to start from.
    setText("Hello world");
    EXPECT_EQ(plainText(), "");
    EXPECT_FALSE(layout->textBase().fontAt(0));
    // An empty markup empties the text.
    setText(fontTag() + "x");
    setText("");
    EXPECT_EQ(plainText(), "");
}

TEST_F(KaTextLayoutGlTest, MarkupTags)
{
    struct Case
    {
        std::string markup;
        std::string text;
        std::vector<std::pair<unsigned, unsigned>> breaks; // position, count
        std::vector<std::pair<unsigned, KaColor>> colors;  // position, colour in force
    };
    const KaColor white(255, 255, 255, 255);
    const Case cases[] = {
        {fontTag() + "ab<br/>cd<BR/><br />e", "abcde", {{2, 1}, {4, 2}, {0, 0}, {5, 0}}, {}},
        {fontTag() + "ab<color r=\"255\"/>cd<Color r=\"1\" g=\"2\" b=\"3\" a=\"4\"/>e",
         "abcde",
         {},
         {{0, white}, {1, white}, {2, KaColor(255, 0, 0, 255)}, {3, KaColor(255, 0, 0, 255)},
          {4, KaColor(1, 2, 3, 4)}}},
        // Low 8 bits; an unparsable value keeps its default.
        {fontTag() + "<color r=\"300\" g=\"x\" b=\"-1\"/>z", "z", {}, {{0, KaColor(44, 0, 255, 255)}}},
        // Attribute names are case-sensitive.
        {fontTag() + "<color R=\"255\"/>z", "z", {}, {{0, KaColor(0, 0, 0, 255)}}},
        // References are decoded; a numeric one is one byte.
        {fontTag() + "&amp;&lt;&#160;&#65;", "&<\xA0"
                                             "A",
         {},
         {}},
        // Blanks are condensed.
        {fontTag() + "  a   b  ", "a b", {}, {}},
        // Text before the first tag and inside elements is not read; other
        // nodes and unknown tags are skipped.
        {"hi" + fontTag() + "there", "there", {}, {}},
        {fontTag() + "<color r=\"1\">inside</color>after", "after", {}, {{0, KaColor(1, 0, 0, 255)}}},
        {fontTag() + "x<!-- note -->y<unknown a=\"1\"/>z", "xyz", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        setText(c.markup);
        EXPECT_EQ(plainText(), c.text);
        for (const auto& b : c.breaks)
            EXPECT_EQ(layout->textBase().lineBreakCount(b.first), b.second) << b.first;
        for (const auto& col : c.colors)
            EXPECT_EQ(layout->textBase().colorAt(col.first), col.second) << col.first;
    }
}

TEST_F(KaTextLayoutGlTest, SectionsSetTheAlignmentOfTheWholeText)
{
    struct Case
    {
        const char* style;
        int alignment;
    };
    const Case cases[] = {
        {"right", KaTextBase2::Right},  {"Justify", KaTextBase2::Justify},
        {"CENTER", KaTextBase2::Center}, {"middle", KaTextBase2::Center}, // unknown: kept
        {"left", KaTextBase2::Left},
    };
    for (const Case& c : cases) {
        setText(fontTag() + "a<section style=\"" + c.style + "\"/>b");
        EXPECT_EQ(layout->textBase().alignment(), c.alignment) << c.style;
    }
    setText(fontTag() + "<section style=\"right\"/>a");
    // A new text without a section keeps the alignment.
    setText(fontTag() + "b");
    EXPECT_EQ(layout->textBase().alignment(), KaTextBase2::Right);
}

TEST_F(KaTextLayoutGlTest, ReferencesAreExpandedFromTheLocalisationTable)
{
    struct Case
    {
        const char* markup;
        const char* text;
    };
    const Case cases[] = {
        {"$(greeting) $(name)", "Hello Ann"},
        // An inserted text is not searched again.
        {"$(nested)", "$(greeting) again"},
        // An unknown key stays; what follows is still expanded.
        {"$(nope) $(name)", "$(nope) Ann"},
        {"$(name) $(name", "Ann $(name"},
        {"$(greeting)$(name)", "HelloAnn"},
        {"caf\xE9 $(accent)", "caf\xE9 caf\xE9"},
        // Markup in a value is markup.
        {"$(red)!", "red!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        setText(fontTag() + c.markup);
        EXPECT_EQ(plainText(), c.text);
    }
    setText(fontTag() + "$(red)");
    EXPECT_EQ(layout->textBase().colorAt(0), KaColor(255, 0, 0, 255));
}

TEST_F(KaTextLayoutGlTest, AMalformedTextIsLoggedAndShownUpToTheError)
{
    struct Case
    {
        std::string markup;
        std::string shown;
    };
    const std::string longTail(200, 'x');
    const Case cases[] = {
        {fontTag(20) + "Hello <color r=\"255\">world", "Hello"},
        {fontTag(20) + "Hello $(broken)", "Hello"},
        {fontTag(20) + "Hello <color r=\"255\"/>there <color r=\"1\" " + longTail, "Hellothere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        // What TinyXML itself says of the same document.
        std::string expanded = c.markup;
        const size_t ref = expanded.find("$(broken)");
        if (ref != std::string::npos)
            expanded.replace(ref, 9, loc.text("broken")->c_str());
        TiXmlDocument reference;
        reference.Parse(("<document>" + expanded + "</document>").c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
        ASSERT_TRUE(reference.Error());

        const std::string log = katest::capturedStdout([&] { setText(c.markup); });
        EXPECT_EQ(log.rfind("[KaTextLayout::setText] Malformed text, shown up to the error: ", 0), 0u) << log;
        EXPECT_NE(log.find(reference.ErrorDesc()), std::string::npos) << log;
        // The start of the text, and no more than that.
        EXPECT_NE(log.find(expanded.substr(0, 40)), std::string::npos) << log;
        EXPECT_EQ(log.find(longTail), std::string::npos);
        EXPECT_EQ(log.back(), '\n');
        EXPECT_EQ(plainText(), c.shown);
    }

    // A well-formed text logs nothing.
    const std::string log = katest::capturedStdout([&] { setText(fontTag() + "fine"); });
    EXPECT_EQ(log, "");
    // A text ending in a lead byte of a multi-byte sequence is read safely.
    katest::quietly([&] { setText(fontTag() + "abc\xE2"); });
    EXPECT_EQ(plainText(), "abc\xE2");
}

TEST_F(KaTextLayoutGlTest, TheFontSizeStartsAtTheEngineDefault)
{
    KaTextBase2 engine;
    EXPECT_EQ(layout->fontSize(), engine.fontSize());
    setText(fontTag() + "abc");
    layout->setSize(KaVector3f32(200, 10, 0));
    settledSize();
    EXPECT_EQ(layout->textBase().fontSize(), engine.fontSize());
    EXPECT_EQ(layout->textSize().y, int32_t(std::ceil(font->height(engine.fontSize()))));
    // The size given by a markup stays for the next one without a size.
    setText(fontTag(17) + "abc");
    setText(fontTag() + "abc");
    EXPECT_EQ(layout->fontSize(), 17);
}

TEST_F(KaTextLayoutGlTest, ProportionalSizesFollowTheWidth)
{
    struct Case
    {
        int type;
        int reference;
        float width;
        int pixels;
    };
    const Case cases[] = {
        {KaITextLayout::Proportional, 800, 400, 10},
        {KaITextLayout::Proportional, 800, 1200, 30},
        {KaITextLayout::Proportional, 0, 400, 20},
        {KaITextLayout::Fixed, 800, 400, 20},
    };
    setText(fontTag(20) + "abc");
    for (const Case& c : cases) {
        layout->setTextSizeType(c.type);
        layout->setTextSizeProportionalToWidth(c.reference);
        layout->setSize(KaVector3f32(c.width, 10, 0));
        settledSize();
        EXPECT_EQ(layout->textBase().fontSize(), c.pixels) << c.type << " " << c.reference << " " << c.width;
    }
    EXPECT_EQ(layout->textSizeType(), KaITextLayout::Fixed);
    EXPECT_EQ(layout->textSizeProportionalToWidth(), 800);
}

TEST_F(KaTextLayoutGlTest, TheHeightFollowsTheText)
{
    setText(fontTag(20) + "one two three four five six seven");
    layout->setSize(KaVector3f32(200, 10, 0));
    const KaVector3f32 s = settledSize();
    const KaVector2s32 t = layout->textSize();
    EXPECT_EQ(s.x, 200.0f);
    EXPECT_EQ(s.y, float(t.y));
    EXPECT_EQ(layout->textBase().maxWidth(), 200);
    const float line = font->height(20);
    EXPECT_GE(t.y, int32_t(std::ceil(2 * line))) << "more than one line";

    // Under a world scale of 2: twice the pixels, the same layout height.
    KaLayout parent;
    parent.setScale(KaVector3f32(2, 2, 1));
    parent.addChild(layout.get());
    const KaVector3f32 scaled = settledSize();
    EXPECT_EQ(layout->textBase().maxWidth(), 400);
    EXPECT_EQ(layout->textBase().fontSize(), 40);
    EXPECT_EQ(scaled.x, 200.0f);
    EXPECT_EQ(scaled.y, float(layout->textSize().y) / 2.0f);
    parent.removeChild(layout.get());

    // A single line takes its width from the text as well.
    layout->setWrapMode(KaTextBase2::SingleLine);
    layout->setSize(KaVector3f32(50, 10, 0));
    const KaVector3f32 single = settledSize();
    EXPECT_EQ(single.x, float(layout->textSize().x));
    EXPECT_EQ(single.y, std::ceil(line));
    EXPECT_EQ(layout->wrapMode(), int(KaTextBase2::SingleLine));
}

TEST_F(KaTextLayoutGlTest, APercentSizeFollowsTheTextAgainstTheParent)
{
    KaLayout parent;
    parent.setSize(KaVector3f32(400, 300, 0));
    parent.addChild(layout.get());
    layout->setSizeType(KaILayout::Percent);
    layout->setSize(KaVector3f32(0.5f, 0.1f, 0));
    setText(fontTag(20) + "one two three four five six seven");
    KaVector3f32 s = settledSize();
    EXPECT_EQ(s.x, 200.0f);
    EXPECT_FLOAT_EQ(layout->userSize().y, float(layout->textSize().y) / 300.0f);
    EXPECT_FLOAT_EQ(s.y, float(layout->textSize().y));

    layout->setWrapMode(KaTextBase2::SingleLine);
    layout->setSize(KaVector3f32(0.5f, 0.1f, 0));
    s = settledSize();
    EXPECT_FLOAT_EQ(layout->userSize().x, float(layout->textSize().x) / 400.0f);
    EXPECT_FLOAT_EQ(s.x, float(layout->textSize().x));
    parent.removeChild(layout.get());
}

TEST_F(KaTextLayoutGlTest, DocumentAttributes)
{
    TiXmlDocument document;
    const std::string xml = "<page visible=\"0\" interline=\"3.5\">" + fontTag() + "hi<br/>there</page>";
    document.Parse(xml.c_str());
    ASSERT_FALSE(document.Error());
    layout->applyDocumentAttributes(document.RootElement());
    EXPECT_EQ(plainText(), "hithere");
    EXPECT_EQ(layout->textBase().lineBreakCount(2), 1u);
    EXPECT_FALSE(layout->visible());
    EXPECT_EQ(layout->textBase().interLine(), 3.5f);

    // The styled text of a fragment: from the given node on.
    layout->setStyledText(document.RootElement()->FirstChildElement());
    EXPECT_EQ(plainText(), "hithere");
    layout->setStyledText(nullptr);
    EXPECT_EQ(plainText(), "");
}

TEST_F(KaTextLayoutGlTest, TheTextTakesTheWorldColour)
{
    KaLayout parent;
    parent.addChild(layout.get());
    layout->setColor(KaColor(128, 255, 255, 255));
    EXPECT_EQ(layout->textBase().color(), KaColor(128, 255, 255, 255));
    parent.setColor(KaColor(255, 255, 255, 64));
    EXPECT_EQ(layout->textBase().color(), KaColor(128, 255, 255, 64));
    // Markup colours are modulated by it.
    setText(fontTag() + "<color r=\"255\" g=\"255\" b=\"0\"/>x");
    EXPECT_EQ(layout->textBase().colorAt(0), KaColor(128, 255, 0, 64));
    parent.removeChild(layout.get());
}

TEST_F(KaTextLayoutGlTest, SettersMarkWhatTheyChange)
{
    setText(fontTag() + "abc");
    layout->setSize(KaVector3f32(100, 10, 0));
    settledSize();
    ASSERT_FALSE(layout->textBase().isDirty());

    layout->setUnderline(false); // unchanged
    EXPECT_FALSE(layout->textBase().isDirty());
    layout->setUnderline(true);
    EXPECT_TRUE(layout->underline());
    EXPECT_TRUE(layout->textBase().isDirty());
    layout->textSize();
    EXPECT_FALSE(layout->textBase().isDirty());

    layout->setKerning(false);
    EXPECT_FALSE(layout->kerning());
    EXPECT_TRUE(layout->textBase().isDirty());
    layout->textSize();
    layout->setInterLine(2.0f);
    EXPECT_TRUE(layout->textBase().isDirty());
    layout->textSize();
    layout->setWrapMode(KaTextBase2::MultiLine);
    EXPECT_TRUE(layout->textBase().isDirty());

    // Clearing leaves the dirty flag alone.
    layout->textSize();
    layout->clear();
    EXPECT_FALSE(layout->textBase().isDirty());
    EXPECT_EQ(plainText(), "");
}
