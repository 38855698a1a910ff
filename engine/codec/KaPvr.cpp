/*
 * Reads textures that stay compressed for the graphics hardware: a header gives format and size,
 * the byte count follows from them, and the blocks are copied into the caller's image as they are.
 * The legacy reader inflates its file at load and keeps the result, so its updates only copy from
 * memory. The version 3 reader goes through its input again for each decode pass. The zlib-wrapped
 * one inflates first and lets an inner version 3 reader take the inflated bytes as its input
 * stream. Pixels are written only after the image's format, size and byte count have been checked.
 */
#include "KaPvr.h"

#include <cstdlib>
#include <cstring>

#include "foundation/KaLog.h"

namespace {

// Going through memcpy allows an offset of any alignment. The value is taken in the machine's own
// byte order, and the caller must know that four bytes are there.
uint32_t u32At(const uint8_t* bytes, uint32_t offset)
{
    uint32_t value;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

// Bytes of compressed blocks of a picture: bits per pixel x width x height / 8.
uint64_t blockBytes(int format, uint32_t width, uint32_t height)
{
    // Widening the first factor makes the whole product 64-bit: 65536x65536 at 4 bits per pixel
    // gives 2147483648 bytes, where a 32-bit product would wrap to 0.
    return uint64_t(KaImage::bitsPerPixel(format)) * width * height / 8;
}

// Legacy PVR version 2 header.
const uint32_t g_legacyHeightOffset = 4;
const uint32_t g_legacyWidthOffset = 8;
const uint32_t g_legacyFlagsOffset = 16;
const uint32_t g_legacyAlphaOffset = 40;
const uint32_t g_legacyBorderFlag = 0x800;
const uint32_t g_legacyPvrtc2 = 24;
const uint32_t g_legacyPvrtc4 = 25;

int legacyFormat(uint32_t pixelType, uint32_t alpha)
{
    if (alpha > 1)
        return KaImage::None;
    if (pixelType == g_legacyPvrtc2)
        return alpha ? KaImage::PVRTC2RGBA : KaImage::PVRTC2RGB;
    if (pixelType == g_legacyPvrtc4)
        return alpha ? KaImage::PVRTC4RGBA : KaImage::PVRTC4RGB;
    return KaImage::None;
}

// PVR version 3 header.
const uint32_t g_pvr3FormatOffset = 8;
const uint32_t g_pvr3HeightOffset = 24;
const uint32_t g_pvr3WidthOffset = 28;
const uint32_t g_pvr3MetadataOffset = 48;

int pvr3Format(uint32_t pixelFormat)
{
    switch (pixelFormat) {
    case 0:
        return KaImage::PVRTC2RGB;
    case 1:
        return KaImage::PVRTC2RGBA;
    case 2:
        return KaImage::PVRTC4RGB;
    case 3:
        return KaImage::PVRTC4RGBA;
    case 6:
        return KaImage::ETC1;
    default:
        return KaImage::None;
    }
}

} // namespace

// ---------------------------------------------------------------- KaPvr

KaPvr::KaPvr()
    : KaStillImageCodec("KaPvr", true, ReadOnce, "LoadFromFile"),
      m_width(0),
      m_height(0),
      m_format(KaImage::None),
      m_leftBorder(0),
      m_rightBorder(0),
      m_bottomBorder(0),
      m_topBorder(0),
      m_data(nullptr),
      m_dataLength(0)
{
}

KaPvr::~KaPvr()
{
    // The inflated file belongs to this object, and this is its last chance to be freed.
    clearHeader();
}

void KaPvr::clearHeader()
{
    // The pointer must go back to null with the free: update takes a non-null m_data as the sign
    // that a file is loaded, and a second clear would otherwise free it twice.
    std::free(m_data);
    m_data = nullptr;
    m_dataLength = 0;
    m_width = m_height = 0;
    m_format = KaImage::None;
    m_leftBorder = m_rightBorder = m_bottomBorder = m_topBorder = 0;
}

uint64_t KaPvr::dataSize() const
{
    return blockBytes(m_format, m_width, m_height);
}

bool KaPvr::LoadFromStream(KaStream* stream)
{
    return KaStillImageCodec::load(stream);
}

bool KaPvr::LoadFromFile(const KaPath& path)
{
    return KaStillImageCodec::loadFile(path);
}

bool KaPvr::readHeader()
{
    // The base class runs clearHeader before this step, so m_data holds no earlier block that the
    // new pointer would leak.
    if (!readZLibBlock("KaPvr::LoadFromStream", &m_data, &m_dataLength))
        return false;
    if (m_dataLength < headerSize) {
        KaLog("KaPvr::LoadFromStream: %u bytes inflated, fewer than the %u of the header\n",
              unsigned(m_dataLength), unsigned(headerSize));
        clearHeader();
        return false;
    }

    m_height = u32At(m_data, g_legacyHeightOffset);
    m_width = u32At(m_data, g_legacyWidthOffset);
    const uint32_t flags = u32At(m_data, g_legacyFlagsOffset);
    // The low byte of the flags is the pixel type and the border flag lies above it: flags 0x819
    // give type 0x19 = 25, a PVRTC 4 picture with borders. An unknown type does not by itself fail
    // the load.
    m_format = legacyFormat(flags & 0xFF, u32At(m_data, g_legacyAlphaOffset));
    // The length was checked against headerSize above, so the subtraction cannot wrap. A 64x64
    // picture at 4 bits per pixel needs 2048 bytes, hence at least 2100 inflated.
    if (dataSize() > m_dataLength - headerSize) {
        KaLog("KaPvr::LoadFromStream: %ux%u texture data runs past the %u bytes inflated\n",
              unsigned(m_width), unsigned(m_height), unsigned(m_dataLength));
        clearHeader();
        return false;
    }

    // The border widths are not stored in the file; they follow from the format and equal one
    // compressed block on each side, 8x4 pixels for PVRTC 2 and 4x4 for PVRTC 4.
    if (flags & g_legacyBorderFlag) {
        switch (m_format) {
        case KaImage::PVRTC2RGB:
        case KaImage::PVRTC2RGBA:
            m_leftBorder = m_rightBorder = 8;
            m_bottomBorder = m_topBorder = 4;
            break;
        case KaImage::PVRTC4RGB:
        case KaImage::PVRTC4RGBA:
            m_leftBorder = m_rightBorder = m_bottomBorder = m_topBorder = 4;
            break;
        default:
            break;
        }
    }
    return true;
}

bool KaPvr::update(uint32_t, KaImage& image)
{
    if (!m_data) {
        KaLog("KaPvr::update: nothing loaded\n");
        return false;
    }
    if (m_format != KaImage::None) {
        const uint64_t bytes = dataSize();
        // The copy is one flat run of bytes, so the byte count is checked as well as the sides.
        if (!imageFits(image, m_format, m_width, m_height) || bytes > image.byteSize())
            return false;
        std::memcpy(image.pixels(), m_data + headerSize, size_t(bytes));
        image.setChanged(true);
    }
    // A kind without a format copies nothing but still hands its borders on.
    image.leftBorder = m_leftBorder;
    image.rightBorder = m_rightBorder;
    image.bottomBorder = m_bottomBorder;
    image.topBorder = m_topBorder;
    return true;
}

// ---------------------------------------------------------------- KaPVR3

KaPVR3::KaPVR3()
    : KaBorderedStillImageCodec("KaPVR3", false, Reopen, "LoadFromFile"),
      m_width(0),
      m_height(0),
      m_format(KaImage::None)
{
}

KaPVR3::~KaPVR3() {}

bool KaPVR3::matchExtension(const KaPath& path)
{
    return lowerExtension(path) == "pvr";
}

void KaPVR3::clearHeader()
{
    // Borders go with the header: those set before a load, or before an update that has to read
    // the header again, are lost.
    clearBorders();
    m_width = m_height = 0;
    m_format = KaImage::None;
}

uint64_t KaPVR3::dataSize() const
{
    return blockBytes(m_format, m_width, m_height);
}

bool KaPVR3::readHeader()
{
    KaStream* stream = input();
    uint8_t header[headerSize];
    if (stream->read(header, headerSize) != headerSize) {
        KaLog("KaPVR3::openAndReadHeader: read error %s\n", path().c_str());
        return false;
    }
    const int format = pvr3Format(u32At(header, g_pvr3FormatOffset));
    if (format == KaImage::None) {
        KaLog("KaPVR3::openAndReadHeader: unknown format %s\n", path().c_str());
        return false;
    }
    const uint32_t metadata = u32At(header, g_pvr3MetadataOffset);
    if (metadata != 0) {
        // Metadata that runs past the end of the input leaves no pixel data.
        const uint32_t at = stream->tell();
        // The sum is formed in 64 bits because at + metadata below is 32-bit and could wrap to an
        // earlier position. With the stream at 52 after the header, 16 bytes of metadata lead to
        // 68.
        if (!stream->canRead(metadata) || uint64_t(at) + metadata > UINT32_MAX) {
            KaLog("KaPVR3::openAndReadHeader: read error %s\n", path().c_str());
            return false;
        }
        stream->seek(at + metadata);
    }
    m_height = u32At(header, g_pvr3HeightOffset);
    m_width = u32At(header, g_pvr3WidthOffset);
    // The three fields must be set before the check below, since dataSize computes from them; a
    // refusal clears them again.
    m_format = format;
    // A picture the rest of the input cannot fill is refused here, before a
    // caller makes an image for it.
    if (!stream->canRead(dataSize())) {
        KaLog("KaPVR3::openAndReadHeader: read error %s\n", path().c_str());
        clearHeader();
        return false;
    }
    return true;
}

bool KaPVR3::update(uint32_t, KaImage& image)
{
    if (!openAndReadHeader())
        return false;
    const uint64_t bytes = dataSize();
    if (!imageFits(image, m_format, m_width, m_height) || bytes > image.byteSize()) {
        endPass();
        return false;
    }
    const uint32_t count = uint32_t(bytes);
    // The header step left the input at the first pixel byte, so nothing may read or seek between
    // the two.
    const uint32_t got = input()->read(image.pixels(), count);
    // Set before the count is checked, because a short read may already have overwritten part of
    // the image.
    image.setChanged(true);
    // Either way the next update starts again from the top of the input.
    endPass();
    if (got != count) {
        KaLog("KaPVR3::update: read error %s\n", path().c_str());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- KaPVR3ZLib

KaPVR3ZLib::KaPVR3ZLib() : KaStillImageCodec("KaPVR3ZLib", false, Reopen, "openAndReadHeader") {}

KaPVR3ZLib::~KaPVR3ZLib()
{
    // The base destructor can no longer reach this class's override, so the pass is ended here.
    releaseDecoder();
}

bool KaPVR3ZLib::matchExtension(const KaPath& path)
{
    return lowerFullExtension(path) == "pvr.zlib";
}

void KaPVR3ZLib::releaseDecoder()
{
    // The inner reader lets go of its input before the stream under it is closed.
    m_inner.endPass();
    m_zlib.close();
}

void KaPVR3ZLib::clearHeader()
{
    m_inner.clearHeader();
}

bool KaPVR3ZLib::readHeader()
{
    // The zlib stream logs why a block cannot be had.
    if (!m_zlib.open(input()))
        return false;
    // The whole block is in memory: the file is not needed any more.
    closeInput();
    // The inner reader takes m_zlib as a caller's stream and reads its header at once, so the
    // inner update that follows goes straight to the pixels.
    return m_inner.load(&m_zlib);
}

bool KaPVR3ZLib::update(uint32_t frame, KaImage& image)
{
    // After an earlier update this inflates the block again and reloads the inner reader, since
    // endPass below dropped both.
    if (!openAndReadHeader())
        return false;
    const bool decoded = m_inner.update(frame, image);
    endPass();
    return decoded;
}
