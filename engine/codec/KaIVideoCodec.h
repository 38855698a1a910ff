#pragma once
// KaIVideoCodec: the one interface of every still-image, image-sequence and
// video decoder, so that a picture is a one-frame video to its users.
//
// Calling order: create (or construct) -> loadFile(path) or load(stream) ->
// on success format, width, height -> the caller makes the image with
// KaImage::create -> update(frame, image) -> delete. A caller that gets false
// from load/loadFile must not call update. load(stream) keeps the pointer,
// never the ownership.
//
// The factory knows the codec kinds by slot (KaCodecKind) rather than by
// class, so that each codec joins it where it is built: the still-image
// codecs of this folder are found at build time by KaIVideoCodec.cpp, the
// video codecs (built on top of this library) register themselves at start
// with registerCodec<T>. A kind that is not built yet is never chosen.
#include <cstdint>
#include <type_traits>
#include <utility>

#include "KaColor.h"
#include "KaPath.h"
#include "KaSignal.h"
#include "KaStream.h"

class KaImage;
class KaIVideoCodec;

// Codec kinds. The first ten are the factory's tests, in the order it runs
// them; the last two are built only by KaImage::load.
enum class KaCodecKind : int {
    PVR3ZLib = 0,     // full extension "pvr.zlib"
    PVR3,             // "pvr"
    TheoraWithAlpha,  // "ogv" with a companion ".alpha.ogv"
    VideoWithAlpha,   // any file with a companion ".alpha.<extension>"
    Png,              // "png"
    Jpeg,             // "jpg", "jpeg"
    ImagesSequence,   // "anim" folders
    Theora,           // "ogv"
    Bmp,              // "bmp"
    Tga,              // "tga"
    JpegZLib,         // zlib-wrapped JPEG (KaImage::load only)
    Pvr,              // legacy zlib-wrapped PVR (KaImage::load only)
    Count
};

// How the factory tests and builds one kind. Either pointer may be null: a
// kind without a test is never chosen by the factory.
struct KaCodecEntry {
    bool (*matchExtension)(const KaPath& path);
    KaIVideoCodec* (*make)();
};

class KaIVideoCodec
{
public:
    virtual ~KaIVideoCodec();

    virtual bool load(KaStream* stream) = 0;
    virtual bool loadFile(const KaPath& path) = 0;
    virtual uint32_t width() = 0;
    virtual uint32_t height() = 0;
    virtual int frameCount();
    // KaImage format that update writes.
    virtual int format() = 0;
    // Margins (pixels) a texture of the decoded picture must not show. The
    // base ignores the setters and answers 0.
    virtual void setLeftBorder(int border);
    virtual int leftBorder();
    virtual void setRightBorder(int border);
    virtual int rightBorder();
    virtual void setBottomBorder(int border);
    virtual int bottomBorder();
    virtual void setTopBorder(int border);
    virtual int topBorder();
    virtual float frameRate();
    virtual bool update(uint32_t frame, KaImage& image) = 0;
    virtual bool isAtEnd() = 0;
    virtual KaSignal0Param& onFinished() = 0;
    // Colour keying belongs to the video codecs; the base ignores it.
    virtual void setColorKeyEnabled(bool enabled);
    virtual void setColorKey(const KaColor& color);
    virtual void setColorKeyTolerance(float tolerance);

    // The factory: a new codec (nothing loaded) of the first kind, in
    // KaCodecKind order, whose test accepts the path; null when none does.
    // Opens nothing. The caller owns the result.
    static KaIVideoCodec* create(const KaPath& path);

    // A new codec of that kind, or null when the kind is not built.
    static KaIVideoCodec* createCodec(KaCodecKind kind);
    // The entry of a kind (both pointers null when not built).
    static KaCodecEntry codecEntry(KaCodecKind kind);
    // Replaces the entry of a kind; returns the previous one.
    static KaCodecEntry setCodecEntry(KaCodecKind kind, const KaCodecEntry& entry);

    // Registers T (default-constructible KaIVideoCodec) for the kind, with
    // T::matchExtension as its test when T has one.
    template <class T>
    static KaCodecEntry registerCodec(KaCodecKind kind)
    {
        return setCodecEntry(kind, entryFor<T>());
    }

    template <class T>
    static KaCodecEntry entryFor()
    {
        static_assert(std::is_base_of<KaIVideoCodec, T>::value, "codecs implement KaIVideoCodec");
        KaCodecEntry entry;
        entry.matchExtension = matchFunction<T>(0);
        entry.make = &makeCodec<T>;
        return entry;
    }

    // Lower-cased text after the last "." / after the first ".".
    static KaString lowerExtension(const KaPath& path);
    static KaString lowerFullExtension(const KaPath& path);

private:
    template <class T>
    static KaIVideoCodec* makeCodec() { return new T(); }

    template <class T>
    static bool callMatch(const KaPath& path) { return T::matchExtension(path); }

    template <class T>
    static auto matchFunction(int) -> decltype(T::matchExtension(std::declval<const KaPath&>()),
                                               (bool (*)(const KaPath&))nullptr)
    {
        return &callMatch<T>;
    }
    template <class T>
    static bool (*matchFunction(long))(const KaPath&) { return nullptr; }
};
