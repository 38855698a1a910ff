#pragma once
// KaTheoraWithAlpha: a transparent video kept as two Ogg Theora files, the
// colour video "x.ogv" and its companion "x.alpha.ogv", whose picture is the
// transparency. Each frame is decoded by both and merged into one RGBA
// image: colour from the first, alpha from the second (its luma when its
// comment declares full range, else the red channel of its picture).
//
// The companion must have the colour video's picture size, frame count and
// frame rate: a pair that does not match does not open.
#include <cstdint>

#include "KaTheora.h"

class KaTheoraWithAlpha : public KaIVideoCodec
{
public:
    KaTheoraWithAlpha();
    ~KaTheoraWithAlpha() override;

    // One stream cannot hold both videos: always false.
    bool load(KaStream* stream) override;
    bool loadFile(const KaPath& path) override { return open(path); }
    // Opens the colour video and its companion. False, with a log line, when
    // either cannot be loaded or the two do not match; both are closed then.
    bool open(const KaPath& path);
    // The same from two streams (package entries), which stay the caller's.
    bool loadStreams(KaStream* colourStream, KaStream* alphaStream);

    uint32_t width() override { return m_colourDecoder.width(); }
    uint32_t height() override { return m_colourDecoder.height(); }
    int frameCount() override { return m_colourDecoder.frameCount(); }
    int format() override;
    // Set on both decoders, read from the colour one.
    void setLeftBorder(int border) override;
    int leftBorder() override { return m_colourDecoder.leftBorder(); }
    void setRightBorder(int border) override;
    int rightBorder() override { return m_colourDecoder.rightBorder(); }
    void setBottomBorder(int border) override;
    int bottomBorder() override { return m_colourDecoder.bottomBorder(); }
    void setTopBorder(int border) override;
    int topBorder() override { return m_colourDecoder.topBorder(); }
    float frameRate() override { return m_colourDecoder.frameRate(); }
    // Decodes the frame of both videos into an RGBA image; true only when
    // both gave their frame. The image is named after the companion's frame.
    bool update(uint32_t frame, KaImage& image) override;
    // True when either video reached its end.
    bool isAtEnd() override;
    KaSignal0Param& onFinished() override { return m_colourDecoder.onFinished(); }
    // Colour keying means nothing here: the switches are ignored.
    void setColorKeyEnabled(bool) override {}
    void setColorKey(const KaColor&) override {}
    void setColorKeyTolerance(float) override {}

    // True for the lower-cased extension "ogv" when the companion exists.
    static bool matchExtension(const KaPath& path);
    // The companion of a path: its extension replaced by ".alpha.ogv"
    // (appended to a path without one).
    static KaPath alphaPath(const KaPath& path);

    KaTheora& colourDecoder() { return m_colourDecoder; }
    KaTheora& alphaDecoder() { return m_alphaDecoder; }

private:
    KaTheoraWithAlpha(const KaTheoraWithAlpha&) = delete;
    KaTheoraWithAlpha& operator=(const KaTheoraWithAlpha&) = delete;

    // The common end of open and loadStreams.
    bool checkPair(bool colourLoaded, bool alphaLoaded, const KaString& name);

    KaTheora m_colourDecoder;
    KaTheora m_alphaDecoder;
};
