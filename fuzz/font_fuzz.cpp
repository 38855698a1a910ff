// Font files through KaFont3 (FreeType over the engine's file reads): the
// face opened from the file, line metrics, a handful of glyphs rendered
// into the atlases of two sizes, kerning between them. Every glyph placed
// stays inside the texture and apart from the others. The atlases are textures: the
// target draws in a hidden window's GL context.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "ui/KaFont3.h"
#include "KaFuzz.h"
#include "KaFuzzGl.h"
#include "KaTestFonts.h"

namespace {

// Letters, a descender, a wide glyph, a tall one, a space, digits and bytes
// above 0x7F (Latin-1, and the two bytes read as U+0152 and U+0153).
const unsigned char g_bytes[] = {'A', 'g', 'W', '@', ' ', '1', 'j', '.', '|', 0xE9, 0xBC, 0xBD, 0xFF};
// A common text size, and one whose cells (64 texels) end one texel past
// the texture in the last column, which the eighth glyph reaches.
const int g_sizes[] = {18, 62};

void checkPlaced(const KaFont3::GlyphData& g)
{
    if (g.width < 0.0f || g.height < 0.0f || g.atlasX + int(g.width) > KaFont3::atlasSide
        || g.atlasY + int(g.height) > KaFont3::atlasSide)
        std::abort();
}

// No two glyphs of an atlas share a texel.
void checkApart(const KaFont3::GlyphAtlas& atlas)
{
    const KaArray<KaFont3::GlyphData>& glyphs = atlas.glyphs;
    for (unsigned int i = 0; i < glyphs.size(); ++i)
        for (unsigned int j = 0; j < i; ++j) {
            const KaFont3::GlyphData& a = glyphs[i];
            const KaFont3::GlyphData& b = glyphs[j];
            if (a.atlasX < b.atlasX + int(b.width) && b.atlasX < a.atlasX + int(a.width)
                && a.atlasY < b.atlasY + int(b.height) && b.atlasY < a.atlasY + int(a.height))
                std::abort();
        }
}

std::string readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A bitmap font of the given pixel size in BDF text, whose glyphs are
// filled boxes of their own sizes: FreeType hands its glyphs over as 1-bit
// bitmaps, which outline fonts never give.
std::string bdfFont(int pixels)
{
    struct Glyph
    {
        const char* name;
        int code;
        int width;
        int height;
        int yOffset;
    };
    const Glyph glyphs[] = {{"A", 'A', 9, 12, 0}, {"g", 'g', 7, 12, -4}, {"W", 'W', 13, 12, 0},
                            {"eacute", 0xE9, 7, 13, 0}, {"OE", 0x152, 11, 12, 0}};
    char line[160];
    std::string out = "STARTFONT 2.1\n";
    std::snprintf(line, sizeof line, "FONT -ka-box-medium-r-normal--%d-%d0-75-75-c-90-iso10646-1\n", pixels,
                  pixels);
    out += line;
    std::snprintf(line, sizeof line, "SIZE %d 75 75\nFONTBOUNDINGBOX 13 %d 0 -4\n", pixels, pixels);
    out += line;
    std::snprintf(line, sizeof line,
                  "STARTPROPERTIES 5\nPIXEL_SIZE %d\nFONT_ASCENT %d\nFONT_DESCENT 4\n"
                  "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n",
                  pixels, pixels - 4);
    out += line;
    std::snprintf(line, sizeof line, "CHARS %zu\n", sizeof glyphs / sizeof glyphs[0]);
    out += line;
    for (const Glyph& g : glyphs) {
        std::snprintf(line, sizeof line,
                      "STARTCHAR %s\nENCODING %d\nSWIDTH 500 0\nDWIDTH %d 0\nBBX %d %d 1 %d\nBITMAP\n", g.name,
                      g.code, g.width + 2, g.width, g.height, g.yOffset);
        out += line;
        const int rowBytes = (g.width + 7) / 8;
        for (int y = 0; y < g.height; ++y) {
            for (int b = 0; b < rowBytes; ++b) {
                // Full rows at the top and bottom, the sides between.
                unsigned bits = 0;
                for (int x = b * 8; x < b * 8 + 8 && x < g.width; ++x)
                    if (y == 0 || y == g.height - 1 || x == 0 || x == g.width - 1)
                        bits |= 0x80u >> (x - b * 8);
                std::snprintf(line, sizeof line, "%02X", bits);
                out += line;
            }
            out += "\n";
        }
        out += "ENDCHAR\n";
    }
    return out + "ENDFONT\n";
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    kafuzz::openGl();
    const std::string path = kafuzz::scratchFile(data, size, "ttf");
    KaFont3 font;
    if (!font.load(KaString(path.c_str())))
        return 0;
    for (int pixels : g_sizes) {
        font.height(pixels);
        font.ascender(pixels);
        for (unsigned char b : g_bytes) {
            checkPlaced(font.glyph(pixels, b));
            font.kerning(b, 'A', pixels);
        }
        // Asked again, from the atlas.
        checkPlaced(font.glyph(pixels, 'A'));
        checkApart(font.atlas(pixels));
    }
    font.unload();
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("small.ttf", katest::smallTrueTypeFont());
    seeds.add("box18.bdf", bdfFont(18));
#ifdef KA_FUZZ_FONT
    const std::string dejaVu = readFile(KA_FUZZ_FONT);
    if (dejaVu.empty()) {
        std::fprintf(stderr, "font seeds: cannot read %s\n", KA_FUZZ_FONT);
        return;
    }
    seeds.add("DejaVuSans.ttf", dejaVu);
    // The same with one glyph's outline thousands of pixels across.
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    unsigned int glyphA = 0;
    if (FT_Init_FreeType(&library) == 0) {
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(dejaVu.data()), FT_Long(dejaVu.size()), 0,
                               &face)
            == 0) {
            glyphA = FT_Get_Char_Index(face, 'A');
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
    }
    const std::string huge = glyphA ? katest::withHugeGlyph(dejaVu, glyphA) : std::string();
    if (!huge.empty())
        seeds.add("DejaVuSans-huge-A.ttf", huge);
#endif
}
