// Glyph atlases: where glyphs are placed, what their texels hold, what a
// full atlas does, glyphs larger than their cells, and damaged font files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ui/KaFont3.h"
#include "KaTestCapture.h"
#include "KaTestFonts.h"
#include "KaTestSupport.h"
#include "KaTextTestSupport.h"

namespace {

class KaFont3GlTest : public katest::TextGlTest
{
protected:
    KaFont3GlTest() : TextGlTest("KaFont3GlTest") {}

    // Alpha of texel (x, y) of a texture read back.
    static uint8_t alphaAt(const std::vector<uint8_t>& texels, int x, int y)
    {
        return texels[(size_t(y) * KaFont3::atlasSide + size_t(x)) * 4 + 3];
    }

    // Every texel of the rectangle transparent black.
    static bool isEmpty(const std::vector<uint8_t>& texels, int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 4; ++c)
                    if (texels[(size_t(y) * KaFont3::atlasSide + size_t(x)) * 4 + c] != 0)
                        return false;
        return true;
    }

    // The glyph's texels are FreeType's bitmap upside down (the texture's
    // row atlasY holds the bitmap's bottom row), cut to the record's size.
    static void expectTexelsOf(const std::vector<uint8_t>& texels, const KaFont3::GlyphData& g,
                               const katest::FreeTypeFace::Glyph& bitmap)
    {
        const int w = int(g.width), h = int(g.height);
        int mismatches = 0;
        for (int k = 0; k < h; ++k) {
            for (int j = 0; j < w; ++j) {
                const size_t t = (size_t(g.atlasY + h - 1 - k) * KaFont3::atlasSide + size_t(g.atlasX + j)) * 4;
                const bool same = texels[t] == 0 && texels[t + 1] == 0 && texels[t + 2] == 0
                                  && texels[t + 3] == bitmap.at(j, k);
                if (!same && ++mismatches < 5)
                    ADD_FAILURE() << "texel of bitmap pixel (" << j << ", " << k << ")";
            }
        }
        EXPECT_EQ(mismatches, 0);
    }

    // Every glyph inside the texture, and no two sharing a texel.
    static void expectApart(KaFont3::GlyphAtlas& atlas)
    {
        const KaArray<KaFont3::GlyphData>& glyphs = atlas.glyphs;
        for (unsigned int i = 0; i < glyphs.size(); ++i) {
            const KaFont3::GlyphData& g = glyphs[i];
            EXPECT_GE(g.atlasX, 1) << i;
            EXPECT_GE(g.atlasY, 1) << i;
            EXPECT_LE(g.atlasX + int(g.width), KaFont3::atlasSide) << i;
            EXPECT_LE(g.atlasY + int(g.height), KaFont3::atlasSide) << i;
            for (unsigned int j = 0; j < i; ++j) {
                const KaFont3::GlyphData& o = glyphs[j];
                const bool apart = g.atlasX + int(g.width) <= o.atlasX || o.atlasX + int(o.width) <= g.atlasX
                                   || g.atlasY + int(g.height) <= o.atlasY || o.atlasY + int(o.height) <= g.atlasY;
                EXPECT_TRUE(apart) << "glyphs " << j << " and " << i;
            }
        }
    }

    katest::FreeTypeFace reference;
};

} // namespace

