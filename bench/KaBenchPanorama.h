#pragma once
// What the panorama benchmarks share: photograph-like pictures to encode,
// the six views that bring each cube face into sight once, and the
// reference they are measured against, the bare libjpeg decode and
// glTexImage2D upload of JPEG files.
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <jpeglib.h>

#include "foundation/KaQuaternion.h"

namespace kabench {

typedef std::vector<uint8_t> Bytes;

// A smooth picture with some grain, so that decoding has the work of a
// photograph.
inline Bytes photoPixels(uint32_t side, uint32_t seed)
{
    Bytes rgb(size_t(side) * side * 3);
    size_t i = 0;
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t grain = (seed >> 24) & 15;
            rgb[i++] = uint8_t(x * 255 / side / 2 + grain * 4);
            rgb[i++] = uint8_t(y * 255 / side / 2 + grain * 3);
            rgb[i++] = uint8_t(((x / 8) ^ (y / 8)) & 0x7F);
        }
    return rgb;
}

// The views of the six faces: turns about y, then about x.
inline std::vector<KaQuaternion> sixViews()
{
    std::vector<KaQuaternion> views;
    const float s = std::sin(3.1415927f / 4.0f);
    views.push_back(KaQuaternion());
    views.push_back(KaQuaternion(0.0f, s, 0.0f, s));
    views.push_back(KaQuaternion(0.0f, 1.0f, 0.0f, 0.0f));
    views.push_back(KaQuaternion(0.0f, -s, 0.0f, s));
    views.push_back(KaQuaternion(s, 0.0f, 0.0f, s));
    views.push_back(KaQuaternion(-s, 0.0f, 0.0f, s));
    return views;
}

struct JpegError
{
    jpeg_error_mgr base;
    std::jmp_buf recovery;
};

inline void onJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->recovery, 1);
}

inline bool readWholeFile(const std::string& path, Bytes& out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    out.resize(size_t(size > 0 ? size : 0));
    const bool ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    std::fclose(f);
    return ok;
}

inline bool decodeJpeg(const Bytes& file, Bytes& rgb, uint32_t& width, uint32_t& height)
{
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = onJpegError;
    if (setjmp(error.recovery)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), (unsigned long)file.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    width = info.output_width;
    height = info.output_height;
    rgb.resize(size_t(width) * height * 3);
    while (info.output_scanline < height) {
        JSAMPROW row = rgb.data() + size_t(info.output_scanline) * width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// The reference: the files read, decoded and uploaded, the GL work
// finished, the textures deleted.
inline bool decodeAndUpload(const std::vector<std::string>& files)
{
    std::vector<GLuint> names(files.size());
    glGenTextures(GLsizei(names.size()), names.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    Bytes file;
    Bytes rgb;
    for (size_t i = 0; i < files.size(); ++i) {
        uint32_t width = 0;
        uint32_t height = 0;
        if (!readWholeFile(files[i], file) || !decodeJpeg(file, rgb, width, height))
            return false;
        glBindTexture(GL_TEXTURE_2D, names[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, GLsizei(width), GLsizei(height), 0, GL_RGB, GL_UNSIGNED_BYTE,
                     rgb.data());
    }
    glFinish();
    glDeleteTextures(GLsizei(names.size()), names.data());
    return true;
}

} // namespace kabench
