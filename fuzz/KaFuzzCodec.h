#pragma once
// The road every caller of a picture codec takes: load from a stream, make
// the image the codec asks for, decode into it. For a codec that reads its
// input again at every decode (decodesAgain), a second decode must give the
// same picture.
#include <cstdlib>
#include <cstring>

#include "KaFuzz.h"
#include "codec/KaIVideoCodec.h"
#include "codec/KaImage.h"

namespace kafuzz {

inline void decodeStill(KaIVideoCodec& codec, const uint8_t* data, size_t size,
                        bool decodesAgain = false)
{
    KaStream stream;
    fill(stream, data, size);
    if (!codec.load(&stream) || codec.format() == KaImage::None)
        return;
    KaImage image;
    if (!image.create(codec.format(), codec.width(), codec.height()))
        return;
    if (!codec.update(0, image))
        return;
    // What was decoded is the picture announced.
    if (image.format() != codec.format() || image.width() != codec.width()
        || image.height() != codec.height() || !image.pixels())
        std::abort();
    KaImage again;
    if (decodesAgain && again.create(codec.format(), codec.width(), codec.height()) && codec.update(0, again)
        && std::memcmp(again.pixels(), image.pixels(), size_t(image.byteSize())) != 0)
        std::abort();
}

} // namespace kafuzz
