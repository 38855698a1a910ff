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
// Which decoder reads a file is chosen here, for two kinds of caller each
// with its own rule: create (files on disk) and createForImage
// (KaImage::load). KaIVideoCodec.cpp holds their tables side by side.
#include <cstdint>

#include "foundation/KaColor.h"
#include "foundation/KaPath.h"
#include "foundation/KaSignal.h"
#include "foundation/KaStream.h"

class KaImage;
class KaIVideoCodec;

// One line of a choice by path: the codec's test of a path and its
// constructor.
struct KaCodecEntry
{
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

    // Lower-cased text after the last "." / after the first ".".
    static KaString lowerExtension(const KaPath& path);
    static KaString lowerFullExtension(const KaPath& path);

};
