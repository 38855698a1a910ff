// Glyph atlases: where glyphs are placed, what their texels hold, what a
// full atlas does, glyphs larger than their cells, and damaged font files.
#include <gtest/gtest.h>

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

TEST_F(KaFont3GlTest, AGlyphWiderThanItsCellIsCutToTheCell)
{
    // In Russian, 0xB6 is U+0416, wider at 40 pixels than a cell of 42.
    setLanguage("ru");
    const int size = 40;
    const int cell = size + 2;
    const katest::FreeTypeFace::Glyph bitmap = reference.render(0x416, size);
    ASSERT_GT(bitmap.width, cell);
    bool inkInCut = false;
    for (int k = 0; k < bitmap.rows; ++k)
        for (int j = cell; j < bitmap.width; ++j)
            inkInCut = inkInCut || bitmap.at(j, k) != 0;
    ASSERT_TRUE(inkInCut) << "the columns past the cell carry nothing";

    const KaFont3::GlyphData g = font->glyph(size, 0xB6);
    EXPECT_EQ(g.code, 0x416);
    EXPECT_EQ(g.atlasX, 1);
    EXPECT_EQ(g.width, float(cell));
    EXPECT_EQ(g.height, float(bitmap.rows));
    EXPECT_EQ(g.advance, float(bitmap.advance));

    const std::vector<uint8_t> texels = katest::readTexture(*font->atlas(size).texture);
    expectTexelsOf(texels, g, bitmap);
    // The next cell is untouched.
    EXPECT_TRUE(isEmpty(texels, 1 + cell, 0, 1 + 2 * cell, 1 + cell));
}

TEST_F(KaFont3GlTest, AGlyphAtTheTextureEdgeIsCutToTheTexture)
{
    // At 30 pixels the sixteenth column of cells starts at 481 and ends
    // past the texture; U+0416 (0xB6 in Russian) is 32 texels wide there.
    setLanguage("ru");
    const int size = 30;
    const katest::FreeTypeFace::Glyph bitmap = reference.render(0x416, size);
    ASSERT_GE(bitmap.width, 32);
    for (unsigned char c = 0xB0; c < 0xB0 + 15; ++c) {
        if (c != 0xB6)
            font->glyph(size, c);
    }
    font->glyph(size, 'A');
    KaFont3::GlyphData g;
    const std::string log = katest::capturedStdout([&] { g = font->glyph(size, 0xB6); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(g.atlasX, 481);
    EXPECT_EQ(g.atlasY, 1);
    EXPECT_EQ(g.width, 31.0f);

    const std::vector<uint8_t> texels = katest::readTexture(*font->atlas(size).texture);
    expectTexelsOf(texels, g, bitmap);
    bool ink = false;
    for (int y = 1; y < 33; ++y)
        ink = ink || alphaAt(texels, 511, y) != 0;
    EXPECT_TRUE(ink) << "the glyph's last column in the texture";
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
                EXPECT_LE(g.width, float(size + 2));
                EXPECT_LE(g.height, float(size + 2));
                EXPECT_LE(g.atlasX + int(g.width), KaFont3::atlasSide);
                EXPECT_LE(g.atlasY + int(g.height), KaFont3::atlasSide);
                damaged.kerning(static_cast<unsigned char>(b), 'A', size);
            }
        });
    }
    // Every short cut is refused.
    EXPECT_GE(refused, 6);
}