TEST_F(KaFont3GlTest, GlyphsFillTheCellsOfTheirSizeInOrder)
{
    const int size = 30; // cells of 32 texels, 16 by 16
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::vector<KaFont3::GlyphData> placed;
    for (char c : letters)
        placed.push_back(font->glyph(size, static_cast<unsigned char>(c)));

    EXPECT_EQ(placed[0].atlasX, 1);
    EXPECT_EQ(placed[0].atlasY, 1);
    EXPECT_EQ(placed[1].atlasX, 33);
    EXPECT_EQ(placed[1].atlasY, 1);
    EXPECT_EQ(placed[16].atlasX, 1);
    EXPECT_EQ(placed[16].atlasY, 33);
    for (size_t k = 0; k < placed.size(); ++k) {
        SCOPED_TRACE(letters[k]);
        EXPECT_EQ(placed[k].atlasX, 1 + int(k % 16) * 32);
        EXPECT_EQ(placed[k].atlasY, 1 + int(k / 16) * 32);
        EXPECT_EQ(placed[k].code, letters[k]);
        const katest::FreeTypeFace::Glyph g = reference.render(letters[k], size);
        EXPECT_EQ(placed[k].left, float(g.left));
        EXPECT_EQ(placed[k].top, float(g.top));
        EXPECT_EQ(placed[k].width, float(g.width));
        EXPECT_EQ(placed[k].height, float(g.rows));
        EXPECT_EQ(placed[k].advance, float(g.advance));
    }
    KaFont3::GlyphAtlas& atlas = font->atlas(size);
    EXPECT_EQ(atlas.glyphs.size(), letters.size());
    ASSERT_TRUE(atlas.texture);
    EXPECT_EQ(atlas.texture->width(), 512u);
    EXPECT_EQ(atlas.texture->height(), 512u);

    // Asked again, a glyph comes from the atlas: same record, nothing added.
    const KaFont3::GlyphData again = font->glyph(size, 'B');
    EXPECT_EQ(again.atlasX, 33);
    EXPECT_EQ(atlas.glyphs.size(), letters.size());

    // Another size has an atlas of its own, starting at (1, 1).
    const KaFont3::GlyphData small = font->glyph(12, 'B');
    EXPECT_EQ(small.atlasX, 1);
    EXPECT_EQ(small.atlasY, 1);
    EXPECT_EQ(font->atlasCount(), 2u);
}

TEST_F(KaFont3GlTest, TexelsAreBlackWithTheCoverageAsAlpha)
{
    const int size = 24;
    const std::string text = "gQ@&";
    std::vector<KaFont3::GlyphData> placed;
    for (char c : text)
        placed.push_back(font->glyph(size, static_cast<unsigned char>(c)));
    const std::vector<uint8_t> texels = katest::readTexture(*font->atlas(size).texture);
    for (size_t k = 0; k < text.size(); ++k) {
        SCOPED_TRACE(text[k]);
        const katest::FreeTypeFace::Glyph bitmap = reference.render(text[k], size);
        expectTexelsOf(texels, placed[k], bitmap);
        // Texel (atlasX, atlasY) is the bitmap's bottom-left pixel.
        EXPECT_EQ(alphaAt(texels, placed[k].atlasX, placed[k].atlasY), bitmap.at(0, bitmap.rows - 1));
    }
    // Nothing outside the glyphs.
    const int cell = size + 2;
    for (size_t k = 0; k < text.size(); ++k) {
        const KaFont3::GlyphData& g = placed[k];
        EXPECT_TRUE(isEmpty(texels, g.atlasX + int(g.width), g.atlasY, 1 + int(k + 1) * cell, g.atlasY + cell));
        EXPECT_TRUE(isEmpty(texels, g.atlasX, g.atlasY + int(g.height), g.atlasX + cell, g.atlasY + cell));
    }
}

TEST_F(KaFont3GlTest, AFullAtlasRefusesTheNextGlyph)
{
    const int size = 100; // cells of 102 texels: 5 by 5
    std::vector<unsigned char> bytes;
    for (unsigned char c = 'A'; c <= 'Z'; ++c)
        bytes.push_back(c);
    for (size_t k = 0; k < 25; ++k) {
        const KaFont3::GlyphData g = font->glyph(size, bytes[k]);
        EXPECT_EQ(g.atlasX, 1 + int(k % 5) * 102);
        EXPECT_EQ(g.atlasY, 1 + int(k / 5) * 102);
    }
    KaFont3::GlyphAtlas& atlas = font->atlas(size);
    EXPECT_EQ(atlas.glyphs.size(), 25u);

    for (int attempt = 0; attempt < 2; ++attempt) {
        const KaFont3::GlyphData refused = font->glyph(size, 'Z');
        EXPECT_EQ(refused.code, 'Z');
        EXPECT_EQ(refused.width, 0.0f);
        EXPECT_EQ(refused.height, 0.0f);
        EXPECT_EQ(refused.advance, 0.0f);
        EXPECT_EQ(refused.atlasX, 0);
        EXPECT_EQ(refused.atlasY, 0);
        EXPECT_EQ(atlas.glyphs.size(), 25u);
    }
    // What is placed is still served.
    EXPECT_EQ(font->glyph(size, 'C').atlasX, 1 + 2 * 102);
}

