#pragma once
// KaStillImageCodec: what the one-picture codecs share. A picture is a video
// of one frame with no rate whose onFinished never fires; the codec keeps its
// input: a file it opened itself, or the caller's stream and where that
// stream stood at load. Subclasses only read the header and decode.
//
// KaStillImageHandle<T>: a codec that forwards every call to a counted
// implementation T (a KaIVideoCodec and a KaReferencesCounter), so that
// copies of the handle share one decoder.
#include <cstdint>

#include "core/KaFile.h"
#include "KaIVideoCodec.h"
#include "foundation/KaSmartPointer.h"

class KaStillImageCodec : public KaIVideoCodec
{
public:
    ~KaStillImageCodec() override;

    // Takes the input and reads its header. A read-once codec reads on from
    // where the input stands; a reopening codec keeps the stream and where
    // it stood (or the path) and runs the header step.
    bool load(KaStream* stream) override;
    bool loadFile(const KaPath& path) override;
    int frameCount() override { return 1; }
    float frameRate() override { return 0.0f; }
    bool isAtEnd() override { return m_atEnd; }
    KaSignal0Param& onFinished() override { return m_onFinished; }

    // The file given to loadFile; empty after a load from a stream.
    const KaPath& path() const { return m_path; }

    // Opens the file for reading; when it cannot, logs
    // "[<className>::<method>] Le fichier : <path> n'existe pas.".
    static bool openFile(KaFile& file, const KaPath& path, const char* className,
                         const char* method);

protected:
    enum InputMode {
        // Header and data are read once, from the input of the last load.
        ReadOnce,
        // Each decode reopens the file, or seeks the stream back to where it
        // stood at load, and reads the header again.
        Reopen
    };

    // className names the codec in its log lines; atEnd is what isAtEnd
    // answers; fileMethod names the method in the line of a missing file
    // (the header step of a Reopen codec).
    KaStillImageCodec(const char* className, bool atEnd, InputMode mode,
                      const char* fileMethod = "loadFile");

    // What a codec supplies: reading and checking the header from input()
    // (false, logged, when it is broken), forgetting the header fields, and
    // freeing the library state of a pass.
    virtual bool readHeader() = 0;
    virtual void clearHeader() {}
    virtual void releaseDecoder() {}

    // Reopen codecs: the header step (true at once while the header of this
    // pass is read), and the end of a decode, after which the next update
    // reads the input again.
    bool openAndReadHeader();
    void endPass();

    // The stream being read (the file or the caller's), null without one.
    KaStream* input() const { return m_input; }
    // Where the caller's stream stood at load.
    uint32_t startPosition() const { return m_start; }
    // Closes the file and forgets the input (a codec that holds all it needs).
    void closeInput();
    // Reads a zlib-wrapped block (compressed size, declared size, data)
    // from the input into *data (to free with std::free) and closes the
    // input. Memory follows the bytes really read and inflated, never the
    // sizes claimed. False, logged as "<logTag>: read error" or
    // "<logTag>: uncompress error", with nothing held.
    bool readZLibBlock(const char* logTag, uint8_t** data, uint32_t* length);

    // Whether the image was made for a picture of that format and size (its
    // format, a block, a buffer at least that large, no empty side); logs
    // "[<className>::update] The image does not fit the picture ..." when not.
    bool imageFits(KaImage& image, int format, uint32_t width, uint32_t height) const;

private:
    KaStillImageCodec(const KaStillImageCodec&) = delete;
    KaStillImageCodec& operator=(const KaStillImageCodec&) = delete;

    bool reopenInput();

    const char* m_className;
    const char* m_fileMethod;
    InputMode m_mode;
    KaPath m_path;
    KaFile m_file;
    // The caller's stream, and the one being read.
    KaStream* m_stream;
    KaStream* m_input;
    uint32_t m_start;
    bool m_headerRead;
    KaSignal0Param m_onFinished;
    bool m_atEnd;
};

// A still-image codec that keeps the borders it is given until its header
// step forgets them (clearBorders); copyBordersTo hands them to an image.
class KaBorderedStillImageCodec : public KaStillImageCodec
{
public:
    void setLeftBorder(int border) override { m_leftBorder = border; }
    int leftBorder() override { return m_leftBorder; }
    void setRightBorder(int border) override { m_rightBorder = border; }
    int rightBorder() override { return m_rightBorder; }
    void setBottomBorder(int border) override { m_bottomBorder = border; }
    int bottomBorder() override { return m_bottomBorder; }
    void setTopBorder(int border) override { m_topBorder = border; }
    int topBorder() override { return m_topBorder; }

protected:
    using KaStillImageCodec::KaStillImageCodec;

    void clearBorders() { m_leftBorder = m_rightBorder = m_bottomBorder = m_topBorder = 0; }
    void copyBordersTo(KaImage& image) const;

private:
    int m_leftBorder = 0;
    int m_rightBorder = 0;
    int m_bottomBorder = 0;
    int m_topBorder = 0;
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
