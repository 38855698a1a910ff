// Fonts without drawing: byte to code point by language, loading and its
// failures, metrics and kerning against FreeType's own answers.
#include <gtest/gtest.h>

#include <string>

#include "core/KaCore.h"
#include "ui/KaFont3.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestSupport.h"
#include "KaTextTestSupport.h"

namespace {

class KaFont3Test : public katest::FreshUserTest
{
protected:
    void setLanguage(const char* language)
    {
        katest::quietly([this, language] { core->setLanguage(language); });
    }
};

} // namespace

TEST_F(KaFont3Test, CodePointsFollowTheLanguage)
{
    struct Case
    {
        const char* language;
        int byte;
        int code;
    };
    const Case cases[] = {
        // ISO-8859-5 for Russian...
        {"ru", 0xC0, 0x420},
        {"ru", 0xA1, 0x401},
        {"ru", 0xFF, 0x45F},
        {"ru", 0xF0, 0x2116},
        {"ru", 0xFD, 0xA7},
        {"ru", 0xAD, 0xAD},
        {"ru", 0xA0, 0xA0},
        {"ru", 0x41, 0x41},
        {"ru", 0xBC, 0xBC + 0x360},
        // ...ISO-8859-1 with the two ligatures for every other language.
        {"fr", 0xBC, 0x152},
        {"fr", 0xBD, 0x153},
        {"fr", 0xE9, 0xE9},
        {"fr", 0xF0, 0xF0},
        {"fr", 0xC0, 0xC0},
        {"en", 0xBD, 0x153},
        {"", 0xBC, 0x152},
        {"", 0x20, 0x20},
    };
    for (const Case& c : cases) {
        setLanguage(c.language);
        EXPECT_EQ(KaFont3::codePoint(c.byte), c.code) << c.language << " byte " << std::hex << c.byte;
        // A byte is a byte, whatever the sign of the char it came from.
        EXPECT_EQ(KaFont3::codePoint(int(static_cast<signed char>(c.byte))), c.code);
    }
}

TEST_F(KaFont3Test, LoadFailuresAreLogged)
{
    KaFont3 font;
    const std::string missing = root + "/no-such-font.ttf";
    bool loaded = true;
    std::string log = katest::capturedStdout([&] { loaded = font.load(KaString(missing.c_str())); });
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(font.isLoaded());
    // After the file layer's own line.
    const std::string line = "KaFont3::glyph: KaFile::open error on file \"" + missing + "\"\n";
    ASSERT_GE(log.size(), line.size());
    EXPECT_EQ(log.substr(log.size() - line.size()), line);

    const std::string text = root + "/not-a-font.ttf";
    katest::writeFile(text, std::string("this is no font at all, only a few words of text"));
    log = katest::capturedStdout([&] { loaded = font.load(KaString(text.c_str())); });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(log.rfind("KaFont3::glyph: FT_Open_Face error ", 0), 0u) << log;
    EXPECT_NE(log.find("can't load " + text + "\n"), std::string::npos) << log;

    // An empty file is no font either.
    const std::string empty = root + "/empty.ttf";
    katest::writeFile(empty, std::string());
    log = katest::capturedStdout([&] { loaded = font.load(KaString(empty.c_str())); });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(log.rfind("KaFont3::glyph: FT_Open_Face error ", 0), 0u) << log;

    // And after all that, a real font still loads in the same object.
    EXPECT_TRUE(font.load(katest::testFontPath()));
    EXPECT_TRUE(font.isLoaded());
    EXPECT_EQ(font.resourcePath(), KaPath(katest::testFontPath()));
}

TEST_F(KaFont3Test, TheLanguageFolderIsTriedWhenThePathIsMissing)
{
    setLanguage("fr");
    const std::string bytes = katest::readFile(katest::testFontPath());
    ASSERT_FALSE(bytes.empty());
    katest::writeFile(root + "/fonts/fr/face.ttf", bytes);
    KaFont3 font;
    EXPECT_TRUE(font.load(KaString((root + "/fonts/face.ttf").c_str())));
    EXPECT_TRUE(font.isLoaded());
}

TEST_F(KaFont3Test, MetricsAndKerningAreFreeTypes)
{
    katest::FreeTypeFace reference;
    ASSERT_TRUE(reference.isOpen());
    KaFont3 font;
    ASSERT_TRUE(font.load(katest::testFontPath()));

    for (int size : {8, 12, 20, 33, 64}) {
        EXPECT_EQ(font.height(size), float(reference.height(size))) << size;
        EXPECT_EQ(font.ascender(size), float(reference.ascender(size))) << size;
    }

    // Pairs the font kerns, one it does not, asked in both orders.
    const char* pairs[] = {"AV", "To", "Ty", "LT", "VA", "ab"};
    bool someKerned = false;
    for (const char* pair : pairs) {
        for (int size : {12, 20, 40}) {
            const KaVector3f32 k = font.kerning(pair[0], pair[1], size);
            EXPECT_EQ(k.x, float(reference.kerning(pair[0], pair[1], size))) << pair << " at " << size;
            EXPECT_EQ(k.y, 0.0f);
            EXPECT_EQ(k.z, 0.0f);
            someKerned = someKerned || k.x < 0.0f;
        }
    }
    EXPECT_TRUE(someKerned);
    EXPECT_LT(font.kerning('A', 'V', 20).x, 0.0f);
    EXPECT_EQ(font.kerning('a', 'b', 20).x, 0.0f);

    // Kerning goes through the code points of the language: "ru" reads
    // 0xC3 as U+0423, which DejaVu kerns after a Cyrillic capital.
    setLanguage("ru");
    const int ge = 0xB3;  // U+0413
    const int u = 0xC3;   // U+0423
    EXPECT_EQ(font.kerning(ge, 0xD0 /* U+0430 */, 30).x, float(reference.kerning(0x413, 0x430, 30)));
    EXPECT_EQ(font.kerning(u, 'A', 30).x, float(reference.kerning(0x423, 'A', 30)));
}

TEST_F(KaFont3Test, AFontWithoutFaceAnswersZero)
{
    KaFont3 font;
    const std::string log = katest::capturedStdout([&] {
        EXPECT_EQ(font.height(20), 0.0f);
        EXPECT_EQ(font.ascender(20), 0.0f);
        const KaVector3f32 k = font.kerning('A', 'V', 20);
        EXPECT_EQ(k.x, 0.0f);
        EXPECT_EQ(k.y, 0.0f);
    });
    EXPECT_EQ(log, "");
}

TEST_F(KaFont3Test, ANegativePixelSizeIsRefusedAndLogged)
{
    KaFont3 font;
    ASSERT_TRUE(font.load(katest::testFontPath()));
    const std::string log = katest::capturedStdout([&] { EXPECT_EQ(font.height(-3), 0.0f); });
    EXPECT_EQ(log.rfind("KaFont3::glyph: FT_Set_Pixel_Sizes error ", 0), 0u) << log;
    // The next size is set afresh.
    EXPECT_GT(font.height(20), 0.0f);
}
