#pragma once
// KaImagesSequence: a folder of numbered still images played as a video. The
// folder's name has the extension "anim"; each file name starts with its
// frame number, and the first image's name may carry the frame rate after a
// dash ("0-24.png": 24 frames per second). One still-image codec, made by the
// factory for the first image, is reloaded on the file of each frame asked.
//
// Every frame must have the first image's size and format: the caller's image
// is made for those, and a frame that differs is refused.
#include <climits>
#include <cstdint>

#include "foundation/KaArray.h"
#include "core/KaDirectory.h"
#include "KaIVideoCodec.h"

class KaImagesSequence : public KaIVideoCodec
{
public:
    // Frame rate until a first image's name gives one.
    static constexpr float defaultFrameRate = 25.0f;
    // Frame number of a name that does not start with one, in the search of
    // the first image.
    static const int noFrameNumber = 65535;

    KaImagesSequence();
    ~KaImagesSequence() override;

    // True for the lower-cased extension "anim".
    static bool matchExtension(const KaPath& path);

    // A sequence is a folder, not a stream: always false.
    bool load(KaStream* stream) override;
    // KaImagesSequence::load.
    bool loadFile(const KaPath& path) override;
    // Lists the folder, keeps the files KaImage::isExtensionSupported takes,
    // finds the first image (frame 0, else the smallest number) and opens it.
    // False when there is no image, no codec for the first one, or it does
    // not open.
    bool load(const KaPath& folder);

    uint32_t width() override { return m_width; }
    uint32_t height() override { return m_height; }
    // Largest frame number in the names, plus one.
    int frameCount() override { return m_lastFrame < INT_MAX ? m_lastFrame + 1 : INT_MAX; }
    int format() override { return m_format; }
    float frameRate() override { return m_frameRate; }
    // Decodes the file whose number is the frame into the image. A frame
    // beyond the last one sets the end flag; a missing number, a file that
    // does not decode, or one of another size or format than the first
    // image fails.
    bool update(uint32_t frame, KaImage& image) override;
    bool isAtEnd() override { return m_ended; }
    KaSignal0Param& onFinished() override { return m_onFinished; }

    // The image files of the folder, in listing order.
    const KaFileList& files() const { return m_files; }
    const KaPath& folder() const { return m_folder; }

private:
    KaImagesSequence(const KaImagesSequence&) = delete;
    KaImagesSequence& operator=(const KaImagesSequence&) = delete;

    struct Frame
    {
        Frame() : number(0), numbered(false) {}
        KaPath fullPath;
        KaPath name;
        int number;
        bool numbered;
    };

    // Everything but the frame rate back to nothing; the codec is deleted.
    void reset();

    KaFileList m_files;
    // The same entries with their frame numbers, for indexed searches.
    KaArray<Frame> m_frames;
    int m_currentIndex;
    int m_lastFrame;
    bool m_loaded;
    bool m_ended;
    int m_format;
    uint32_t m_width;
    uint32_t m_height;
    float m_frameRate;
    KaPath m_folder;
    KaSignal0Param m_onFinished;
    KaIVideoCodec* m_codec;
};
