#pragma once
// Builders of the files the engine reads, made byte by byte or with the
// libraries that write them (zlib, libpng, libjpeg). Shared by the tests
// and the fuzz targets' seeds, so they use no test framework: a builder
// that fails gives empty bytes.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace katest {

typedef std::vector<uint8_t> Bytes;

inline void putU16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

inline void putU32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// Overwrites four bytes at 'at' (which must be in the bytes).
inline void setU32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// ------------------------------------------------------------ zlib blocks

// The zlib stream of the bytes (empty when zlib fails).
inline Bytes deflate(const Bytes& plain, int level = Z_DEFAULT_COMPRESSION)
{
    uLongf room = compressBound(uLong(plain.size()));
    Bytes out(room);
    if (compress2(out.data(), &room, plain.data(), uLong(plain.size()), level) != Z_OK)
        return Bytes();
    out.resize(room);
    return out;
}

// A zlib-wrapped block (KaZLibStream): version, compressed size, inflated
// size, zlib data.
inline Bytes zlibBlock(const Bytes& zdata, uint32_t declaredSize, uint8_t version = 1)
{
    Bytes b;
    b.push_back(version);
    putU32(b, uint32_t(zdata.size()));
    putU32(b, declaredSize);
    b.insert(b.end(), zdata.begin(), zdata.end());
    return b;
}

inline Bytes zlibBlock(const Bytes& plain)
{
    return zlibBlock(deflate(plain), uint32_t(plain.size()));
}

// A file wrapped the zlib-wrapped JPEG and legacy PVR way: u32 compressed
// size (the stream's own plus compressedExtra), u32 declared size (the
// file's own plus declaredExtra), zlib stream.
inline Bytes wrapZLib(const Bytes& file, int64_t declaredExtra = 0, int64_t compressedExtra = 0)
{
    const Bytes z = deflate(file, 9);
    Bytes out;
    putU32(out, uint32_t(int64_t(z.size()) + compressedExtra));
    putU32(out, uint32_t(int64_t(file.size()) + declaredExtra));
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

// ------------------------------------------------------------ packages

struct PackageRecord
{
    std::string name;
    uint32_t offset;
    uint32_t size;
};

inline Bytes packageIndexBytes(const std::vector<PackageRecord>& records, uint8_t version = 1)
{
    Bytes b;
    b.push_back(version);
    putU32(b, uint32_t(records.size()));
    for (const PackageRecord& r : records) {
        putU32(b, uint32_t(r.name.size()));
        b.insert(b.end(), r.name.begin(), r.name.end());
        putU32(b, r.offset);
        putU32(b, r.size);
    }
    return b;
}

// The index, then filler up to 'total' bytes where byte i holds i & 0xFF, so
// every entry byte tells where it came from. Never shorter than the index.
inline Bytes packageBytes(const std::vector<PackageRecord>& records, uint32_t total,
                          uint8_t version = 1)
{
    Bytes b = packageIndexBytes(records, version);
    for (uint32_t i = uint32_t(b.size()); i < total; ++i)
        b.push_back(uint8_t(i & 0xFF));
    return b;
}

// ------------------------------------------------------------ pictures

// The test pattern: a byte for component c of pixel (x, y).
inline uint8_t pattern(uint32_t x, uint32_t y, uint32_t c)
{
    return uint8_t(x * 37 + y * 11 + c * 73 + 5);
}

// Rows of the pattern, top row first.
inline Bytes patternPixels(uint32_t width, uint32_t height, uint32_t bytesPerPixel)
{
    Bytes b;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width * bytesPerPixel; ++x)
            b.push_back(pattern(x / bytesPerPixel, y, x % bytesPerPixel));
    return b;
}

struct PngLayout
{
    uint32_t width;
    uint32_t height;
    int colorType;
    int bitDepth;
    int interlace;
    bool withText;
};

