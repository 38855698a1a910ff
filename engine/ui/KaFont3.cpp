#include "KaFont3.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/KaCore.h"
#include "codec/KaImage.h"
#include "foundation/KaLog.h"
#include "core/KaPathResolver.h"

namespace {

void closeStream(FT_Stream)
{
    // The font closes its file itself.
}

// The 26.6 value in whole pixels (arithmetic shift, as FreeType's own
// macros do).
float wholePixels(FT_Pos v)
{
    return float(v >> 6);
}

// Cells of a glyph atlas. A glyph takes one cell, or a block of cells when
// its bitmap is larger than a cell, so that no glyph is cut or spills into
// another.
class AtlasCells
{
public:
    AtlasCells(int32_t size, const KaArray<KaFont3::GlyphData>& glyphs)
        : m_cell(size + 2), m_perSide(KaFont3::atlasSide / m_cell),
          m_taken(size_t(m_perSide) * size_t(m_perSide), false)
    {
        for (unsigned int i = 0; i < glyphs.size(); ++i) {
            const KaFont3::GlyphData& g = glyphs[i];
            const int32_t column = (g.atlasX - 1) / m_cell;
            const int32_t row = (g.atlasY - 1) / m_cell;
            take(column, row, span(int32_t(g.width), column), span(int32_t(g.height), row));
        }
    }

    bool full() const
    {
        for (bool taken : m_taken)
            if (!taken)
                return false;
        return true;
    }

    // Texels a block of n cells from cell index c holds along one side (the
    // texture's edge cuts the last cell of some sizes).
    int32_t room(int32_t c, int32_t n) const
    {
        return KaMin(n * m_cell, KaFont3::atlasSide - origin(c));
    }

    // Fewest cells from index c that hold a bitmap side of 'texels'; 0 when
    // the rest of the row (or column) cannot.
    int32_t span(int32_t texels, int32_t c) const
    {
        for (int32_t n = 1; c + n <= m_perSide; ++n)
            if (room(c, n) >= texels)
                return n;
        return 0;
    }

    // The first free block, in row-major order of its first cell, that
    // holds a w x h bitmap; a side larger than a whole row of cells takes
    // the whole row and is cut to it. False when no block is free.
    bool place(int32_t w, int32_t h, int32_t& x, int32_t& y, int32_t& width, int32_t& height)
    {
        if (span(w, 0) == 0)
            w = room(0, m_perSide);
        if (span(h, 0) == 0)
            h = room(0, m_perSide);
        for (int32_t row = 0; row < m_perSide; ++row) {
            const int32_t rows = span(h, row);
            if (rows == 0)
                break;
            for (int32_t column = 0; column < m_perSide; ++column) {
                const int32_t columns = span(w, column);
                if (columns == 0)
                    break;
                if (!isFree(column, row, columns, rows))
                    continue;
                take(column, row, columns, rows);
                x = origin(column);
                y = origin(row);
                width = w;
                height = h;
                return true;
            }
        }
        return false;
    }

private:
    int32_t origin(int32_t c) const { return 1 + c * m_cell; }

    bool isFree(int32_t column, int32_t row, int32_t columns, int32_t rows) const
    {
        for (int32_t r = row; r < row + rows; ++r)
            for (int32_t c = column; c < column + columns; ++c)
                if (m_taken[size_t(r) * size_t(m_perSide) + size_t(c)])
                    return false;
        return true;
    }

    void take(int32_t column, int32_t row, int32_t columns, int32_t rows)
    {
        // A record read back from the atlas takes at least its own cell.
        columns = KaMax(columns, int32_t(1));
        rows = KaMax(rows, int32_t(1));
        for (int32_t r = row; r < row + rows && r < m_perSide; ++r)
            for (int32_t c = column; c < column + columns && c < m_perSide; ++c)
                m_taken[size_t(r) * size_t(m_perSide) + size_t(c)] = true;
    }

    int32_t m_cell;
    int32_t m_perSide;
    std::vector<bool> m_taken;
};

} // namespace

KaFont3::KaFont3() : m_library(nullptr), m_stream(nullptr), m_face(nullptr), m_faceSize(0)
{
}

KaFont3::~KaFont3()
{
    unload();
}

int KaFont3::codePoint(int byte)
{
    // A byte, whatever the signedness of the char it came from.
    const int b = byte & 0xFF;
    if (KaCore::instance()->getTag("language") == "ru") {
        if (b == 0xAD)
            return 0xAD;
        if (b == 0xF0)
            return 0x2116;
        if (b == 0xFD)
            return 0xA7;
        if (b >= 0xA1)
            return b + 0x360;
        return b;
    }
    if (b == 0xBC)
        return 0x152;
    if (b == 0xBD)
        return 0x153;
    return b;
}

