#pragma once
// KaImage: a picture in memory, one block of pixels in one of fifteen
// formats. Stored row 0 is the bottom of the picture (where OpenGL puts
// texture row 0). The buffer may be larger than the picture (power-of-two
// textures, tiles); the four borders are margins that textures must not show.
//
// Every size that can come from a file is checked against isSizeAllowed
// before anything is allocated, and a buffer is never smaller than its
// picture, so pixel addressing inside width x height is always in the block.
#include <cstdint>

#include "foundation/KaColor.h"
#include "foundation/KaPath.h"
#include "core/KaResource.h"
#include "foundation/KaStream.h"
#include "foundation/KaVector.h"

class KaImage : public KaResource, public KaSerialize
{
public:
    // Pixel formats (bits per pixel used for addressing in brackets).
    enum Format : int32_t {
        Indexed8 = 0,     // (8) palette index
        Alpha8 = 1,       // (8)
        Alpha8b = 2,      // (8)
        RGB555 = 3,       // (16) KaColor::toRGB555 word
        RGB565 = 4,       // (16) KaColor::toRGB565 word
        RGB = 5,          // (24) red, green, blue
        RGBA = 6,         // (32) red, green, blue, alpha
        BGR = 7,          // (24) blue, green, red
        PVRTC2RGB = 8,    // (2)
        PVRTC2RGBA = 9,   // (2)
        PVRTC4RGB = 10,   // (4)
        PVRTC4RGBA = 11,  // (4)
        ETC1 = 12,        // (4)
        Grey = 13,        // (8)
        None = 14,        // (0) no picture
        FormatCount = 15
    };

    // Largest side and largest pixel block accepted, whatever a file claims.
    // The largest pictures of the game are 4096 x 4096 (a full-screen or
    // panorama picture cut into four 2048 tiles); every full-screen picture
    // and video frame fits in that side, and such a picture in RGBA is the
    // largest block.
    static constexpr uint32_t maxSide = 4096;
    static constexpr uint64_t maxBytes = uint64_t(maxSide) * maxSide * 4;

    // Format 14, sizes and borders 0, no pixels.
    KaImage();
    // A new resource holding a copy of the pixels, sizes, borders and flags;
    // its path is "<source path without extension>_cpy<address>.<extension>".
    KaImage(const KaImage& other);
    ~KaImage() override;

    // Layout width of a pixel of the format (0 outside 0-14).
    static uint32_t bitsPerPixel(int32_t format);
    // Bits per pixel used to size the block: coarser than the layout width,
    // compressed and empty formats get 8.
    static uint32_t allocationBits(int32_t format);
    // Whether a block of bufferWidth x bufferHeight pixels of the format may
    // be made (sides and byte count computed in 64 bits).
    static bool isSizeAllowed(int32_t format, uint64_t bufferWidth, uint64_t bufferHeight);

    // Replaces the block. A buffer smaller than the picture is logged and
    // enlarged to the picture. False (image left empty, logged) for a format
    // outside 0-14, a size beyond the limits or a failed allocation. The new
    // block is zeroed.
    bool create(int32_t format, uint32_t width, uint32_t height,
                uint32_t bufferWidth, uint32_t bufferHeight);
    bool create(int32_t format, uint32_t width, uint32_t height);
    // Frees the block; format 14, sizes and borders 0.
    void clear();

    // Every pixel of the buffer (margins included); formats 3 to 6 only.
    void fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // Formats 5, 6, 7 and 13; opaque black for the others and outside the
    // buffer.
    KaColor getPixel(const KaVector2s32& position) const;
    // Writes a colour in this image's format (5, 6, 7, 13) into a block of
    // size.x pixels per row; nothing outside size or into a null block.
    void setPixel(uint8_t* destination, int32_t x, int32_t y, const KaVector2s32& size,
                  const KaColor& color);
    // The same on this image's own buffer.
    void setPixel(int32_t x, int32_t y, const KaColor& color);
    // Pixels of the picture equal to the colour: format 5 compares r, g, b,
    // format 6 all four bytes, others count nothing.
    uint32_t countPixels(const KaColor& color) const;
    // Copies a rectangle of the source at 'offset'. Does nothing when the
    // origin lies beyond the source or the offset is negative. The image is
    // re-created as (size + offset) in the source's format when it is of
    // another format or too small.
    void copyRect(const KaImage& source, const KaVector2s32& origin,
                  const KaVector2s32& offset, const KaVector2s32& size);

    // Copies the last pixel of each of the first 'height' rows over the
    // columns from 'width' to the buffer width, then row height - 1 over the
    // rows from 'height' to the buffer height, so that a texture sampling
    // past the picture sees its edges. Byte-sized formats only.
    void extendEdges(uint32_t width, uint32_t height);

    // Binary form: two flag bytes, format, width, height (u32 each), then the
    // picture rows. Always written and read as raw bytes, whatever the
    // stream's text mode. deserialize checks the format and that the stream
    // holds the rows, and leaves the image empty when it fails.
    uint32_t serialize(KaStream& stream) override;
    bool deserialize(KaStream& stream) override;

    // Loads the picture through the still-image codec chosen by the path's
    // extension (KaIVideoCodec::createForImage). False, with an empty image,
    // when the type is unknown, the file cannot be opened or its pixels
    // cannot be decoded.
    bool load(const KaString& path) override;
    // Whether load picks a codec for the path.
    static bool isExtensionSupported(const KaPath& path);

    int32_t format() const { return m_format; }
    uint32_t width() const { return m_width; }
    uint32_t height() const { return m_height; }
    uint32_t bufferWidth() const { return m_bufferWidth; }
    uint32_t bufferHeight() const { return m_bufferHeight; }
    // Bytes from one stored row to the next (buffer width x bits / 8).
    uint32_t rowPitch() const;
    // Size of the block in bytes (0 when there is none).
    uint64_t byteSize() const;
    // The block; null when empty.
    uint8_t* pixels() { return m_pixels; }
    const uint8_t* pixels() const { return m_pixels; }
    // Address of pixel (x, y); null outside the buffer or without a block.
    uint8_t* pixelAddress(uint32_t x, uint32_t y);
    const uint8_t* pixelAddress(uint32_t x, uint32_t y) const;

    // Set by every operation that reads or writes pixels.
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

    // Carried by copies and the serialised form; nothing interprets them.
    bool firstFlag;
    bool secondFlag;

private:
    KaImage& operator=(const KaImage&) = delete;

    void freePixels();
    uint8_t* pixelAt(uint32_t x, uint32_t y) const;

    int32_t m_format;
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_bufferWidth;
    uint32_t m_bufferHeight;

public:
    // Pixels that textures made from the image cut at the start of each row,
    // at the end of each row, in the first stored rows and the last ones.
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t bottomBorder;
    int32_t topBorder;

private:
    uint8_t* m_pixels;
    mutable bool m_changed;

public:
    // Textures made from the image show its rows in the opposite order.
    bool verticalFlip;
};
