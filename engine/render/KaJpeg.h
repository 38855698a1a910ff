#pragma once
// JPEG readers over libjpeg(-turbo): KaJpeg reads a JPEG file or stream,
// KaJpegZLib a JPEG file wrapped in a zlib block. One component gives 8-bit
// grey (format 13), three give RGB (format 5); other counts are refused.
// Rows come out bottom row first, straight into the image's block.
//
// Both are handles: copies share one counted implementation.
#include <cstdint>

#include "KaFile.h"
#include "KaIVideoCodec.h"
#include "KaImage.h"
#include "KaReferencesCounter.h"
#include "KaSmartPointer.h"

// The library objects (decompressor, error manager with its recovery point,
// source manager and input buffer), kept out of this header.
struct KaJpegDecoder;

class KaJpegImplementation : public KaIVideoCodec
{
public:
    KaJpegImplementation();
    ~KaJpegImplementation() override;

    // Both read the header only; update reopens the file (or seeks the
    // stream back to where it stood at load) and decodes.
    bool load(KaStream* stream) override;
    bool loadFile(const KaPath& path) override;
    uint32_t width() override { return m_width; }
    uint32_t height() override { return m_height; }
    int frameCount() override { return 1; }
    int format() override { return m_format; }
    // Borders are kept until the next header step and copied into the image
    // by update.
    void setLeftBorder(int border) override { m_leftBorder = border; }
    int leftBorder() override { return m_leftBorder; }
    void setRightBorder(int border) override { m_rightBorder = border; }
    int rightBorder() override { return m_rightBorder; }
    void setBottomBorder(int border) override { m_bottomBorder = border; }
    int bottomBorder() override { return m_bottomBorder; }
    void setTopBorder(int border) override { m_topBorder = border; }
    int topBorder() override { return m_topBorder; }
    float frameRate() override { return 0.0f; }
    // Decodes into the image, which must have this codec's format and a
    // buffer at least as large as the picture. Columns and rows of the
    // buffer beyond the picture repeat its right column and top row.
    bool update(uint32_t frame, KaImage& image) override;
    bool isAtEnd() override { return false; }
    KaSignal0Param& onFinished() override { return m_onFinished; }

    const KaPath& path() const { return m_path; }

private:
    KaJpegImplementation(const KaJpegImplementation&) = delete;
    KaJpegImplementation& operator=(const KaJpegImplementation&) = delete;

    // The header step: reopens the input and reads the header.
    bool LoadFromFile();
    // Destroys the decompressor, closes the file, forgets the header.
    void close();

    KaPath m_path;
    KaFile m_file;
    // The caller's stream, and the one being read (the file or the caller's).
    KaStream* m_stream;
    KaStream* m_input;
    uint32_t m_start;
    KaJpegDecoder* m_decoder;
    uint32_t m_width;
    uint32_t m_height;
    int m_format;
    bool m_headerRead;
    KaSignal0Param m_onFinished;
    int m_leftBorder;
    int m_rightBorder;
    int m_bottomBorder;
    int m_topBorder;
};

class KaCountedJpeg : public KaJpegImplementation, public KaReferencesCounter
{
};

class KaJpeg : public KaIVideoCodec
{
public:
    KaJpeg();
    // Copies share the implementation.
    KaJpeg(const KaJpeg& other);
    KaJpeg& operator=(const KaJpeg& other);
    ~KaJpeg() override;

    // True for the lower-cased extensions "jpg" and "jpeg".
    static bool matchExtension(const KaPath& path);

    bool load(KaStream* stream) override;
    bool loadFile(const KaPath& path) override;
    uint32_t width() override;
    uint32_t height() override;
    int frameCount() override;
    int format() override;
    void setLeftBorder(int border) override;
    int leftBorder() override;
    void setRightBorder(int border) override;
    int rightBorder() override;
    void setBottomBorder(int border) override;
    int bottomBorder() override;
    void setTopBorder(int border) override;
    int topBorder() override;
    float frameRate() override;
    bool update(uint32_t frame, KaImage& image) override;
    bool isAtEnd() override;
    KaSignal0Param& onFinished() override;
    void setColorKeyEnabled(bool enabled) override;
    void setColorKey(const KaColor& color) override;
    void setColorKeyTolerance(float tolerance) override;

    KaJpegImplementation& implementation() { return *m_implementation; }

private:
    KaSmartPointer<KaCountedJpeg> m_implementation;
};

// A JPEG file inside a zlib block (little-endian): u32 compressed size C,
// u32 size U of the JPEG file, then C bytes of zlib stream. The whole block
// is read and inflated at load; the first update decodes and releases it.
class KaJpegZLibImplementation : public KaIVideoCodec
{
public:
    KaJpegZLibImplementation();
    ~KaJpegZLibImplementation() override;

    bool load(KaStream* stream) override { return LoadFromStream(stream); }
    bool loadFile(const KaPath& path) override { return LoadFromFile(path); }
    uint32_t width() override { return m_width; }
    uint32_t height() override { return m_height; }
    int frameCount() override { return 1; }
    int format() override { return m_format; }
    float frameRate() override { return 0.0f; }
    // Decodes into the image (this codec's format, a buffer at least as
    // large as the picture); columns and rows beyond the picture are left as
    // they are. Works once per load.
    bool update(uint32_t frame, KaImage& image) override;
    bool isAtEnd() override { return true; }
    KaSignal0Param& onFinished() override { return m_onFinished; }

    bool LoadFromStream(KaStream* stream);
    bool LoadFromFile(const KaPath& path);

    // Bytes of the unwrapped JPEG file (what inflation produced).
    uint32_t dataLength() const { return m_dataLength; }

private:
    KaJpegZLibImplementation(const KaJpegZLibImplementation&) = delete;
    KaJpegZLibImplementation& operator=(const KaJpegZLibImplementation&) = delete;

    // Frees the decompressor and the data.
    void release();

    KaStream* m_stream;
    uint32_t m_dataLength;
    uint8_t* m_data;
    uint32_t m_width;
    uint32_t m_height;
    int m_format;
    KaSignal0Param m_onFinished;
    KaJpegDecoder* m_decoder;
};

class KaCountedJpegZLib : public KaJpegZLibImplementation, public KaReferencesCounter
{
};

class KaJpegZLib : public KaIVideoCodec
{
public:
    KaJpegZLib();
    // Copies share the implementation.
    KaJpegZLib(const KaJpegZLib& other);
    KaJpegZLib& operator=(const KaJpegZLib& other);
    ~KaJpegZLib() override;

    bool load(KaStream* stream) override;
    bool loadFile(const KaPath& path) override;
    uint32_t width() override;
    uint32_t height() override;
    int frameCount() override { return 1; }
    int format() override;
    int leftBorder() override;
    int rightBorder() override;
    int bottomBorder() override;
    int topBorder() override;
    float frameRate() override { return 0.0f; }
    bool update(uint32_t frame, KaImage& image) override;
    bool isAtEnd() override { return true; }
    KaSignal0Param& onFinished() override;

    KaJpegZLibImplementation& implementation() { return *m_implementation; }

private:
    KaSmartPointer<KaCountedJpegZLib> m_implementation;
};
