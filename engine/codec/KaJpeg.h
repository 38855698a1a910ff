#pragma once
// JPEG readers over libjpeg(-turbo): KaJpeg reads a JPEG file or stream,
// KaJpegZLib a JPEG file wrapped in a zlib block. One component gives 8-bit
// grey (format 13), three give RGB (format 5); other counts are refused.
// Rows come out bottom row first, straight into the image's block.
//
// Both are handles: copies share one counted implementation.
#include <cstdint>

#include "KaImage.h"
#include "foundation/KaReferencesCounter.h"
#include "KaStillImageCodec.h"

// The library objects (decompressor, error manager with its recovery point,
// source manager over the data in memory), kept out of this header.
struct KaJpegDecoder;

class KaJpegImplementation : public KaBorderedStillImageCodec
{
public:
    KaJpegImplementation();
    ~KaJpegImplementation() override;

    // load and loadFile read the rest of the input into memory and the
    // header from it; update decodes (a later update reopens the file, or
    // seeks the stream back to where it stood at load, and reads it again).
    // A decode leaves the stream right after the picture.
    uint32_t width() override { return m_width; }
    uint32_t height() override { return m_height; }
    int format() override { return m_format; }
    // Decodes into the image (with the borders it was given), which must have this codec's format and a
    // buffer at least as large as the picture. Columns and rows of the
    // buffer beyond the picture repeat its right column and top row.
    bool update(uint32_t frame, KaImage& image) override;

private:
    KaJpegImplementation(const KaJpegImplementation&) = delete;
    KaJpegImplementation& operator=(const KaJpegImplementation&) = delete;

    bool readHeader() override;
    // Resets the size, the format and the borders.
    void clearHeader() override;
    // Destroys the decompressor and frees the data.
    void releaseDecoder() override;

    KaJpegDecoder* m_decoder;
    // The input from where it stood, and that position.
    uint8_t* m_data;
    uint32_t m_dataLength;
    uint32_t m_dataStart;
    uint32_t m_width;
    uint32_t m_height;
    int m_format;
};

class KaCountedJpeg : public KaJpegImplementation, public KaReferencesCounter
{
};

// Copies share the implementation.
class KaJpeg : public KaStillImageHandle<KaCountedJpeg>
{
public:
    // True for the lower-cased extensions "jpg" and "jpeg".
    static bool matchExtension(const KaPath& path);
};

// A JPEG file inside a zlib block (little-endian): u32 compressed size C,
// u32 size U of the JPEG file, then C bytes of zlib stream. The whole block
// is read and inflated at load; the first update decodes and releases it.
class KaJpegZLibImplementation : public KaStillImageCodec
{
public:
    KaJpegZLibImplementation();
    ~KaJpegZLibImplementation() override;

    uint32_t width() override { return m_width; }
    uint32_t height() override { return m_height; }
    int format() override { return m_format; }
    // Decodes into the image (this codec's format, a buffer at least as
    // large as the picture); columns and rows beyond the picture are left as
    // they are. Works once per load.
    bool update(uint32_t frame, KaImage& image) override;

    bool LoadFromStream(KaStream* stream);
    bool LoadFromFile(const KaPath& path);

    // Bytes of the unwrapped JPEG file (what inflation produced).
    uint32_t dataLength() const { return m_dataLength; }

private:
    KaJpegZLibImplementation(const KaJpegZLibImplementation&) = delete;
    KaJpegZLibImplementation& operator=(const KaJpegZLibImplementation&) = delete;

    bool readHeader() override;
    void clearHeader() override;
    // Frees the decompressor and the data.
    void releaseDecoder() override;

    uint32_t m_dataLength;
    uint8_t* m_data;
    uint32_t m_width;
    uint32_t m_height;
    int m_format;
    KaJpegDecoder* m_decoder;
};

class KaCountedJpegZLib : public KaJpegZLibImplementation, public KaReferencesCounter
{
};

// Copies share the implementation.
class KaJpegZLib : public KaStillImageHandle<KaCountedJpegZLib>
{
};
