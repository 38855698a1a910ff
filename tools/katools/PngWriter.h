#pragma once
// PNG files from RGB or RGBA pixels, through libpng.
#include "katools/ByteWriter.h"

namespace katools {

// pixels: width x height pixels of four bytes (RGBA) when alpha is set, else
// three (RGB), top row first. Empty when the picture cannot be encoded.
Bytes encodePng(uint32_t width, uint32_t height, const uint8_t* pixels, bool alpha);

} // namespace katools
