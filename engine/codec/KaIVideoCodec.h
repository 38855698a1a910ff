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
// Which decoder reads a file is chosen here, for three kinds of caller each
// with its own rule: create (files on disk), createForImage (KaImage::load)
// and createForPackageEntry (media stored in a package). KaIVideoCodec.cpp
// holds their tables side by side.
#include <cstdint>

#include "foundation/KaColor.h"
#include "foundation/KaPath.h"
#include "foundation/KaSignal.h"
#include "foundation/KaStream.h"

class KaImage;
class KaIVideoCodec;
class KaPackage;

// One line of a choice by path: the codec's test of a path and its
// constructor.
struct KaCodecEntry
{
    bool (*matchExtension)(const KaPath& path);
    KaIVideoCodec* (*make)();
};

// One line of the choice for a package entry. It takes the names whose text
// after the first "." is its extension, exactly as stored; a line whose
// codec reads a second (alpha) entry takes the name only when the package
// holds that entry.
struct KaPackageCodecEntry
{
    const char* fullExtension;
    KaIVideoCodec* (*make)();
    // The entries the codec reads for the name: the colour (or only) one,
    // then the alpha one, left empty for a codec of one stream.
    void (*entryNames)(const KaPath& name, KaPath& first, KaPath& second);
    // Loads the codec from those entries once opened, in the same order
    // (second null for one stream). The streams stay the caller's.
    bool (*loadStreams)(KaIVideoCodec& codec, KaStream* first, KaStream* second);
};

// What createForPackageEntry chose.
struct KaPackageMedium
{
    // A new codec, nothing loaded, owned by the caller; null when no line
    // takes the name.
    KaIVideoCodec* codec = nullptr;
    // The entries to open, entryCount of them (1 or 2; 0 without a codec).
    KaPath entries[2];
    unsigned int entryCount = 0;
    // The line that chose the codec.
    const KaPackageCodecEntry* line = nullptr;

    // Loads the codec from the opened entries, in the order of 'entries'.
    // False without a codec.
    bool load(KaStream* first, KaStream* second) const;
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

    // The factory: a new codec (nothing loaded) of the first line of its
    // table whose test accepts the path; null when none does. Opens
    // nothing. The caller owns the result.
    static KaIVideoCodec* create(const KaPath& path);
    // That table, in the order of its tests.
    static const KaCodecEntry* factoryTable(unsigned int& count);

    // The still-image decoder KaImage::load reads a picture file with, in
    // the same way as create; null for a kind it does not read.
    static KaIVideoCodec* createForImage(const KaPath& path);
    // Whether createForImage has a decoder for the path (makes none).
    static bool hasImageCodec(const KaPath& path);
    static const KaCodecEntry* imageTable(unsigned int& count);

    // The decoder of a medium stored in the package under 'name' and the
    // entries it reads (see KaPackageMedium); the package is only asked
    // which entries it holds. Nothing is opened or logged.
    static KaPackageMedium createForPackageEntry(const KaPackage& package, const KaPath& name);
    static const KaPackageCodecEntry* packageTable(unsigned int& count);

    // Lower-cased text after the last "." / after the first ".".
    static KaString lowerExtension(const KaPath& path);
    static KaString lowerFullExtension(const KaPath& path);

};
