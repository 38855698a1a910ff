/*
 * Decodes a TGA picture in two stages. The header stage parses 18 bytes, steps over the image id,
 * loads the colour map into the palette and leaves the input at the first pixel; update reads on
 * from exactly there, so nothing may move the input in between. The header fields decide the pixel
 * format and byte size for both stages, and m_loaded, set when the header has passed its checks,
 * lets update run. Pixels are stored first as the file holds them, then a second pass over the
 * image exchanges blue and red in place.
 */
#include "KaTga.h"

#include <algorithm>
#include <cstring>

#include "foundation/KaLog.h"
#include "KaImage.h"

namespace {

const uint32_t headerSize = 18;
const uint32_t maxPaletteEntries = KaPalette::entryCount;
// Descriptor bit: the first stored row is the top of the picture.
const uint8_t topOrigin = 0x20;

uint8_t expand5(unsigned v)
{
    // The top three bits are repeated at the bottom so that the full range is reached: 31 gives
    // 248 | 7 = 255, 16 gives 128 | 4 = 132, and 0 stays 0.
    return uint8_t((v << 3) | (v >> 2));
}

// TGA 16-bit pixels are A1R5G5B5; the colour of one of them.
KaColor color16(const uint8_t* p)
{
    // Little-endian word with red in bits 10 to 14: the bytes 00 7C make 0x7C00, pure red. The top
    // bit is dropped and alpha is set to 255.
    const unsigned w = unsigned(p[0]) | (unsigned(p[1]) << 8);
    return KaColor(expand5((w >> 10) & 31), expand5((w >> 5) & 31), expand5(w & 31), 255);
}

} // namespace

KaTga::KaTga()
    : KaStillImageCodec("KaTga", true, ReadOnce),
      m_idLength(0),
      m_colorMapType(0),
      m_colorMapLength(0),
      m_colorMapEntrySize(0),
      m_width(0),
      m_height(0),
      m_depth(0),
      m_paletteBytes(nullptr),
      m_palette(nullptr),
      m_imageType(0),
      m_descriptor(0),
      m_loaded(false)
{
}

KaTga::~KaTga()
{
    delete m_palette;
}

bool KaTga::matchExtension(const KaPath& path)
{
    return lowerExtension(path) == "tga";
}

// readColorMap allocates a palette without freeing an earlier one, so this must run before another
// header is read. m_paletteBytes was obtained from the palette and is dropped with it.
void KaTga::clearHeader()
{
    m_idLength = m_colorMapType = m_colorMapEntrySize = m_depth = 0;
    m_colorMapLength = m_width = m_height = 0;
    m_imageType = m_descriptor = 0;
    m_paletteBytes = nullptr;
    delete m_palette;
    m_palette = nullptr;
    m_loaded = false;
}

int KaTga::format()
{
    // An 8-bit picture also needs a colour map entry size that the palette supports. None does not
    // stop readHeader, which then skips its size checks; update is where such a picture is
    // refused.
    switch (m_depth) {
    case 8:
        switch (m_colorMapEntrySize) {
        case 15:
        case 16:
        case 24:
        case 32:
            return KaImage::Indexed8;
        default:
            return KaImage::None;
        }
    case 16:
        return KaImage::RGB555;
    case 24:
        return KaImage::RGB;
    case 32:
        return KaImage::RGBA;
    default:
        return KaImage::None;
    }
}

bool KaTga::isRunLength() const
{
    return m_imageType >= 9 && m_imageType <= 11;
}

