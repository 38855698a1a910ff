/*
 * Turns an uncompressed Windows bitmap into an image in the engine's channel order, in two stages.
 * readHeader takes the sizes, pixel format and colour table from the input and checks that the
 * pixel data is there; only its success sets m_loaded, without which update refuses to run. update
 * then seeks to each row by absolute offset, reads it straight into the image and reorders its
 * channels in place. Both stages rely on format and rowStride, so the size checked and the bytes
 * read follow the same layout.
 */
#include "KaBmp.h"

#include <algorithm>
#include <cstring>

#include "foundation/KaLog.h"
#include "KaImage.h"

namespace {

// Bytes of the file header and the Windows information header, where the
// colour table starts.
const uint32_t tableOffset = 54;
// Up to the compression field.
const uint32_t fieldsSize = 34;

// Little-endian whatever the host. Each byte is widened before its shift, since a byte of 128 or
// more shifted by 24 would overflow a plain int.
uint32_t u32At(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool knownSignature(uint8_t a, uint8_t b)
{
    static const char* const signatures[] = {"BM", "BA", "CI", "CP", "IC", "PT"};
    for (const char* s : signatures)
        if (a == uint8_t(s[0]) && b == uint8_t(s[1]))
            return true;
    return false;
}

} // namespace

KaBmp::KaBmp()
    : KaStillImageCodec("KaBmp", true, ReadOnce),
      m_fileSize(0),
      m_dataOffset(0),
      m_width(0),
      m_height(0),
      m_bitsPerPixel(0),
      m_compression(0),
      m_colorCount(0),
      m_loaded(false)
{
}

bool KaBmp::matchExtension(const KaPath& path)
{
    return lowerExtension(path) == "bmp";
}

// readHeader sets m_loaded but does not reset it, so this must run before another header is read,
// or a failed read would leave the codec marked as loaded.
void KaBmp::clearHeader()
{
    m_fileSize = m_dataOffset = m_width = m_height = m_compression = 0;
    m_bitsPerPixel = 0;
    m_colorCount = 0;
    m_palette.clear();
    m_loaded = false;
}

int KaBmp::format()
{
    if (m_compression != 0)
        return KaImage::None;
    switch (m_bitsPerPixel) {
    case 8:
        return KaImage::Indexed8;
    case 16:
        return KaImage::RGB565;
    case 24:
        return KaImage::RGB;
    case 32:
        return KaImage::RGBA;
    default:
        return KaImage::None;
    }
}

// Widened to 64 bits before multiplying, as a width from the file could overflow 32. Five pixels
// of 24 bits are 120 bits: (120 + 31) / 32 * 4 gives 16 bytes for 15 of pixels.
uint64_t KaBmp::rowStride() const
{
    // Rows are padded to a multiple of 4 bytes.
    return (uint64_t(m_width) * m_bitsPerPixel + 31) / 32 * 4;
}

bool KaBmp::readHeader()
{
    uint8_t h[tableOffset];
    std::memset(h, 0, sizeof h);
    // A failed seek counts as zero bytes read; the zeroed buffer then fails the signature test.
    const uint32_t got = input()->seek(startPosition()) ? input()->read(h, tableOffset) : 0;
    if (!knownSignature(h[0], h[1])) {
        KaLog("[KaBmp::load] Not a bitmap\n");
        return false;
    }
    if (got < fieldsSize) {
        KaLog("[KaBmp::load] Truncated bitmap header\n");
        return false;
    }
    m_fileSize = u32At(h + 2);
    m_dataOffset = u32At(h + 10);
    const uint32_t headerSize = u32At(h + 14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 240) {
        KaLog("[KaBmp::load] Unsupported bitmap header of %u bytes\n", unsigned(headerSize));
        return false;
    }
    m_width = u32At(h + 18);
    m_height = u32At(h + 22);
    m_bitsPerPixel = uint16_t(h[28] | (h[29] << 8));
    m_compression = u32At(h + 30);

    if (m_bitsPerPixel <= 8) {
        m_colorCount = 1 << m_bitsPerPixel;
        m_palette.create(KaPalette::RGB);
        // Entries the file does not hold stay black.
        uint8_t table[KaPalette::entryCount * 4];
        std::memset(table, 0, sizeof table);
        if (input()->seek(startPosition() + tableOffset))
            input()->read(table, uint32_t(m_colorCount) * 4);
        for (int i = 0; i < m_colorCount; ++i) {
            const uint8_t* e = table + i * 4;
            // The file stores an entry as blue, green, red and a fourth byte.
            m_palette.setColor(uint8_t(i), KaColor(e[2], e[1], e[0], e[3]));
        }
    }

    // A negative (top-down) height reads as a huge one and is refused here.
    if (m_width == 0 || m_height == 0) {
        KaLog("[KaBmp::load] Empty picture (%ux%u)\n", unsigned(m_width), unsigned(m_height));
        return false;
    }
    // A picture without a usable format skips the data check and still loads, so its size can be
    // asked for; update is what refuses it.
    const int fmt = format();
    if (fmt != KaImage::None) {
        // The last row may lack its padding: 5 x 2 pixels of 24 bits need 16 + 15 = 31 bytes, not
        // 32.
        const uint64_t lastRow = uint64_t(m_width) * (m_bitsPerPixel / 8);
        const uint64_t needed = rowStride() * (m_height - 1) + lastRow;
        const uint64_t dataStart = uint64_t(startPosition()) + m_dataOffset;
        if (!KaImage::isSizeAllowed(fmt, m_width, m_height) || dataStart > 0xFFFFFFFFu
            || !input()->seek(uint32_t(dataStart)) || !input()->canRead(needed)) {
            KaLog("[KaBmp::load] Pixel data of %ux%ux%u bits missing or too large\n",
                  unsigned(m_width), unsigned(m_height), unsigned(m_bitsPerPixel));
            return false;
        }
    }
    m_loaded = true;
    return true;
}

bool KaBmp::update(uint32_t, KaImage& image)
{
    if (!m_loaded || !input()) {
        KaLog("[KaBmp::update] No bitmap loaded\n");
        return false;
    }
    // These three tests only pick a more precise message: format gives None for any compression
    // other than 0.
    if (m_bitsPerPixel == 8 && m_compression == 1) {
        KaLog("BI_RLE8 n'est pas géré.\n");
        return false;
    }
    if (m_bitsPerPixel == 4 && m_compression == 2) {
        KaLog("BI_RLE4 n'est pas géré.\n");
        return false;
    }
    if ((m_bitsPerPixel == 16 || m_bitsPerPixel == 32) && m_compression == 3) {
        KaLog("BI_BITFIELDS n'est pas géré.\n");
        return false;
    }
    const int fmt = format();
    if (fmt == KaImage::None) {
        KaLog("[KaBmp::update] Unsupported bitmap: %u bits per pixel, compression %u\n",
              unsigned(m_bitsPerPixel), unsigned(m_compression));
        return false;
    }
    if (!imageFits(image, fmt, m_width, m_height))
        return false;

    const uint32_t bytes = m_bitsPerPixel / 8;
    const uint32_t rowBytes = m_width * bytes;
    const uint64_t stride = rowStride();
    // Set before the first row, so that an image left partly filled by a failed read is marked
    // too.
    image.setChanged(true);
    // The file holds the bottom row first, as the image does.
    for (uint32_t y = 0; y < m_height; ++y) {
        const uint64_t at = uint64_t(startPosition()) + m_dataOffset + stride * y;
        uint8_t* p = image.pixelAddress(0, y);
        if (at > 0xFFFFFFFFu || !input()->seek(uint32_t(at))
            || input()->read(p, rowBytes) != rowBytes) {
            KaLog("[KaBmp::update] Truncated pixel data\n");
            return false;
        }
        // Engine order: red first. 16-bit pixels are X1R5G5B5 in the file and
        // become toRGB565 words (blue high, red low).
        if (bytes == 2) {
            for (uint32_t x = 0; x < m_width; ++x, p += 2) {
                const unsigned w = unsigned(p[0]) | (unsigned(p[1]) << 8);
                const unsigned r = (w >> 10) & 31;
                const unsigned g = (w >> 5) & 31;
                const unsigned b = w & 31;
                // Green grows from 5 to 6 bits by repeating its top bit, so 31 becomes 63 and 0
                // stays 0. Pure red, 0x7C00 in the file, becomes 0x001F.
                const uint16_t word = uint16_t((b << 11) | (((g << 1) | (g >> 4)) << 5) | r);
                std::memcpy(p, &word, 2);
            }
        } else if (bytes >= 3) {
            // Swaps blue and red; the fourth byte of a 32-bit pixel stays as stored. 8-bit rows
            // reach neither branch and keep their indices.
            for (uint32_t x = 0; x < m_width; ++x, p += bytes)
                std::swap(p[0], p[2]);
        }
    }
    image.extendEdges(m_width, m_height);
    return true;
}
