#pragma once
// KaTheora: Ogg Theora video ("ogv") with frame-exact random access. update
// decodes the requested frame number into the caller's image: forward from
// where the decoder stands when the frame is at most 19 frames ahead, else
// after a bisection of the file on the pages' granule positions. Only the
// file's Theora stream is read; pages of other streams are passed over.
//
// The picture goes to the image's first rows and columns, top row first, in
// the image's format: RGB (5), RGBA (6; alpha 0, or only the alpha byte for a
// decoder that supplies the alpha of a colour video) or grey (13). Rows and
// columns of the buffer beyond the picture repeat its last row and column.
// Each decoded frame names the image "<path>-<frame, 4 digits>.tt".
//
// Every byte of the file is outside input: a broken file gives false results
// and log lines, never a read or write outside a buffer.
#include <cstdint>

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include "core/KaFile.h"
#include "KaIVideoCodec.h"
#include "KaTheoraPicture.h"

class KaTheora : public KaIVideoCodec
{
public:
    KaTheora();
    ~KaTheora() override;

    // Reads the headers, makes the decoder and finds the frame count from
    // the last pages of the stream. The stream stays the caller's. A stream
    // whose frame count cannot be found still loads, with 0 frames.
    bool load(KaStream* stream) override;
    bool loadFile(const KaPath& path) override { return open(path); }
    // Opens the file and loads it; the path names the frames.
    bool open(const KaPath& path);
    // Closes the decoder and the file; the codec is empty again.
    void close();

    // The picture's size.
    uint32_t width() override;
    uint32_t height() override;
    int frameCount() override;
    // 5, or 6 while colour keying is switched on.
    int format() override { return m_format; }
    void setLeftBorder(int border) override { m_leftBorder = border; }
    int leftBorder() override { return m_leftBorder; }
    void setRightBorder(int border) override { m_rightBorder = border; }
    int rightBorder() override { return m_rightBorder; }
    void setBottomBorder(int border) override { m_bottomBorder = border; }
    int bottomBorder() override { return m_bottomBorder; }
    void setTopBorder(int border) override { m_topBorder = border; }
    int topBorder() override { return m_topBorder; }
    float frameRate() override;
    bool update(uint32_t frame, KaImage& image) override { return Update(frame, image); }
    // Decodes frame number 'frame' into the image, which must be of format
    // 5, 6 or 13 with a buffer at least as large as the picture.
    bool Update(uint32_t frame, KaImage& image);
    bool isAtEnd() override { return m_ended; }
    // Never emitted by the codec itself.
    KaSignal0Param& onFinished() override { return m_onFinished; }
    void setColorKeyEnabled(bool enabled) override;
    void setColorKey(const KaColor& color) override { m_colorKey = color; }
    void setColorKeyTolerance(float tolerance) override { m_colorKeyTolerance = tolerance; }

    // True for the lower-cased extension "ogv".
    static bool matchExtension(const KaPath& path);

    // A decoder of the alpha companion of a colour video writes only the
    // alpha byte of RGBA images.
    void setAlphaSource(bool alphaSource) { m_alphaSource = alphaSource; }
    bool alphaSource() const { return m_alphaSource; }

    // Frames in the stream, from the last page's granule position.
    uint64_t totalFrames() const { return m_frameCount; }
    // Number of the next frame the decoder produces.
    uint32_t currentFrame() const { return m_currentFrame; }
    bool waitingForKeyframe() const { return m_waitingForKeyframe; }
    // The stream's comment declares full-range luma.
    bool fullRange() const { return m_fullRange; }
    const KaPath& path() const { return m_path; }
    // The header's frame rate as a fraction, and its chroma layout.
    uint32_t frameRateNumerator() const { return m_info.fps_numerator; }
    uint32_t frameRateDenominator() const { return m_info.fps_denominator; }
    th_pixel_fmt pixelFormat() const { return m_info.pixel_fmt; }

    // Largest frame area the decoder is allowed to allocate for.
    static constexpr uint64_t maxFramePixels = kaTheoraMaxFramePixels;

private:
    KaTheora(const KaTheora&) = delete;
    KaTheora& operator=(const KaTheora&) = delete;

    // Releases the Ogg states, the headers and the decoder (not the file).
    void releaseDecoding();
    bool readHeaders();
    // Whether the stream declares a picture the decoder can take.
    bool checkPicture();
    bool findFrameCount();
    void seek(uint32_t frame);
    int readStream(uint32_t byteCount);
    bool readPage();
    bool readPacket(ogg_packet& packet);
    bool peakPacket(ogg_packet& packet);
    bool imageFits(const KaImage& image) const;
    void extractFrame(KaImage& image);
    void logHeaderError(int result) const;

    bool m_ended;
    uint32_t m_currentFrame;
    KaFile m_file;
    KaStream* m_stream;
    ogg_sync_state m_sync;
    ogg_page m_page;
    ogg_stream_state m_streamState;
    bool m_streamStateReady;
    ogg_packet m_packet;
    th_info m_info;
    th_comment m_comment;
    th_setup_info* m_setup;
    th_dec_ctx* m_decoder;
    int m_bytesLastRead;
    uint32_t m_dataStart;
    bool m_waitingForKeyframe;
    // The decoder holds a picture decoded since the last seek: a repeated
    // frame shows that picture.
    bool m_hasPicture;
    KaPath m_path;
    int m_format;
    uint64_t m_frameCount;
    KaSignal0Param m_onFinished;
    bool m_colorKeyEnabled;
    KaColor m_colorKey;
    float m_colorKeyTolerance;
    int32_t m_leftBorder;
    int32_t m_rightBorder;
    int32_t m_bottomBorder;
    int32_t m_topBorder;
    bool m_fullRange;
    bool m_alphaSource;
};
