/*
 * Holds a block of pixels and the operations that build, address, edit, copy, store and load it.
 * create is the central step: the image is emptied, format and size are checked, a zeroed block is
 * allocated, and only then are the sizes recorded, so a refusal leaves an empty image. load lets a
 * codec decode into such a block and deserialize fills one row by row from a stream; both empty
 * the image again when the pixels do not arrive. Stored rows are spaced by the buffer width, which
 * can exceed the picture width.
 */
#include "KaImage.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/KaCore.h"
#include "KaIVideoCodec.h"
#include "core/KaPathResolver.h"

namespace {

// Indexed by Format, so the order must follow the enum: entry 6 is RGBA with 32, entry 14 is None
// with 0. The compressed formats have 2 or 4 bits, so the bits / 8 used for row copies is 0 for
// them.
const uint32_t g_bitsPerPixel[KaImage::FormatCount] = {8, 8, 8, 16, 16, 24, 32, 24, 2, 2, 4, 4, 4, 8, 0};

// None (14) counts as known, so an image of that format can be created; load tests for it
// separately.
bool isKnownFormat(int32_t format)
{
    return format >= 0 && format < KaImage::FormatCount;
}

// Multiplies in 64 bits before dividing. A 4096 x 4096 RGBA buffer gives 4096 * 32 * 4096 / 8 =
// 67108864 bytes, exactly maxBytes.
uint64_t blockBytes(int32_t format, uint64_t bufferWidth, uint64_t bufferHeight)
{
    return bufferWidth * KaImage::allocationBits(format) * bufferHeight / 8;
}

// Restores a stream's text mode when the serialised form is done with it.
class BinaryMode
{
public:
    // The mode is saved in the initialiser list, before the body switches it off. The destructor
    // puts it back on whichever return path is taken, which the early exits of deserialize rely
    // on. Only a reference is held, so the stream must outlive this object.
    explicit BinaryMode(KaStream& stream) : m_stream(stream), m_saved(stream.textMode)
    {
        stream.setTextMode(false);
    }
    ~BinaryMode() { m_stream.setTextMode(m_saved); }

private:
    KaStream& m_stream;
    bool m_saved;
};

} // namespace

// ------------------------------------------------------------------ KaImage

KaImage::KaImage()
    : firstFlag(false),
      secondFlag(true),
      m_format(None),
      m_width(0),
      m_height(0),
      m_bufferWidth(0),
      m_bufferHeight(0),
      leftBorder(0),
      rightBorder(0),
      bottomBorder(0),
      topBorder(0),
      m_pixels(nullptr),
      m_changed(false),
      verticalFlip(false)
{
}

// The bases start fresh instead of being copied, so the new resource receives its own path at the
// end. The pixel pointer starts null and gets a separate block, because each image frees its own.
KaImage::KaImage(const KaImage& other)
    : KaObject(),
      KaResource(),
      KaSerialize(),
      firstFlag(other.firstFlag),
      secondFlag(other.secondFlag),
      m_format(other.m_format),
      m_width(other.m_width),
      m_height(other.m_height),
      m_bufferWidth(other.m_bufferWidth),
      m_bufferHeight(other.m_bufferHeight),
      leftBorder(other.leftBorder),
      rightBorder(other.rightBorder),
      bottomBorder(other.bottomBorder),
      topBorder(other.topBorder),
      m_pixels(nullptr),
      m_changed(other.m_changed),
      verticalFlip(other.verticalFlip)
{
    const uint64_t bytes = other.byteSize();
    if (bytes > 0) {
        m_pixels = new (std::nothrow) uint8_t[size_t(bytes)];
        if (m_pixels) {
            std::memcpy(m_pixels, other.m_pixels, size_t(bytes));
        } else {
            KaLog("KaImage::KaImage: Out of memory copying %s\n", other.resourcePath().c_str());
            // Without a block the copied sizes must go, or they would describe pixels that do not
            // exist.
            m_format = None;
            m_width = m_height = m_bufferWidth = m_bufferHeight = 0;
        }
    }

    KaPath base = other.resourcePath();
    base.removeExtension();
    const KaString extension = other.resourcePath().extension();
    KaString name;
    // The object's address keeps the names of copies that are alive at the same time apart.
    name.format("%s_cpy%p.%s", base.c_str(), static_cast<const void*>(this), extension.c_str());
    setPath(name);
}

