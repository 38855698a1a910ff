#pragma once
// KaStillImageCodec: what the one-picture codecs share. A picture is a video
// of one frame with no rate whose onFinished never fires; the codec keeps its
// input: a file it opened itself, or the caller's stream and where that
// stream stood at load.
//
// KaStillImageHandle<T>: a codec that forwards every call to a counted
// implementation T (a KaIVideoCodec and a KaReferencesCounter), so that
// copies of the handle share one decoder.
#include <cstdint>

#include "KaFile.h"
#include "KaIVideoCodec.h"
#include "KaSmartPointer.h"

class KaStillImageCodec : public KaIVideoCodec
{
public:
    ~KaStillImageCodec() override;

    // Codecs that read their input once: forget the last picture (reset),
    // take the input, then read its header (readHeader). The codecs that
    // reopen their input for each decode override both.
    bool load(KaStream* stream) override;
    bool loadFile(const KaPath& path) override;
    int frameCount() override { return 1; }
    float frameRate() override { return 0.0f; }
    bool isAtEnd() override { return m_atEnd; }
    KaSignal0Param& onFinished() override { return m_onFinished; }

    // Opens the file for reading; when it cannot, logs
    // "[<className>::<method>] Le fichier : <path> n'existe pas.".
    static bool openFile(KaFile& file, const KaPath& path, const char* className,
                         const char* method);

protected:
    // className names the codec in its log lines; atEnd is what isAtEnd
    // answers.
    KaStillImageCodec(const char* className, bool atEnd);

    // The steps of load and loadFile.
    virtual void reset() {}
    virtual bool readHeader() { return false; }

    // Codecs that read their input once, from where it stood at load.
    // The input becomes the file (from its start), logged by "loadFile".
    bool startFile(const KaPath& path);
    // The input becomes the caller's stream from where it stands; a null
    // one is logged by "load".
    bool startStream(KaStream* stream);

    // Codecs that reopen their input for each header step: the caller's
    // stream and where it stands now are kept; reopenInput then opens the
    // file when there is a path, else seeks the kept stream back. False
    // (logged by the method named) when there is neither or the file is
    // missing.
    void keepStream(KaStream* stream);
    bool reopenInput(const KaPath& path, const char* method);
    // Closes the file and forgets the input (the kept stream stays).
    void closeInput();

    // Whether the image was made for a picture of that format and size (its
    // format, a block, a buffer at least that large); logs
    // "[<className>::update] The image is not made for ..." when not.
    bool imageFits(KaImage& image, int format, uint32_t width, uint32_t height) const;

    const char* m_className;
    KaFile m_file;
    // The caller's stream, and the one being read (the file or the caller's).
    KaStream* m_stream;
    KaStream* m_input;
    uint32_t m_start;

private:
    KaStillImageCodec(const KaStillImageCodec&) = delete;
    KaStillImageCodec& operator=(const KaStillImageCodec&) = delete;

    KaSignal0Param m_onFinished;
    bool m_atEnd;
};

template <class T>
class KaStillImageHandle : public KaIVideoCodec
{
public:
    KaStillImageHandle() : m_implementation(new T()) {}
    // Copies (construction and assignment) share the implementation.

    bool load(KaStream* stream) override { return m_implementation->load(stream); }
    bool loadFile(const KaPath& path) override { return m_implementation->loadFile(path); }
    uint32_t width() override { return m_implementation->width(); }
    uint32_t height() override { return m_implementation->height(); }
    int frameCount() override { return m_implementation->frameCount(); }
    int format() override { return m_implementation->format(); }
    void setLeftBorder(int border) override { m_implementation->setLeftBorder(border); }
    int leftBorder() override { return m_implementation->leftBorder(); }
    void setRightBorder(int border) override { m_implementation->setRightBorder(border); }
    int rightBorder() override { return m_implementation->rightBorder(); }
    void setBottomBorder(int border) override { m_implementation->setBottomBorder(border); }
    int bottomBorder() override { return m_implementation->bottomBorder(); }
    void setTopBorder(int border) override { m_implementation->setTopBorder(border); }
    int topBorder() override { return m_implementation->topBorder(); }
    float frameRate() override { return m_implementation->frameRate(); }
    bool update(uint32_t frame, KaImage& image) override
    {
        return m_implementation->update(frame, image);
    }
    bool isAtEnd() override { return m_implementation->isAtEnd(); }
    KaSignal0Param& onFinished() override { return m_implementation->onFinished(); }
    void setColorKeyEnabled(bool enabled) override { m_implementation->setColorKeyEnabled(enabled); }
    void setColorKey(const KaColor& color) override { m_implementation->setColorKey(color); }
    void setColorKeyTolerance(float tolerance) override
    {
        m_implementation->setColorKeyTolerance(tolerance);
    }

    T& implementation() { return *m_implementation; }

private:
    KaSmartPointer<T> m_implementation;
};