bool KaTga::readHeader()
{
    uint8_t h[headerSize];
    if (!input()->seek(startPosition()) || input()->read(h, headerSize) != headerSize) {
        KaLog("[KaTga::load] Truncated TGA header\n");
        return false;
    }
    m_idLength = h[0];
    m_colorMapType = h[1];
    m_imageType = h[2];
    m_colorMapLength = uint16_t(h[5] | (h[6] << 8));
    m_colorMapEntrySize = h[7];
    m_width = uint16_t(h[12] | (h[13] << 8));
    m_height = uint16_t(h[14] | (h[15] << 8));
    m_depth = h[16];
    m_descriptor = h[17];

    // The id has a variable length, 0 to 255 bytes, and the colour map or the pixels start right
    // after it.
    if (!input()->seek(startPosition() + headerSize + m_idLength)) {
        KaLog("[KaTga::load] Truncated TGA image id\n");
        return false;
    }
    // A colour map is read whatever the pixel depth, because the pixels lie behind it.
    if (m_colorMapType != 0 && !readColorMap())
        return false;

    if (m_width == 0 || m_height == 0) {
        KaLog("[KaTga::load] Empty picture (%ux%u)\n", unsigned(m_width), unsigned(m_height));
        return false;
    }
    const int fmt = format();
    if (fmt != KaImage::None) {
        // Computed in 64 bits before anything is read. For 100x100 at 24 bits, raw data needs
        // 30000 bytes; run-length data needs at least 79 packets of 1 + 3 bytes, 316 in all.
        const uint64_t pixels = uint64_t(m_width) * m_height;
        const uint32_t bytes = bytesPerPixel();
        // The smallest data that can describe the picture: raw pixels, or
        // run-length packets of at most 128 pixels each.
        const uint64_t needed = isRunLength() ? (pixels + 127) / 128 * (1 + bytes) : pixels * bytes;
        if (!KaImage::isSizeAllowed(fmt, m_width, m_height) || !input()->canRead(needed)) {
            KaLog("[KaTga::load] Pixel data of %ux%ux%u bits missing or too large\n",
                  unsigned(m_width), unsigned(m_height), unsigned(m_depth));
            return false;
        }
    }
    m_loaded = true;
    return true;
}

bool KaTga::readColorMap()
{
    m_palette = new KaPalette();
    int paletteFormat;
    switch (m_colorMapEntrySize) {
    case 15:
        paletteFormat = KaPalette::RGB555;
        break;
    case 16:
        paletteFormat = KaPalette::RGB565;
        break;
    case 24:
        paletteFormat = KaPalette::RGB;
        break;
    case 32:
        paletteFormat = KaPalette::RGBA;
        break;
    default:
        paletteFormat = KaPalette::NoFormat;
        break;
    }
    const uint32_t entryBytes = (uint32_t(m_colorMapEntrySize) + 7) / 8;
    // At most 256 entries of at most 4 bytes are kept, which is what bounds the read into map
    // below. An unsupported entry size keeps none.
    const uint32_t kept = paletteFormat == KaPalette::NoFormat
                              ? 0
                              : std::min<uint32_t>(m_colorMapLength, maxPaletteEntries);
    if (kept > 0) {
        m_palette->create(paletteFormat);
        m_paletteBytes = m_palette->entries();
        uint8_t map[maxPaletteEntries * 4];
        if (input()->read(map, kept * entryBytes) != kept * entryBytes) {
            KaLog("[KaTga::load] Truncated colour map\n");
            return false;
        }
        for (uint32_t i = 0; i < kept; ++i) {
            const uint8_t* e = map + i * entryBytes;
            // The file's blue, green, red become red, green, blue.
            KaColor c;
            if (entryBytes == 2)
                c = color16(e);
            else if (entryBytes == 3)
                c = KaColor(e[2], e[1], e[0], 255);
            else
                c = KaColor(e[2], e[1], e[0], e[3]);
            m_palette->setColor(uint8_t(i), c);
        }
    }
    // Entries beyond the 256 a palette holds (or of a size it cannot hold)
    // are skipped, so that the pixels are read from where they start.
    const uint64_t skipped = uint64_t(m_colorMapLength - kept) * entryBytes;
    // With 300 entries of 3 bytes, 256 are kept and 44 * 3 = 132 bytes are stepped over. The sum
    // is checked in 64 bits before it is narrowed for seek.
    if (skipped > 0) {
        const uint64_t target = uint64_t(input()->tell()) + skipped;
        if (target > 0xFFFFFFFFu || !input()->seek(uint32_t(target))) {
            KaLog("[KaTga::load] Truncated colour map\n");
            return false;
        }
    }
    return true;
}