unsigned long KaFont3::streamRead(FT_StreamRec_* stream, unsigned long offset, unsigned char* buffer,
                                  unsigned long count)
{
    // FreeType seeks with a count of 0, and 0 means success then.
    if (count == 0)
        return 0;
    KaFont3* font = static_cast<KaFont3*>(stream->descriptor.pointer);
    if (!font || !buffer || offset > 0xFFFFFFFFul)
        return 0;
    if (!font->m_file.seek(uint32_t(offset)))
        return 0;
    const uint32_t wanted = count > 0xFFFFFFFFul ? 0xFFFFFFFFu : uint32_t(count);
    return font->m_file.read(buffer, wanted);
}

bool KaFont3::load(const KaString& path)
{
    unload();
    setPath(path);
    m_path = KaPath(path);

    FT_Library library = nullptr;
    FT_Error error = FT_Init_FreeType(&library);
    if (error) {
        KaLog("KaFont3::glyph: FT_Init_FreeType error %x\n", unsigned(error));
        return false;
    }
    m_library = library;

    KaPath filePath = m_path;
    if (!KaCore::instance()->variantsEnabled)
        filePath = KaLanguagePath(m_path);
    if (!m_file.open(filePath, KaBaseFile::Read)) {
        KaLog("KaFont3::glyph: KaFile::open error on file \"%s\"\n", m_path.c_str());
        return false;
    }

    m_stream = static_cast<FT_StreamRec_*>(std::calloc(1, sizeof(FT_StreamRec)));
    if (!m_stream) {
        KaLog("KaFont3::glyph: FT_Open_Face error %x, can't load %s\n", unsigned(FT_Err_Out_Of_Memory),
              m_path.c_str());
        return false;
    }
    m_stream->size = m_file.size();
    m_stream->pos = 0;
    m_stream->descriptor.pointer = this;
    m_stream->read = &KaFont3::streamRead;
    m_stream->close = &closeStream;

    FT_Open_Args args;
    std::memset(&args, 0, sizeof args);
    args.flags = FT_OPEN_STREAM;
    args.stream = m_stream;
    FT_Face face = nullptr;
    error = FT_Open_Face(m_library, &args, 0, &face);
    if (error) {
        KaLog("KaFont3::glyph: FT_Open_Face error %x, can't load %s\n", unsigned(error), m_path.c_str());
        return false;
    }
    m_face = face;
    return true;
}

void KaFont3::unload()
{
    if (m_face)
        FT_Done_Face(m_face);
    m_file.close();
    std::free(m_stream);
    if (m_library)
        FT_Done_FreeType(m_library);
    m_library = nullptr;
    m_face = nullptr;
    m_stream = nullptr;
    m_faceSize = 0;
    m_atlases.clear();
}

bool KaFont3::setPixelSize(int size)
{
    if (size == m_faceSize && size > 0)
        return true;
    m_faceSize = 0;
    // A negative size would reach FreeType as a huge unsigned one.
    const FT_Error error = size < 0 ? FT_Error(FT_Err_Invalid_Pixel_Size)
                                    : FT_Set_Pixel_Sizes(m_face, FT_UInt(size), FT_UInt(size));
    if (error) {
        KaLog("KaFont3::glyph: FT_Set_Pixel_Sizes error %x\n", unsigned(error));
        return false;
    }
    m_faceSize = size;
    return true;
}

unsigned int KaFont3::glyphIndex(int code, int* selectError)
{
    const FT_Error error = FT_Select_Charmap(m_face, FT_ENCODING_UNICODE);
    if (selectError)
        *selectError = int(error);
    if (error || !m_face->charmap)
        return 0;
    return FT_Get_Char_Index(m_face, FT_ULong(code));
}

KaFont3::GlyphAtlas& KaFont3::atlas(int size)
{
    std::map<int, GlyphAtlas>::iterator found = m_atlases.find(size);
    if (found != m_atlases.end())
        return found->second;

    GlyphAtlas& made = m_atlases[size];
    KaImage image;
    image.create(KaImage::RGBA, atlasSide, atlasSide);
    image.fill(0, 0, 0, 0);
    made.texture = KaIntrusivePtr<Ka3DTexture>(new Ka3DTexture());
    made.texture->loadImage(image);
    return made;
}

