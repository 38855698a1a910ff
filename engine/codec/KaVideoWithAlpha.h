#pragma once
// KaVideoWithAlpha: a transparent picture or animation kept as two files of
// any decodable kind. A request for "name.ext" is served by "name.rgb.ext"
// (the colour, RGB) and "name.alpha.ext" (the alpha, RGB whose red channel
// is taken, or 8-bit grey), each decoded by the codec the factory picks for
// it into an image of its own and merged into the caller's RGBA image.
#include <cstdint>

#include "KaImage.h"
#include "foundation/KaIntrusivePtr.h"
#include "KaIVideoCodec.h"

class KaVideoWithAlpha : public KaIVideoCodec
{
public:
    KaVideoWithAlpha();
    ~KaVideoWithAlpha() override;

    // One stream cannot hold both files: always false.
    bool load(KaStream* stream) override;
    // Loads "name.rgb.ext" and "name.alpha.ext" for the path "name.ext".
    // False, with a log line, when a file has no codec or cannot be loaded,
    // or when the two differ in kind, size, frame count or frame rate.
    bool loadFile(const KaPath& path) override;
    // Two JPEG streams (package entries), which stay the caller's.
    bool loadStreams(KaStream* colourStream, KaStream* alphaStream);
    // Deletes both codecs and images; empty again.
    void close();

    uint32_t width() override;
    uint32_t height() override;
    int frameCount() override;
    int format() override;
    // Set on both codecs, read from the colour one.
    void setLeftBorder(int border) override;
    int leftBorder() override;
    void setRightBorder(int border) override;
    int rightBorder() override;
    void setBottomBorder(int border) override;
    int bottomBorder() override;
    void setTopBorder(int border) override;
    int topBorder() override;
    float frameRate() override;
    // Decodes the frame of both files and merges them into the image, which
    // must be RGBA with the files' width and height (its buffer may be
    // larger: columns and rows beyond repeat the picture's last ones). Every
    // merged image is named after the path given to loadFile.
    bool update(uint32_t frame, KaImage& image) override;
    // True when either codec reports its end (and while nothing is loaded).
    bool isAtEnd() override;
    KaSignal0Param& onFinished() override;
    // Colour keying means nothing here: the switches are ignored.
    void setColorKeyEnabled(bool) override {}
    void setColorKey(const KaColor&) override {}
    void setColorKeyTolerance(float) override {}

    // True when the alpha file of the path exists, whatever the extension.
    static bool matchExtension(const KaPath& path);
    // "name.alpha.ext" and "name.rgb.ext" for "name.ext".
    static KaPath alphaPath(const KaPath& path);
    static KaPath rgbPath(const KaPath& path);

    KaIVideoCodec* colourCodec() const { return m_colourCodec; }
    KaIVideoCodec* alphaCodec() const { return m_alphaCodec; }

private:
    KaVideoWithAlpha(const KaVideoWithAlpha&) = delete;
    KaVideoWithAlpha& operator=(const KaVideoWithAlpha&) = delete;

    // The checks of a load and the images; file is null for streams.
    bool checkAndPrepare(const char* file);
    static KaPath companionPath(const KaPath& path, const char* kind);

    KaIVideoCodec* m_colourCodec;
    KaIVideoCodec* m_alphaCodec;
    KaIntrusivePtr<KaImage> m_colourImage;
    KaIntrusivePtr<KaImage> m_alphaImage;
    KaPath m_path;
    // Answered by onFinished while no colour codec exists.
    KaSignal0Param m_idleFinished;
};