KaImage::~KaImage()
{
    freePixels();
}

uint32_t KaImage::bitsPerPixel(int32_t format)
{
    return isKnownFormat(format) ? g_bitsPerPixel[format] : 0;
}

// Decides the size of the block, not the pixel layout. ETC1 is addressed at 4 bits but sized at 8,
// so a 64 x 64 buffer gets 4096 bytes where the layout covers 2048.
uint32_t KaImage::allocationBits(int32_t format)
{
    switch (format) {
    case RGB555:
    case RGB565:
        return 16;
    case RGB:
    case BGR:
        return 24;
    case RGBA:
        return 32;
    default:
        return 8;
    }
}

bool KaImage::isSizeAllowed(int32_t format, uint64_t bufferWidth, uint64_t bufferHeight)
{
    // Limiting the sides first keeps the product in blockBytes far from wrapping 64 bits.
    if (!isKnownFormat(format) || bufferWidth > maxSide || bufferHeight > maxSide)
        return false;
    return blockBytes(format, bufferWidth, bufferHeight) <= maxBytes;
}

void KaImage::freePixels()
{
    delete[] m_pixels;
    m_pixels = nullptr;
}

// Old pixels and borders go first, so a refused call also loses them. A zero width or height
// succeeds with the sizes recorded and a null block, so success does not imply that pixels() is
// non-null. The flags, verticalFlip and m_changed keep their values.
bool KaImage::create(int32_t format, uint32_t width, uint32_t height,
                     uint32_t bufferWidth, uint32_t bufferHeight)
{
    clear();

    if (!isKnownFormat(format)) {
        KaLog("KaImage::create: Unknown format %d\n", int(format));
        return false;
    }
    // A picture 100 wide with a buffer 64 wide gets a buffer 100 wide. The enlarged size is the
    // one checked against the limits below.
    if (bufferWidth < width || bufferHeight < height) {
        KaLog("KaImage::create: Buffer size smaller than size\n");
        // Every pixel operation trusts the picture size.
        bufferWidth = std::max(bufferWidth, width);
        bufferHeight = std::max(bufferHeight, height);
    }
    if (!isSizeAllowed(format, bufferWidth, bufferHeight)) {
        KaLog("KaImage::create: Size %ux%u (buffer %ux%u) of format %d refused\n",
              unsigned(width), unsigned(height), unsigned(bufferWidth), unsigned(bufferHeight),
              int(format));
        return false;
    }

    const uint64_t bytes = blockBytes(format, bufferWidth, bufferHeight);
    if (bytes > 0) {
        // Zeroed: a codec that stops early never exposes stale memory.
        m_pixels = new (std::nothrow) uint8_t[size_t(bytes)]();
        if (!m_pixels) {
            KaLog("KaImage::create: Out of memory for %llu bytes\n", (unsigned long long)bytes);
            return false;
        }
    }
    m_format = format;
    m_width = width;
    m_height = height;
    m_bufferWidth = bufferWidth;
    m_bufferHeight = bufferHeight;
    return true;
}

bool KaImage::create(int32_t format, uint32_t width, uint32_t height)
{
    return create(format, width, height, width, height);
}

void KaImage::clear()
{
    freePixels();
    m_format = None;
    m_width = m_height = m_bufferWidth = m_bufferHeight = 0;
    leftBorder = rightBorder = bottomBorder = topBorder = 0;
}

uint32_t KaImage::rowPitch() const
{
    return uint32_t(uint64_t(m_bufferWidth) * bitsPerPixel(m_format) / 8);
}

// Tests the block and not just the sizes, so an image with sizes but no block answers 0 and the
// copy constructor has nothing to copy.
uint64_t KaImage::byteSize() const
{
    return m_pixels ? blockBytes(m_format, m_bufferWidth, m_bufferHeight) : 0;
}

// Checks nothing: the caller must have a block and stay inside the buffer. In an RGB buffer 8
// wide, pixel (3, 2) lies at (8 * 2 + 3) * 24 / 8 = byte 57.
uint8_t* KaImage::pixelAt(uint32_t x, uint32_t y) const
{
    const uint64_t offset = (uint64_t(m_bufferWidth) * y + x) * bitsPerPixel(m_format) / 8;
    return m_pixels + offset;
}