KaFont3::GlyphData KaFont3::glyph(int size, unsigned char byte)
{
    const int code = codePoint(byte);
    GlyphAtlas& cache = atlas(size);

    const KaArray<GlyphData>& placed = cache.glyphs;
    const unsigned int placedCount = placed.size();
    for (unsigned int i = 0; i < placedCount; ++i) {
        if (placed[i].code == code)
            return placed[i];
    }

    GlyphData result;
    result.code = code;
    // A size of 0 or less, or one whose cell is wider than the texture, has
    // no cell to place anything in.
    if (!m_face || size <= 0 || size > atlasSide - 2)
        return result;
    if (!setPixelSize(size))
        return result;

    int selectError = 0;
    const unsigned int index = glyphIndex(code, &selectError);
    if (selectError) {
        KaLog("KaFont3::glyph: FT_Select_CharMap error %x\n", unsigned(selectError));
        return result;
    }
    if (index == 0) {
        KaLog("KaFont3::glyph: FT_Get_Char_Index error %x can't find character U+%x in the font\n",
              unsigned(selectError), unsigned(code));
        return result;
    }
    // Cells are never freed. A full atlas takes nothing, so nothing is
    // rendered for it.
    const int32_t cell = size + 2;
    AtlasCells cells(size, placed);
    if (cells.full())
        return result;

    // Loading without rendering sizes the bitmap first: a damaged outline
    // can claim a bitmap of gigabytes, and FreeType would allocate it. A
    // bitmap more than four cells wide or high is refused, as FreeType
    // refuses the ones it cannot raster. Loading, then rendering a normal
    // (8-bit) bitmap, is what rendering at load does.
    FT_Error error = FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT);
    const FT_GlyphSlot slot = m_face->glyph;
    if (!error && (slot->bitmap.width > 4u * unsigned(cell) || slot->bitmap.rows > 4u * unsigned(cell)))
        error = FT_Err_Raster_Overflow;
    if (!error && slot->format != FT_GLYPH_FORMAT_BITMAP)
        error = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL);
    if (error) {
        KaLog("KaFont3::glyph: FT_Load_Glyph error %x\n", unsigned(error));
        return result;
    }

    // A bitmap larger than its cell (the wide capitals of bold and italic
    // faces, some Cyrillic letters) takes a block of cells, so that it shows
    // whole. The record tells what the atlas holds, so the quad never shows
    // texels of another glyph.
    int32_t x = 0, y = 0, width = 0, height = 0;
    if (!cells.place(int32_t(slot->bitmap.width), int32_t(slot->bitmap.rows), x, y, width, height))
        return result;

    result.left = float(slot->bitmap_left);
    result.top = float(slot->bitmap_top);
    result.width = float(width);
    result.height = float(height);
    result.advance = wholePixels(slot->advance.x);
    result.atlasX = x;
    result.atlasY = y;
    cache.glyphs.pushBack(result);

    copyToAtlas(cache, x, y, width, height);
    return result;
}

void KaFont3::copyToAtlas(GlyphAtlas& cache, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0 || !cache.texture)
        return;
    const FT_Bitmap& bitmap = m_face->glyph->bitmap;
    const bool grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if (!bitmap.buffer || (!grey && !mono))
        return;

    KaImage image;
    if (!image.create(KaImage::RGBA, uint32_t(width), uint32_t(height)))
        return;
    // Row 0 of a bitmap is its top row; with an upward flow it is stored last.
    const int pitch = bitmap.pitch;
    const unsigned char* top =
        pitch >= 0 ? bitmap.buffer : bitmap.buffer + size_t(bitmap.rows - 1) * size_t(-pitch);
    uint8_t* pixels = image.pixels();
    const uint32_t rowPitch = image.rowPitch();
    for (int32_t k = 0; k < height; ++k) {
        const unsigned char* source = top + std::ptrdiff_t(k) * pitch;
        // Stored row 0 is the bottom of the picture, as in the texture.
        uint8_t* row = pixels + size_t(height - 1 - k) * rowPitch;
        for (int32_t j = 0; j < width; ++j) {
            const uint8_t coverage =
                grey ? source[j] : ((source[j >> 3] >> (7 - (j & 7))) & 1 ? 255 : 0);
            uint8_t* texel = row + 4 * j;
            texel[0] = 0;
            texel[1] = 0;
            texel[2] = 0;
            texel[3] = coverage;
        }
    }
    cache.texture->updateImage(image, x, y);
}

KaVector3f32 KaFont3::kerning(unsigned char left, unsigned char right, int size)
{
    const int leftCode = codePoint(left);
    const int rightCode = codePoint(right);
    if (!m_face)
        return KaVector3f32();
    if (!setPixelSize(size))
        return KaVector3f32();
    const unsigned int leftIndex = glyphIndex(leftCode, nullptr);
    const unsigned int rightIndex = glyphIndex(rightCode, nullptr);
    FT_Vector delta;
    delta.x = 0;
    delta.y = 0;
    const FT_Error error = FT_Get_Kerning(m_face, leftIndex, rightIndex, FT_KERNING_DEFAULT, &delta);
    if (error) {
        KaLog("KaFont3::glyph: FT_Get_Kerning error %x\n", unsigned(error));
        return KaVector3f32();
    }
    return KaVector3f32(wholePixels(delta.x), wholePixels(delta.y), 0.0f);
}

float KaFont3::height(int size)
{
    if (!m_face || !setPixelSize(size))
        return 0.0f;
    return wholePixels(m_face->size->metrics.height);
}

float KaFont3::ascender(int size)
{
    if (!m_face || !setPixelSize(size))
        return 0.0f;
    return wholePixels(m_face->size->metrics.ascender);
}
