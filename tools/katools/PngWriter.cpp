/*
 * Encodes 8-bit pixels with libpng's simplified API in two passes over the same input: the first
 * only measures the file, the second writes it into a buffer of that size.
 */
#include "katools/PngWriter.h"

#include <cstring>

#include <png.h>

namespace katools {

Bytes encodePng(uint32_t width, uint32_t height, const uint8_t* pixels, bool alpha)
{
    if (!pixels || width == 0 || height == 0)
        return Bytes();
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // A row stride of 0 tells libpng that rows are tightly packed, so a 10-pixel RGB row takes 30
    // bytes.
    if (!png_image_write_get_memory_size(image, size, 0, pixels, 0, nullptr))
        return Bytes();
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr)) {
        png_image_free(&image);
        return Bytes();
    }
    out.resize(size);
    return out;
}

} // namespace katools