// The limits are those of the buffer, not the picture, so margin pixels have an address too.
uint8_t* KaImage::pixelAddress(uint32_t x, uint32_t y)
{
    if (!m_pixels || x >= m_bufferWidth || y >= m_bufferHeight)
        return nullptr;
    return pixelAt(x, y);
}

const uint8_t* KaImage::pixelAddress(uint32_t x, uint32_t y) const
{
    if (!m_pixels || x >= m_bufferWidth || y >= m_bufferHeight)
        return nullptr;
    return pixelAt(x, y);
}

void KaImage::fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    if (!m_pixels)
        return;
    const uint64_t count = uint64_t(m_bufferWidth) * m_bufferHeight;
    uint8_t* p = m_pixels;
    switch (m_format) {
    case RGB555:
    case RGB565: {
        // The colour is packed once, then copied as two bytes, which asks no alignment of p.
        const uint16_t word = m_format == RGB555 ? KaColor::toRGB555(r, g, b)
                                                 : KaColor::toRGB565(r, g, b);
        for (uint64_t i = 0; i < count; ++i, p += 2)
            std::memcpy(p, &word, 2);
        break;
    }
    case RGB:
        for (uint64_t i = 0; i < count; ++i, p += 3) {
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
        break;
    case RGBA:
        for (uint64_t i = 0; i < count; ++i, p += 4) {
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = a;
        }
        break;
    default:
        // Leaves before the flag is raised, because nothing was written.
        return;
    }
    m_changed = true;
}

KaColor KaImage::getPixel(const KaVector2s32& position) const
{
    KaColor color(0, 0, 0, 255);
    if (position.x < 0 || position.y < 0)
        return color;
    const uint8_t* p = pixelAddress(uint32_t(position.x), uint32_t(position.y));
    if (!p)
        return color;
    m_changed = true;
    switch (m_format) {
    case RGB:
        color = KaColor(p[0], p[1], p[2], 255);
        break;
    case RGBA:
        color = KaColor(p[0], p[1], p[2], p[3]);
        break;
    case BGR:
        color = KaColor(p[2], p[1], p[0], 255);
        break;
    case Grey:
        color = KaColor(p[0], p[0], p[0], 255);
        break;
    default:
        break;
    }
    return color;
}

// The layout comes from this image's format but the row length from size.x, so destination may be
// a block other than m_pixels. In an RGB block 10 wide, (3, 2) is index 23 and byte 69. m_changed
// is raised on this image whichever block is written.
void KaImage::setPixel(uint8_t* destination, int32_t x, int32_t y, const KaVector2s32& size,
                       const KaColor& color)
{
    if (!destination || x < 0 || y < 0 || x >= size.x || y >= size.y)
        return;
    const uint64_t index = uint64_t(uint32_t(size.x)) * uint32_t(y) + uint32_t(x);
    uint8_t* p = destination + index * bitsPerPixel(m_format) / 8;
    m_changed = true;
    switch (m_format) {
    case RGB:
        p[0] = color.r;
        p[1] = color.g;
        p[2] = color.b;
        break;
    case RGBA:
        p[0] = color.r;
        p[1] = color.g;
        p[2] = color.b;
        p[3] = color.a;
        break;
    case BGR:
        p[0] = color.b;
        p[1] = color.g;
        p[2] = color.r;
        break;
    case Grey:
        // Plain average of the three channels, alpha ignored: (10, 20, 40) stores 70 / 3 = 23.
        p[0] = uint8_t((unsigned(color.r) + color.g + color.b) / 3);
        break;
    default:
        break;
    }
}

void KaImage::setPixel(int32_t x, int32_t y, const KaColor& color)
{
    setPixel(m_pixels, x, y, KaVector2s32(int32_t(m_bufferWidth), int32_t(m_bufferHeight)), color);
}

uint32_t KaImage::countPixels(const KaColor& color) const
{
    if (!m_pixels || (m_format != RGB && m_format != RGBA))
        return 0;
    m_changed = true;
    uint32_t count = 0;
    for (uint32_t y = 0; y < m_height; ++y) {
        // Found again for each row, since a buffer wider than the picture leaves margin pixels
        // between rows that must not be counted.
        const uint8_t* p = pixelAt(0, y);
        for (uint32_t x = 0; x < m_width; ++x) {
            if (m_format == RGB) {
                if (p[0] == color.r && p[1] == color.g && p[2] == color.b)
                    ++count;
                p += 3;
            } else {
                if (p[0] == color.r && p[1] == color.g && p[2] == color.b && p[3] == color.a)
                    ++count;
                p += 4;
            }
        }
    }
    return count;
}