TEST_F(KaFont3GlTest, AFontWithoutFaceStillMakesTheAtlasOfTheSize)
{
    KaFont3 empty;
    const KaFont3::GlyphData g = empty.glyph(16, 'A');
    EXPECT_EQ(g.code, 'A');
    EXPECT_EQ(g.width, 0.0f);
    EXPECT_EQ(g.advance, 0.0f);
    EXPECT_EQ(empty.atlasCount(), 1u);
    KaFont3::GlyphAtlas& atlas = empty.atlas(16);
    ASSERT_TRUE(atlas.texture);
    EXPECT_TRUE(atlas.texture->isCreated());
    EXPECT_EQ(atlas.glyphs.size(), 0u);
    // Sizes without cells give zero records too.
    EXPECT_EQ(font->glyph(0, 'A').width, 0.0f);
    EXPECT_EQ(font->glyph(511, 'A').width, 0.0f);
    EXPECT_EQ(font->glyph(-4, 'A').width, 0.0f);
}

TEST_F(KaFont3GlTest, AMissingCharacterIsLoggedAtEveryRequest)
{
    // A byte whose code point DejaVu has no glyph for.
    int missing = -1;
    for (int b = 1; b < 256 && missing < 0; ++b)
        if (!reference.hasGlyph(KaFont3::codePoint(b)))
            missing = b;
    ASSERT_GE(missing, 0);
    char expected[128];
    std::snprintf(expected, sizeof expected,
                  "KaFont3::glyph: FT_Get_Char_Index error 0 can't find character U+%x in the font\n",
                  KaFont3::codePoint(missing));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::string log = katest::capturedStdout([&] {
            const KaFont3::GlyphData g = font->glyph(20, static_cast<unsigned char>(missing));
            EXPECT_EQ(g.width, 0.0f);
            EXPECT_EQ(g.advance, 0.0f);
        });
        EXPECT_EQ(log, expected);
    }
    EXPECT_EQ(font->atlas(20).glyphs.size(), 0u);
}

TEST_F(KaFont3GlTest, ReloadingDiscardsEveryAtlas)
{
    font->glyph(20, 'A');
    font->glyph(20, 'B');
    font->glyph(30, 'A');
    EXPECT_EQ(font->atlasCount(), 2u);
    ASSERT_TRUE(font->load(katest::testFontPath()));
    EXPECT_EQ(font->atlasCount(), 0u);
    const KaFont3::GlyphData b = font->glyph(20, 'B');
    EXPECT_EQ(b.atlasX, 1);
    EXPECT_EQ(b.atlasY, 1);
}

