#pragma once
// Readers of textures already compressed for the graphics hardware (PVRTC 2
// and 4 bits per pixel, ETC1). The blocks go into the image unchanged, in
// formats 8 to 12, from its first byte and without any row handling.
//
// KaPvr: the legacy file, a PVR version 2 file inside a zlib wrapper (u32
// compressed size, u32 inflated size, zlib stream). Read whole at load; any
// number of updates copy from the inflated data.
// KaPVR3: a PVR version 3 file (52-byte header, metadata, pixel data).
// KaPVR3ZLib: a PVR version 3 file inside the engine's zlib block
// (KaZLibStream). Both reopen their input for every update.
#include <cstdint>

#include "KaImage.h"
#include "KaStillImageCodec.h"
#include "core/KaZLibStream.h"

class KaPvr : public KaStillImageCodec
{
public:
    KaPvr();
    ~KaPvr() override;

    // Size of the PVR version 2 header; the texture data follows it.
    static const uint32_t headerSize = 52;

    uint32_t width() override { return m_width; }
    uint32_t height() override { return m_height; }
    // 8 to 11 by pixel type and alpha; 14 for any other kind.
    int format() override { return m_format; }
    // Borders of a file flagged as having one (the setters are ignored).
    int leftBorder() override { return m_leftBorder; }
    int rightBorder() override { return m_rightBorder; }
    int bottomBorder() override { return m_bottomBorder; }
    int topBorder() override { return m_topBorder; }
    // Copies the texture data into the image (which must have this codec's
    // format and at least its size) and gives it the codec's borders. A file
    // of format 14 copies nothing and succeeds.
    bool update(uint32_t frame, KaImage& image) override;

    // Inflates the whole file. False (logged) when it is missing, cut short,
    // does not inflate, or its header or data does not fit in what inflated.
    bool LoadFromStream(KaStream* stream);
    bool LoadFromFile(const KaPath& path);

    // Bytes of texture data the header announces.
    uint64_t dataSize() const;

private:
    KaPvr(const KaPvr&) = delete;
    KaPvr& operator=(const KaPvr&) = delete;

    bool readHeader() override;
    // Frees the data; sizes, format and borders back to nothing.
    void clearHeader() override;

    uint32_t m_width;
    uint32_t m_height;
    int m_format;
    int m_leftBorder;
    int m_rightBorder;
    int m_bottomBorder;
    int m_topBorder;
    // The inflated PVR version 2 file.
    uint8_t* m_data;
    uint32_t m_dataLength;
};

class KaPVR3 : public KaBorderedStillImageCodec
{
public:
    KaPVR3();
    ~KaPVR3() override;

    static const uint32_t headerSize = 52;

    // True for the lower-cased extension "pvr".
    static bool matchExtension(const KaPath& path);

    uint32_t width() override { return m_width; }
    uint32_t height() override { return m_height; }
    // 8, 9, 10, 11 or 12.
    int format() override { return m_format; }
    // Reads the first image's blocks straight into the image, which must
    // have this codec's format and at least its size. The borders it was
    // given are not copied into the image.
    bool update(uint32_t frame, KaImage& image) override;

    // Reopens the input (or seeks the stream back) and reads the header;
    // true at once while this pass's header is read.
    using KaStillImageCodec::openAndReadHeader;

    // Bytes of pixel data of the first image.
    uint64_t dataSize() const;

private:
    KaPVR3(const KaPVR3&) = delete;
    KaPVR3& operator=(const KaPVR3&) = delete;

    // The zlib-wrapped reader drives an inner codec of this class.
    friend class KaPVR3ZLib;

    bool readHeader() override;
    void clearHeader() override;

    uint32_t m_width;
    uint32_t m_height;
    int m_format;
};

class KaPVR3ZLib : public KaStillImageCodec
{
public:
    KaPVR3ZLib();
    ~KaPVR3ZLib() override;

    // True for the lower-cased full extension of the file name "pvr.zlib".
    static bool matchExtension(const KaPath& path);

    // Everything the picture says comes from the inner reader.
    uint32_t width() override { return m_inner.width(); }
    uint32_t height() override { return m_inner.height(); }
    int frameCount() override { return m_inner.frameCount(); }
    int format() override { return m_inner.format(); }
    void setLeftBorder(int border) override { m_inner.setLeftBorder(border); }
    int leftBorder() override { return m_inner.leftBorder(); }
    void setRightBorder(int border) override { m_inner.setRightBorder(border); }
    int rightBorder() override { return m_inner.rightBorder(); }
    void setBottomBorder(int border) override { m_inner.setBottomBorder(border); }
    int bottomBorder() override { return m_inner.bottomBorder(); }
    void setTopBorder(int border) override { m_inner.setTopBorder(border); }
    int topBorder() override { return m_inner.topBorder(); }
    float frameRate() override { return m_inner.frameRate(); }
    bool isAtEnd() override { return m_inner.isAtEnd(); }
    KaSignal0Param& onFinished() override { return m_inner.onFinished(); }
    void setColorKeyEnabled(bool enabled) override { m_inner.setColorKeyEnabled(enabled); }
    void setColorKey(const KaColor& color) override { m_inner.setColorKey(color); }
    void setColorKeyTolerance(float tolerance) override { m_inner.setColorKeyTolerance(tolerance); }
    // Inflates the block again when needed and decodes through the inner
    // reader; the inflated bytes are dropped at the end.
    bool update(uint32_t frame, KaImage& image) override;

    // Reopens the input, inflates the block and reads the inner header.
    using KaStillImageCodec::openAndReadHeader;

private:
    KaPVR3ZLib(const KaPVR3ZLib&) = delete;
    KaPVR3ZLib& operator=(const KaPVR3ZLib&) = delete;

    bool readHeader() override;
    void clearHeader() override;
    // Ends the inner pass and drops the inflated bytes.
    void releaseDecoder() override;

    KaZLibStream m_zlib;
    KaPVR3 m_inner;
};