bool KaTga::readRaw(uint8_t* out, uint64_t count)
{
    return input()->read(out, uint32_t(count)) == count;
}

bool KaTga::update(uint32_t, KaImage& image)
{
    if (!m_loaded || !input()) {
        KaLog("[KaTga::update] No TGA loaded\n");
        return false;
    }
    const int fmt = format();
    if (fmt == KaImage::None) {
        KaLog("[KaTga::update] Unsupported TGA: %u bits per pixel, colour map of %u bits\n",
              unsigned(m_depth), unsigned(m_colorMapEntrySize));
        return false;
    }
    if (!imageFits(image, fmt, m_width, m_height))
        return false;

    const uint32_t bytes = bytesPerPixel();
    const uint64_t rowBytes = uint64_t(m_width) * bytes;
    const bool topFirst = (m_descriptor & topOrigin) != 0;
    // Marked before reading, since a truncated file will already have overwritten some of the
    // pixels.
    image.setChanged(true);

    bool complete = true;
    if (isRunLength()) {
        uint32_t fileRow = 0;
        uint32_t column = 0;
        uint8_t* p = image.pixelAddress(0, topFirst ? m_height - 1u : 0u);
        uint64_t left = uint64_t(m_width) * m_height;
        uint8_t value[4];
        while (left > 0 && complete) {
            uint8_t packet = 0;
            if (input()->read(&packet, 1) != 1) {
                complete = false;
                break;
            }
            // A packet running past the picture is cut at its end.
            const uint32_t count = uint32_t(std::min<uint64_t>((packet & 0x7Fu) + 1u, left));
            // The byte 0x85 means one stored pixel repeated 6 times; 0x05 means 6 separate pixels
            // follow.
            const bool repeated = (packet & 0x80u) != 0;
            if (repeated && input()->read(value, bytes) != bytes) {
                complete = false;
                break;
            }
            for (uint32_t i = 0; i < count; ++i) {
                if (repeated)
                    std::memcpy(p, value, bytes);
                else if (input()->read(p, bytes) != bytes) {
                    complete = false;
                    break;
                }
                p += bytes;
                // Packets may cross rows, so the row end is tested per pixel. After the last row p
                // is not recomputed, which keeps the address inside the image; left then ends the
                // loop.
                if (++column == m_width && ++fileRow < m_height) {
                    column = 0;
                    p = image.pixelAddress(0, topFirst ? m_height - 1u - fileRow : fileRow);
                }
            }
            left -= count;
        }
    } else {
        for (uint32_t fileRow = 0; fileRow < m_height && complete; ++fileRow) {
            const uint32_t row = topFirst ? m_height - 1u - fileRow : fileRow;
            complete = readRaw(image.pixelAddress(0, row), rowBytes);
        }
    }
    if (!complete) {
        KaLog("[KaTga::update] Truncated pixel data\n");
        return false;
    }

    // Engine order: red first (16-bit words keep red in the low bits).
    for (uint32_t y = 0; y < m_height; ++y) {
        uint8_t* p = image.pixelAddress(0, y);
        // Words go through memcpy, which needs no alignment of p. One-byte pixels are palette
        // indices and match neither branch, so they stay as read.
        if (bytes == 2) {
            for (uint32_t x = 0; x < m_width; ++x, p += 2) {
                const KaColor c = color16(p);
                const uint16_t word = KaColor::toRGB555(c.r, c.g, c.b);
                std::memcpy(p, &word, 2);
            }
        } else if (bytes >= 3) {
            for (uint32_t x = 0; x < m_width; ++x, p += bytes)
                std::swap(p[0], p[2]);
        }
    }
    image.extendEdges(m_width, m_height);
    return true;
}
