#pragma once
// KaFont3: a TrueType or OpenType font read through FreeType from the
// engine's own files, rasterised on demand. Every pixel size gets its own
// glyph atlas: one 512 x 512 RGBA texture cut into square cells of the size
// plus 2, and the list of glyphs already placed in it. A glyph larger than a
// cell takes a block of cells. Texts reach the font as bytes, turned
// into code points by the current language (see codePoint).
//
// Glyphs are black texels whose alpha is the coverage; the text mesh draws
// them with the GL_BLEND texture environment, so the vertex colour shows.
// Creating an atlas needs a current OpenGL context.
#include <cstdint>
#include <map>

#include "render/Ka3DTexture.h"
#include "foundation/KaArray.h"
#include "core/KaFile.h"
#include "foundation/KaIntrusivePtr.h"
#include "foundation/KaPath.h"
#include "core/KaResource.h"
#include "foundation/KaVector.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct FT_StreamRec_;

class KaFont3 : public KaResource
{
public:
    // Side of every atlas texture, in texels.
    static constexpr int32_t atlasSide = 512;

    // A placed glyph; all zero (but the code) when it could not be made.
    struct GlyphData
    {
        // Pixels from the pen to the bitmap's left column.
        float left = 0.0f;
        // Pixels from the baseline up to the bitmap's top row.
        float top = 0.0f;
        // Size of the bitmap as the atlas holds it.
        float width = 0.0f;
        float height = 0.0f;
        // Whole pixels.
        float advance = 0.0f;
        // The glyph's cell (the first of its block); texture row atlasY
        // holds the bitmap's bottom row.
        int32_t atlasX = 0;
        int32_t atlasY = 0;
        // The code point the record is cached under.
        int32_t code = 0;
    };

    struct GlyphAtlas
    {
        KaIntrusivePtr<Ka3DTexture> texture;
        // In the order they were rendered: glyph k sits in cell k.
        KaArray<GlyphData> glyphs;
    };

    KaFont3();
    ~KaFont3() override;

    // Opens face 0 of the file through FreeType (the language folders are
    // tried while the core's variant search is off). False, logged, on any
    // failure; whatever was acquired stays until unload.
    bool load(const KaString& path) override;
    // Releases FreeType, the file and every atlas.
    void unload();

    // The glyph of one byte at a pixel size, rendered into that size's atlas
    // on first use. Always creates the atlas of the size.
    GlyphData glyph(int size, unsigned char byte);
    // Pen offset between two bytes, whole pixels; z is 0.
    KaVector3f32 kerning(unsigned char left, unsigned char right, int size);
    // Line height and ascender in whole pixels; 0 without a face.
    float height(int size);
    float ascender(int size);
    // The atlas of the size, made (texture included) when missing.
    GlyphAtlas& atlas(int size);
    // Number of atlases made so far.
    unsigned int atlasCount() const { return unsigned(m_atlases.size()); }

    // Byte to code point by the core's "language" tag, read at every call:
    // ISO-8859-5 for "ru", otherwise ISO-8859-1 with 0xBC and 0xBD read as
    // U+0152 and U+0153.
    static int codePoint(int byte);

    // FreeType's read callback over the font's file.
    static unsigned long streamRead(FT_StreamRec_* stream, unsigned long offset,
                                    unsigned char* buffer, unsigned long count);

    bool isLoaded() const { return m_face != nullptr; }
    const KaPath& path() const { return m_path; }

private:
    KaFont3(const KaFont3&) = delete;
    KaFont3& operator=(const KaFont3&) = delete;

    // FT_Set_Pixel_Sizes, logged on failure. The face keeps the size it was
    // last given, so asking again for the same size costs nothing.
    bool setPixelSize(int size);
    // Glyph index of a code point through the face's Unicode map (0: none).
    unsigned int glyphIndex(int code, int* selectError);
    // Copies the rendered bitmap into the atlas cell at (x, y), cut to
    // width x height texels.
    void copyToAtlas(GlyphAtlas& atlas, int32_t x, int32_t y, int32_t width, int32_t height);

    KaPath m_path;
    KaFile m_file;
    FT_LibraryRec_* m_library;
    FT_StreamRec_* m_stream;
    FT_FaceRec_* m_face;
    std::map<int, GlyphAtlas> m_atlases;
    // Pixel size the face was last set to; 0 when unknown.
    int m_faceSize;
};