TEST_F(KaFont3GlTest, GlyphsLargerThanTheirCellsTakeTheCellsTheyNeed)
{
    // The code-made font's 'W' is 1.4 em wide and its '|' 1.8 em tall; in
    // Russian, 0xB6 is U+0416, wider in DejaVu Sans than a cell at 40 and 48
    // pixels. Each is followed by 'A', which takes the first cell left free.
    const std::string small = katest::freshDir(katest::testName()) + "/small.ttf";
    katest::writeFile(small, katest::smallTrueTypeFont());
    struct Case
    {
        const char* font;
        const char* language;
        unsigned char byte;
        unsigned long code;
        int size;
        // Cells the glyph takes across and down.
        int columns, rows;
    };
    const Case cases[] = {
        {katest::testFontPath(), "ru", 0xB6, 0x416, 40, 2, 1},
        {katest::testFontPath(), "ru", 0xB6, 0x416, 48, 2, 1},
        {small.c_str(), "en", 'W', 'W', 30, 2, 1},
        {small.c_str(), "en", 'W', 'W', 100, 2, 1},
        {small.c_str(), "en", '|', '|', 30, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.code) + " at " + std::to_string(c.size));
        setLanguage(c.language);
        KaFont3 face;
        ASSERT_TRUE(face.load(c.font));
        katest::FreeTypeFace ft(c.font);
        const int cell = c.size + 2;
        const katest::FreeTypeFace::Glyph bitmap = ft.render(c.code, c.size);
        ASSERT_GT(std::max(bitmap.width, bitmap.rows), cell);

        const KaFont3::GlyphData g = face.glyph(c.size, c.byte);
        EXPECT_EQ(g.code, int(c.code));
        EXPECT_EQ(g.atlasX, 1);
        EXPECT_EQ(g.atlasY, 1);
        EXPECT_EQ(g.width, float(bitmap.width));
        EXPECT_EQ(g.height, float(bitmap.rows));
        EXPECT_EQ(g.advance, float(bitmap.advance));
        const KaFont3::GlyphData a = face.glyph(c.size, 'A');
        EXPECT_EQ(a.atlasX, 1 + (c.rows > 1 ? 1 : c.columns) * cell);
        EXPECT_EQ(a.atlasY, 1);
        // Asked again, it is the same.
        EXPECT_EQ(face.glyph(c.size, c.byte).atlasX, 1);

        // Every texel of the bitmap is in the atlas, and nothing past it.
        const std::vector<uint8_t> texels = katest::readTexture(*face.atlas(c.size).texture);
        expectTexelsOf(texels, g, bitmap);
        EXPECT_TRUE(isEmpty(texels, 1 + bitmap.width, 1, 1 + c.columns * cell, 1 + c.rows * cell));
        EXPECT_TRUE(isEmpty(texels, 1, 1 + bitmap.rows, 1 + c.columns * cell, 1 + c.rows * cell));
        expectApart(face.atlas(c.size));
    }
}

