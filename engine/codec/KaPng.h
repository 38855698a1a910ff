#pragma once
// KaPng: PNG reader over libpng. Only 8-bit RGB and 8-bit RGBA pictures that
// are not interlaced are decoded (formats 5 and 6); every other kind opens
// with format 14 and its update is refused. Rows come out bottom row first,
// straight into the image's block.
//
// KaPng is a handle: copies share one counted KaPngImplementation.
#include <cstdint>

#include "KaImage.h"
#include "foundation/KaReferencesCounter.h"
#include "KaStillImageCodec.h"

// libpng's own structure tags, so that users of this header need no png.h.
struct png_struct_def;
struct png_info_def;

class KaPngImplementation : public KaStillImageCodec
{
public:
    KaPngImplementation();
    ~KaPngImplementation() override;

    // load and loadFile read the header only; update reopens the file (or
    // seeks the stream back to where it stood at load) and decodes.
    uint32_t width() override { return m_width; }
    uint32_t height() override { return m_height; }
    // 5 for 8-bit RGB, 6 for 8-bit RGBA, 14 for anything else (palette,
    // grey, 16-bit samples, interlaced).
    int format() override;
    // Decodes into the image, which must have this codec's format and a
    // buffer at least as large as the picture. Columns and rows of the
    // buffer beyond the picture repeat its right column and top row.
    bool update(uint32_t frame, KaImage& image) override;

    // IHDR fields of the last header read.
    int bitDepth() const { return m_bitDepth; }
    int colorType() const { return m_colorType; }
    int interlaceMethod() const { return m_interlace; }

    struct Callbacks;

private:
    KaPngImplementation(const KaPngImplementation&) = delete;
    KaPngImplementation& operator=(const KaPngImplementation&) = delete;

    bool readHeader() override;
    void clearHeader() override;
    // Destroys the libpng structures.
    void releaseDecoder() override;
    // The parts that run under libpng's recovery point: no C++ object with
    // a destructor lives in them.
    bool readHeaderGuarded();
    bool decodeGuarded(uint8_t* pixels, uint32_t pitch);

    png_struct_def* m_png;
    png_info_def* m_info;
    uint32_t m_width;
    uint32_t m_height;
    int m_bitDepth;
    int m_colorType;
    int m_interlace;
    int m_compression;
    int m_filter;
};

class KaCountedPng : public KaPngImplementation, public KaReferencesCounter
{
};

// Copies share the implementation.
class KaPng : public KaStillImageHandle<KaCountedPng>
{
public:
    // True for the lower-cased extension "png".
    static bool matchExtension(const KaPath& path);
};
