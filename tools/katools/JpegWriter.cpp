/*
 * Compresses packed RGB rows into a JPEG held in memory, through libjpeg; the flat-colour variant
 * fills a pixel buffer and uses the same encoder. libjpeg reports fatal errors through a callback
 * that must not return, so the callback jumps back into the encoder, which then gives empty bytes.
 */
#include "katools/JpegWriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace katools {

namespace {

struct ErrorManager
{
    // Has to stay the first member: libjpeg hands back a pointer to it alone, and onError casts
    // that to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf recovery;
};

void onError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->recovery, 1);
}

void silent(j_common_ptr, int)
{
}

} // namespace

Bytes encodeJpeg(uint32_t width, uint32_t height, const uint8_t* rgb, int quality)
{
    if (!rgb || width == 0 || height == 0)
        return Bytes();
    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = silent;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Only the libjpeg objects live across the jump.
    if (setjmp(errors.recovery)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return Bytes();
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Widened before multiplying, so the offset is not computed in 32 bits. libjpeg advances
        // next_scanline itself.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(info.next_scanline) * width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Pointer and size are final only after jpeg_finish_compress.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes solidJpeg(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b, int quality)
{
    Bytes pixels(size_t(width) * height * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
    }
    return encodeJpeg(width, height, pixels.data(), quality);
}

} // namespace katools
