#pragma once
// KaBmp: reader of uncompressed Windows bitmaps of 8, 16, 24 and 32 bits per
// pixel (rows padded to 4 bytes, bottom row first). Pixels come out in the
// engine's order: bottom row first, red before blue, 16-bit pixels as
// KaColor::toRGB565 words. An 8-bit picture keeps its indices; the colour
// table goes to the codec's own palette.
#include <cstdint>

#include "KaPalette.h"
#include "KaStillImageCodec.h"

class KaBmp : public KaStillImageCodec
{
public:
    KaBmp();

    // True for the lower-cased extension "bmp".
    static bool matchExtension(const KaPath& path);

    uint32_t width() override { return m_width; }
    uint32_t height() override { return m_height; }
    int format() override;
    // Reads the pixel rows into the image, which must have this codec's
    // format and at least its size. Can be called again.
    bool update(uint32_t frame, KaImage& image) override;

    const KaPalette& palette() const { return m_palette; }
    // Bytes from one row of the file to the next.
    uint64_t rowStride() const;

private:
    KaBmp(const KaBmp&) = delete;
    KaBmp& operator=(const KaBmp&) = delete;

    void clearHeader() override;
    // Reads the header and the colour table; the input must start at the
    // bitmap header. False (logged) for a wrong signature or header size or
    // an implausible size.
    bool readHeader() override;

    uint32_t m_fileSize;
    uint32_t m_dataOffset;
    uint32_t m_width;
    uint32_t m_height;
    uint16_t m_bitsPerPixel;
    uint32_t m_compression;
    int m_colorCount;
    KaPalette m_palette;
    bool m_loaded;
};