void KaImage::copyRect(const KaImage& source, const KaVector2s32& origin,
                       const KaVector2s32& offset, const KaVector2s32& size)
{
    // An origin equal to the source size passes and gives an empty copy. The 64-bit casts keep a
    // negative origin from becoming a large unsigned number in the comparison.
    if (int64_t(origin.x) > int64_t(source.m_width) || int64_t(origin.y) > int64_t(source.m_height)
        || offset.x < 0 || offset.y < 0 || size.x < 0 || size.y < 0)
        return;

    // A negative origin is moved to 0 without shortening size: origin.x -5 with size.x 20 starts
    // at source column 0 and still asks for 20 columns.
    const uint32_t x0 = uint32_t(std::max(origin.x, 0));
    const uint32_t y0 = uint32_t(std::max(origin.y, 0));
    const uint64_t neededWidth = uint64_t(size.x) + uint64_t(offset.x);
    const uint64_t neededHeight = uint64_t(size.y) + uint64_t(offset.y);

    // Re-creation drops the old pixels, so what lies outside the copied rectangle becomes zero.
    if (m_format != source.m_format || m_width < neededWidth || m_height < neededHeight) {
        // Re-creating would free the very pixels we are asked to copy.
        if (&source == this)
            return;
        // Tested ahead of create, which clears first: a rectangle beyond the side limit leaves
        // this image as it was.
        if (neededWidth > maxSide || neededHeight > maxSide
            || !create(source.m_format, uint32_t(neededWidth), uint32_t(neededHeight)))
            return;
    }

    // Clips to the source: with a source 100 wide and x0 90, a size.x of 20 copies 10 columns. The
    // subtraction cannot wrap, because origins beyond the source were turned away above.
    const uint32_t rows = std::min(uint32_t(size.y), source.m_height - y0);
    const uint32_t columns = std::min(uint32_t(size.x), source.m_width - x0);
    const uint64_t rowBytes = uint64_t(columns) * (bitsPerPixel(source.m_format) / 8);
    // memmove allows the two spans of a row to overlap, which can happen when an image copies
    // within itself.
    if (source.m_pixels && m_pixels && rowBytes > 0) {
        for (uint32_t i = 0; i < rows; ++i)
            std::memmove(pixelAt(uint32_t(offset.x), uint32_t(offset.y) + i),
                         source.pixelAt(x0, y0 + i), size_t(rowBytes));
    }
    m_changed = true;
    source.m_changed = true;
}

// For a 3 x 2 picture in a 4 x 4 buffer, column 2 of rows 0 and 1 is copied to column 3, then row
// 1 over rows 2 and 3. Both sizes are cut to the buffer, and 0 is turned away because width - 1 or
// height - 1 would wrap.
void KaImage::extendEdges(uint32_t width, uint32_t height)
{
    const uint32_t bits = bitsPerPixel(m_format);
    if (!m_pixels || bits == 0 || bits % 8 != 0)
        return;
    width = std::min(width, m_bufferWidth);
    height = std::min(height, m_bufferHeight);
    if (width == 0 || height == 0)
        return;
    const uint32_t bytes = bits / 8;
    if (width < m_bufferWidth) {
        for (uint32_t y = 0; y < height; ++y) {
            const uint8_t* last = pixelAt(width - 1, y);
            for (uint32_t x = width; x < m_bufferWidth; ++x)
                std::memcpy(pixelAt(x, y), last, bytes);
        }
    }
    // Whole buffer rows are copied, so this must follow the column pass: row height - 1 then
    // already carries its filled margin into the corner.
    const uint32_t pitch = rowPitch();
    for (uint32_t y = height; y < m_bufferHeight; ++y)
        std::memcpy(pixelAt(0, y), pixelAt(0, height - 1), pitch);
    m_changed = true;
}

