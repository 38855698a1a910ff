#pragma once
// KaTga: reader of Truevision TGA files: colour-mapped 8-bit, 16-bit, 24-bit
// and 32-bit pixels, raw or run-length encoded, stored either bottom row
// first or top row first. Pixels come out in the engine's order: bottom row
// first, red before blue. A colour-mapped picture keeps its indices; the
// colour map goes to the codec's own palette.
#include <cstdint>

#include "KaPalette.h"
#include "KaStillImageCodec.h"

class KaTga : public KaStillImageCodec
{
public:
    KaTga();
    ~KaTga() override;

    // True for the lower-cased extension "tga".
    static bool matchExtension(const KaPath& path);

    uint32_t width() override { return m_width; }
    uint32_t height() override { return m_height; }
    int format() override;
    // Reads the pixels that follow the colour map into the image, which must
    // have this codec's format and at least its size. One pass: the data is
    // consumed, so a second update fails.
    bool update(uint32_t frame, KaImage& image) override;

    // The colour map, null until one has been read.
    const KaPalette* palette() const { return m_palette; }

private:
    KaTga(const KaTga&) = delete;
    KaTga& operator=(const KaTga&) = delete;

    void clearHeader() override;
    // Reads the header and the colour map; the input must start at the TGA
    // header. False (logged) for an unreadable or implausible header.
    bool readHeader() override;
    bool readColorMap();
    bool isRunLength() const;
    uint32_t bytesPerPixel() const { return (uint32_t(m_depth) + 7) / 8; }
    bool readRaw(uint8_t* out, uint64_t count);
    bool readRunLength(uint8_t* out, uint64_t pixelCount, uint32_t pixelBytes);

    uint8_t m_idLength;
    uint8_t m_colorMapType;
    uint16_t m_colorMapLength;
    uint8_t m_colorMapEntrySize;
    uint16_t m_width;
    uint16_t m_height;
    uint8_t m_depth;
    uint8_t* m_paletteBytes;
    KaPalette* m_palette;
    uint8_t m_imageType;
    uint8_t m_descriptor;
    bool m_loaded;
};