inline int pngChannels(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

namespace detail {

inline void appendPngBytes(png_structp png, png_bytep data, size_t length)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline bool writePngGuarded(Bytes* out, const PngLayout* layout, png_bytep* rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, &appendPngBytes, nullptr);
    png_set_IHDR(png, info, layout->width, layout->height, layout->bitDepth, layout->colorType,
                 layout->interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    if (layout->colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < 256; ++i)
            palette[i] = png_color{png_byte(i), png_byte(255 - i), png_byte(i / 2)};
        png_set_PLTE(png, info, palette, 256);
    }
    png_text text;
    std::memset(&text, 0, sizeof text);
    if (layout->withText) {
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char*>("Comment");
        text.text = const_cast<char*>("made by the test");
        png_set_text(png, info, &text, 1);
    }
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace detail

// A PNG file of the rows, given top row first as PNG stores them.
inline Bytes makePng(const PngLayout& layout, const Bytes& rowsTopFirst)
{
    const size_t rowBytes =
        size_t(layout.width) * pngChannels(layout.colorType) * size_t(layout.bitDepth) / 8;
    if (rowsTopFirst.size() < rowBytes * layout.height)
        return Bytes();
    std::vector<png_bytep> rows;
    for (uint32_t y = 0; y < layout.height; ++y)
        rows.push_back(const_cast<png_bytep>(rowsTopFirst.data() + y * rowBytes));
    Bytes out;
    if (!detail::writePngGuarded(&out, &layout, rows.data()))
        return Bytes();
    return out;
}

inline Bytes patternPng(const PngLayout& layout)
{
    const uint32_t bytes = uint32_t(pngChannels(layout.colorType) * layout.bitDepth / 8);
    return makePng(layout, patternPixels(layout.width, layout.height, bytes));
}

// A JPEG file of the rows (top row first); 'space' JCS_GRAYSCALE, JCS_RGB or
// JCS_CMYK.
inline Bytes makeJpeg(uint32_t width, uint32_t height, int components, J_COLOR_SPACE space,
                      const Bytes& rowsTopFirst, bool progressive = false)
{
    if (rowsTopFirst.size() < size_t(width) * height * components)
        return Bytes();
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < height) {
        JSAMPROW row = const_cast<JSAMPROW>(rowsTopFirst.data()
                                            + size_t(cinfo.next_scanline) * width * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    jpeg_destroy_compress(&cinfo);
    return out;
}

// A TGA file built byte by byte.
struct TgaFile
{
    uint8_t imageType = 2;
    uint8_t colorMapType = 0;
    uint16_t colorMapLength = 0;
    uint8_t colorMapEntrySize = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t depth = 24;
    uint8_t descriptor = 0;
    Bytes id;
    Bytes colorMap;
    Bytes pixels;

    Bytes bytes() const
    {
        Bytes b;
        b.push_back(uint8_t(id.size()));
        b.push_back(colorMapType);
        b.push_back(imageType);
        putU16(b, 0); // first colour map entry
        putU16(b, colorMapLength);
        b.push_back(colorMapEntrySize);
        putU16(b, 0); // x origin
        putU16(b, 0); // y origin
        putU16(b, width);
        putU16(b, height);
        b.push_back(depth);
        b.push_back(descriptor);
        b.insert(b.end(), id.begin(), id.end());
        b.insert(b.end(), colorMap.begin(), colorMap.end());
        b.insert(b.end(), pixels.begin(), pixels.end());
        return b;
    }
};

// A Windows bitmap built byte by byte. The data offset defaults to right
// after the colour table.
struct BmpFile
{
    char signature[2] = {'B', 'M'};
    uint32_t headerSize = 40;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bitsPerPixel = 24;
    uint32_t compression = 0;
    Bytes table;
    Bytes data;
    uint32_t dataOffset = 0;

    Bytes bytes() const
    {
        const uint32_t offset = dataOffset ? dataOffset : uint32_t(54 + table.size());
        Bytes b;
        b.push_back(uint8_t(signature[0]));
        b.push_back(uint8_t(signature[1]));
        putU32(b, uint32_t(offset + data.size()));
        putU32(b, 0); // reserved
        putU32(b, offset);
        putU32(b, headerSize);
        putU32(b, width);
        putU32(b, height);
        putU16(b, 1); // planes
        putU16(b, bitsPerPixel);
        putU32(b, compression);
        putU32(b, uint32_t(data.size()));
        b.resize(54, 0);
        b.insert(b.end(), table.begin(), table.end());
        if (b.size() < offset)
            b.resize(offset, 0);
        b.insert(b.end(), data.begin(), data.end());
        return b;
    }

    // The rows (bottom row first) each padded to a multiple of 4 bytes.
    static Bytes padRows(const std::vector<Bytes>& rows)
    {
        Bytes out;
        for (const Bytes& row : rows) {
            out.insert(out.end(), row.begin(), row.end());
            out.resize((out.size() + 3) / 4 * 4, 0);
        }
        return out;
    }
};

// ------------------------------------------------------------ PVR textures

// A PVR version 3 file: the 52-byte header, the metadata, the pixel data.
struct Pvr3File
{
    uint32_t pixelFormat = 2;
    uint32_t width = 16;
    uint32_t height = 8;
    Bytes metadata;
    Bytes data;

    Bytes bytes() const
    {
        Bytes b(52, 0);
        setU32(b, 0, 0x03525650); // "PVR\3"
        setU32(b, 8, pixelFormat);
        setU32(b, 24, height);
        setU32(b, 28, width);
        setU32(b, 32, 1);
        setU32(b, 48, uint32_t(metadata.size()));
        b.insert(b.end(), metadata.begin(), metadata.end());
        b.insert(b.end(), data.begin(), data.end());
        return b;
    }
};

// A PVR version 2 file, before wrapping (wrapZLib): the header then the
// texture data.
struct Pvr2File
{
    uint32_t flags = 25;
    uint32_t alpha = 0;
    uint32_t width = 16;
    uint32_t height = 8;
    Bytes data;

    Bytes bytes() const
    {
        Bytes b(52, 0);
        setU32(b, 0, 52);
        setU32(b, 4, height);
        setU32(b, 8, width);
        setU32(b, 16, flags);
        setU32(b, 20, uint32_t(data.size()));
        setU32(b, 40, alpha);
        setU32(b, 44, 0x21525650); // "PVR!"
        b.insert(b.end(), data.begin(), data.end());
        return b;
    }
};

// ------------------------------------------------------------ materials

// One material record as model files hold it: u32 name length, the name
// padded with 0xEE to a multiple of 4, u32 mode, four colours (ambient 1-4,
// diffuse 5-8, specular 9-12, emission 200-203 as r, g, b, a), float
// shininess.
inline Bytes materialRecord(const std::string& name, uint32_t mode, float shininess)
{
    Bytes b;
    putU32(b, uint32_t(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    while (b.size() % 4)
        b.push_back(0xEE);
    putU32(b, mode);
    for (uint8_t v = 1; v <= 12; ++v)
        b.push_back(v);
    for (uint8_t v = 200; v <= 203; ++v)
        b.push_back(v);
    uint32_t bits = 0;
    std::memcpy(&bits, &shininess, 4);
    putU32(b, bits);
    return b;
}

} // namespace katest