// Writes a 14-byte header, then m_width pixels per row. Buffer size and borders are not stored, so
// a picture with a wider buffer comes back with one that fits it exactly.
uint32_t KaImage::serialize(KaStream& stream)
{
    BinaryMode binary(stream);
    uint32_t written = 0;
    written += stream.writeByte(firstFlag ? 1 : 0);
    written += stream.writeByte(secondFlag ? 1 : 0);
    written += stream.writeUInt32(uint32_t(m_format));
    written += stream.writeUInt32(m_width);
    written += stream.writeUInt32(m_height);

    const uint64_t rowBytes = uint64_t(m_width) * (bitsPerPixel(m_format) / 8);
    if (m_pixels && rowBytes > 0) {
        for (uint32_t y = 0; y < m_height; ++y)
            written += stream.write(pixelAt(0, y), uint32_t(rowBytes));
    }
    m_changed = true;
    return written;
}

bool KaImage::deserialize(KaStream& stream)
{
    BinaryMode binary(stream);
    uint8_t first = 0;
    uint8_t second = 0;
    uint32_t format = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    // The chain stops at the first short read, and the old picture is cleared only afterwards,
    // whether or not the header was whole.
    const bool whole = stream.readByte(first) == 1 && stream.readByte(second) == 1
                       && stream.readUInt32(format) == 4 && stream.readUInt32(width) == 4
                       && stream.readUInt32(height) == 4;
    clear();
    if (!whole) {
        KaLog("KaImage::deserialize: Truncated image header\n");
        return false;
    }
    // Compared while still unsigned, so a value above the int32_t range is refused instead of
    // turning negative in the cast.
    if (format >= uint32_t(FormatCount)) {
        KaLog("KaImage::deserialize: Unknown format %u\n", unsigned(format));
        return false;
    }
    const uint64_t rowBytes = uint64_t(width) * (bitsPerPixel(int32_t(format)) / 8);
    // The order of the tests matters: huge sides could wrap rowBytes * height, and the size test
    // stops them first. A 100 x 50 RGB picture needs 300 * 50 = 15000 bytes in the stream, checked
    // before the block is allocated.
    if (!isSizeAllowed(int32_t(format), width, height) || !stream.canRead(rowBytes * height)) {
        KaLog("KaImage::deserialize: Size %ux%u does not fit the stream\n", unsigned(width),
              unsigned(height));
        return false;
    }
    if (!create(int32_t(format), width, height, width, height))
        return false;
    if (rowBytes > 0) {
        for (uint32_t y = 0; y < height; ++y) {
            if (stream.read(pixelAt(0, y), uint32_t(rowBytes)) != rowBytes) {
                KaLog("KaImage::deserialize: Truncated pixel rows\n");
                clear();
                return false;
            }
        }
    }
    // Taken over only once the rows are in, so a failed read keeps the previous flags.
    firstFlag = first != 0;
    secondFlag = second != 0;
    m_changed = true;
    return true;
}

// The bmp test only logs that such a picture may appear upside down; the answer comes from the
// codec table alone.
bool KaImage::isExtensionSupported(const KaPath& path)
{
    if (KaIVideoCodec::lowerExtension(path) == "bmp")
        KaLog("[KaImage::isExtensionSupported] Le format BMP est deprecated, l'image risque d'etre "
              "a l'envers\n");
    return KaIVideoCodec::hasImageCodec(path);
}

// The codec is chosen from the path as given, while the file opened is the one KaLocalizedPath
// answers. The resource path is set first and therefore stays set when loading fails.
bool KaImage::load(const KaString& path)
{
    clear();
    setPath(path);

    const KaPath given(path);
    const KaPath filePath = KaLocalizedPath(given);

    KaIVideoCodec* codec = KaIVideoCodec::createForImage(given);
    if (!codec) {
        KaLog("[KaImage::load] wrong img type\n");
        return false;
    }
    if (!codec->loadFile(filePath)) {
        delete codec;
        return false;
    }
    if (codec->format() == None) {
        // Nothing could be decoded into such an image; spare its allocation.
        KaLog("[KaImage::load] Unsupported picture kind in %s\n", filePath.c_str());
        delete codec;
        return false;
    }
    // The size and format are asked of the codec only after loadFile has succeeded, and update
    // needs a block made to them, hence this order.
    bool ok = create(codec->format(), codec->width(), codec->height(), codec->width(),
                     codec->height());
    if (ok)
        ok = codec->update(0, *this);
    // Freed before the result is examined, so success and failure share this delete.
    delete codec;
    if (!ok) {
        // A picture whose pixels did not all arrive is no picture.
        KaLog("[KaImage::load] Could not decode %s\n", filePath.c_str());
        clear();
        return false;
    }
    return true;
}