TEST_F(KaFont3GlTest, AGlyphThatTheRowsLastCellCannotHoldGoesToTheNextRow)
{
    // At 30 pixels the sixteenth column of cells starts at 481 and the
    // texture holds 31 of its texels; U+0416 (0xB6 in Russian) is 32 wide.
    setLanguage("ru");
    const int size = 30;
    const katest::FreeTypeFace::Glyph bitmap = reference.render(0x416, size);
    ASSERT_EQ(bitmap.width, 32);
    for (unsigned char c = 0xB0; c < 0xB0 + 15; ++c) {
        if (c != 0xB6)
            font->glyph(size, c);
    }
    font->glyph(size, 'A');
    KaFont3::GlyphData g;
    const std::string log = katest::capturedStdout([&] { g = font->glyph(size, 0xB6); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(g.atlasX, 1);
    EXPECT_EQ(g.atlasY, 33);
    EXPECT_EQ(g.width, 32.0f);
    // The cell it left takes the next glyph that fits it.
    const KaFont3::GlyphData b = font->glyph(size, 'B');
    EXPECT_EQ(b.atlasX, 481);
    EXPECT_EQ(b.atlasY, 1);
    EXPECT_EQ(font->glyph(size, 'C').atlasX, 33);
    EXPECT_EQ(font->glyph(size, 'C').atlasY, 33);

    const std::vector<uint8_t> texels = katest::readTexture(*font->atlas(size).texture);
    expectTexelsOf(texels, g, bitmap);
    expectTexelsOf(texels, b, reference.render('B', size));
    expectApart(font->atlas(size));
}

TEST_F(KaFont3GlTest, AGlyphLargerThanAllTheCellsIsCutToThem)
{
    // At 300 pixels the atlas has one cell, of 302 texels; the code-made
    // font's '|' is 540 tall.
    const std::string small = katest::freshDir(katest::testName()) + "/small.ttf";
    katest::writeFile(small, katest::smallTrueTypeFont());
    KaFont3 face;
    ASSERT_TRUE(face.load(KaString(small.c_str())));
    katest::FreeTypeFace ft(small.c_str());
    const int size = 300;
    const katest::FreeTypeFace::Glyph tall = ft.render('|', size);
    ASSERT_GT(tall.rows, 302);
    const KaFont3::GlyphData g = face.glyph(size, '|');
    EXPECT_EQ(g.atlasX, 1);
    EXPECT_EQ(g.atlasY, 1);
    EXPECT_EQ(g.width, float(tall.width));
    EXPECT_EQ(g.height, 302.0f);
    const std::vector<uint8_t> texels = katest::readTexture(*face.atlas(size).texture);
    expectTexelsOf(texels, g, tall);
    // The atlas is full.
    EXPECT_EQ(face.glyph(size, 'A').width, 0.0f);
}

TEST_F(KaFont3GlTest, AnOutlineClaimingAHugeBitmapIsRefused)
{
    const std::string crafted = katest::withHugeGlyph(katest::readFile(katest::testFontPath()), reference.glyphIndex('A'));
    ASSERT_FALSE(crafted.empty());
    const std::string path = katest::freshDir(katest::testName()) + "/huge.ttf";
    katest::writeFile(path, crafted);
    KaFont3 damaged;
    ASSERT_TRUE(damaged.load(KaString(path.c_str())));

    const int size = 100;
    KaFont3::GlyphData g;
    const std::string log = katest::capturedStdout([&] { g = damaged.glyph(size, 'A'); });
    EXPECT_EQ(log, "KaFont3::glyph: FT_Load_Glyph error 62\n");
    EXPECT_EQ(g.code, 'A');
    EXPECT_EQ(g.width, 0.0f);
    EXPECT_EQ(g.advance, 0.0f);
    EXPECT_EQ(damaged.atlas(size).glyphs.size(), 0u);
    // The other glyphs are as they were.
    const KaFont3::GlyphData b = damaged.glyph(size, 'B');
    EXPECT_EQ(b.width, float(reference.render('B', size).width));
}

// A font file is read from disk like any other: cut short or with bits
// flipped, it is refused at load or gives what FreeType can make of it,
// never a crash, an overrun or a glyph outside its cell.
TEST_F(KaFont3GlTest, DamagedFontFilesFailCleanly)
{
    const std::string original = katest::readFile(katest::testFontPath());
    ASSERT_GT(original.size(), 10000u);
    const std::string dir = katest::freshDir(katest::testName());

    std::vector<std::string> variants;
    for (size_t cut : {size_t(0), size_t(1), size_t(11), size_t(12), size_t(100), size_t(1000),
                       original.size() / 8, original.size() / 2, original.size() - 1})
        variants.push_back(original.substr(0, cut));
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int v = 0; v < 12; ++v) {
        std::string damaged = original;
        // The table directory and headers first, then anywhere.
        const size_t span = v < 6 ? 1024 : damaged.size();
        for (int flip = 0; flip < 8; ++flip) {
            const size_t at = next() % span;
            damaged[at] = char(damaged[at] ^ (1 << (next() % 8)));
        }
        variants.push_back(damaged);
    }

    const int size = 18;
    int refused = 0;
    for (size_t v = 0; v < variants.size(); ++v) {
        SCOPED_TRACE(v);
        const std::string path = dir + "/damaged" + std::to_string(v) + ".ttf";
        katest::writeFile(path, variants[v]);
        KaFont3 damaged;
        bool loaded = false;
        const std::string log =
            katest::capturedStdout([&] { loaded = damaged.load(KaString(path.c_str())); });
        if (!loaded) {
            ++refused;
            EXPECT_EQ(log.rfind("KaFont3::glyph: FT_Open_Face error ", 0), 0u) << log;
            continue;
        }
        katest::quietly([&] {
            damaged.height(size);
            damaged.ascender(size);
            for (int b = 0x20; b < 0x100; ++b) {
                const KaFont3::GlyphData g = damaged.glyph(size, static_cast<unsigned char>(b));
                EXPECT_LE(g.atlasX + int(g.width), KaFont3::atlasSide);
                EXPECT_LE(g.atlasY + int(g.height), KaFont3::atlasSide);
                damaged.kerning(static_cast<unsigned char>(b), 'A', size);
            }
        });
        expectApart(damaged.atlas(size));
    }
    // Every short cut is refused.
    EXPECT_GE(refused, 6);
}
