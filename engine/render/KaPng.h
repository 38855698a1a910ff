#pragma once
// KaPng: PNG reader over libpng. Only 8-bit RGB and 8-bit RGBA pictures that
// are not interlaced are decoded (formats 5 and 6); every other kind opens
// with format 14 and its update is refused. Rows come out bottom row first,
// straight into the image's block.
//
// KaPng is a handle: copies share one counted KaPngImplementation.
#include <cstdint>

#include "KaFile.h"
#include "KaIVideoCodec.h"
#include "KaImage.h"
#include "KaReferencesCounter.h"
#include "KaSmartPointer.h"

// libpng's own structure tags, so that users of this header need no png.h.
struct png_struct_def;
struct png_info_def;

class KaPngImplementation : public KaIVideoCodec
{
public:
    KaPngImplementation();
    ~KaPngImplementation() override;

    // Both read the header only; update reopens the file (or seeks the
    // stream back to where it stood at load) and decodes.
    bool load(KaStream* stream) override;
    bool loadFile(const KaPath& path) override;
    uint32_t width() override { return m_width; }
    uint32_t height() override { return m_height; }
    int frameCount() override { return 1; }
    // 5 for 8-bit RGB, 6 for 8-bit RGBA, 14 for anything else (palette,
    // grey, 16-bit samples, interlaced).
    int format() override;
    float frameRate() override { return 0.0f; }
    // Decodes into the image, which must have this codec's format and a
    // buffer at least as large as the picture. Columns and rows of the
    // buffer beyond the picture repeat its right column and top row.
    bool update(uint32_t frame, KaImage& image) override;
    bool isAtEnd() override { return false; }
    KaSignal0Param& onFinished() override { return m_onFinished; }

    // IHDR fields of the last header read.
    int bitDepth() const { return m_bitDepth; }
    int colorType() const { return m_colorType; }
    int interlaceMethod() const { return m_interlace; }
    const KaPath& path() const { return m_path; }

    struct Callbacks;

private:
    KaPngImplementation(const KaPngImplementation&) = delete;
    KaPngImplementation& operator=(const KaPngImplementation&) = delete;

    bool openAndReadHeader();
    // The parts that run under libpng's recovery point: no C++ object with
    // a destructor lives in them.
    bool readHeaderGuarded();
    bool decodeGuarded(uint8_t* pixels, uint32_t pitch, uint32_t bufferWidth,
                       uint32_t bufferHeight);
    // Destroys the libpng structures, closes the file, forgets the header.
    void close();

    KaPath m_path;
    KaFile m_file;
    // The caller's stream, and the one being read (the file or the caller's).
    KaStream* m_stream;
    KaStream* m_input;
    uint32_t m_start;
    png_struct_def* m_png;
    png_info_def* m_info;
    uint32_t m_width;
    uint32_t m_height;
    int m_bitDepth;
    int m_colorType;
    int m_interlace;
    int m_compression;
    int m_filter;
    bool m_headerRead;
    KaSignal0Param m_onFinished;
};

class KaCountedPng : public KaPngImplementation, public KaReferencesCounter
{
};

class KaPng : public KaIVideoCodec
{
public:
    KaPng();
    // Copies share the implementation.
    KaPng(const KaPng& other);
    KaPng& operator=(const KaPng& other);
    ~KaPng() override;

    // True for the lower-cased extension "png".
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

    KaPngImplementation& implementation() { return *m_implementation; }

private:
    KaSmartPointer<KaCountedPng> m_implementation;
};
