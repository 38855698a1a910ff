#pragma once
// Baseline JPEG files from RGB pixels, through libjpeg.
#include "katools/ByteWriter.h"

namespace katools {

// rgb: width x height pixels of three bytes, top row first. Empty when the
// picture cannot be encoded.
Bytes encodeJpeg(uint32_t width, uint32_t height, const uint8_t* rgb, int quality = 95);
// One flat colour.
Bytes solidJpeg(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b, int quality = 95);

} // namespace katools
