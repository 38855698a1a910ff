/*
 * Keeps a colour table in one heap block whose byte count follows from the entry format. create
 * fixes the format and allocates, after which setColor packs single colours in and serialize or
 * deserialize moves the whole block through a stream. clear frees the block but leaves the format,
 * so deserialize can fill a cleared palette again; while the format is NoFormat it accepts only a
 * count of 0.
 */
#include "KaPalette.h"

#include <cstring>
#include <new>

#include "foundation/KaLog.h"

KaPalette::KaPalette() : m_format(NoFormat), m_entries(nullptr), m_size(0)
{
}

KaPalette::~KaPalette()
{
    clear();
}

uint32_t KaPalette::byteSize(int32_t format)
{
    switch (format) {
    case RGB555:
    case RGB565:
        return 512;
    case RGB:
        return 768;
    case RGBA:
        return 1024;
    default:
        return 0;
    }
}

void KaPalette::create(int32_t format)
{
    clear();
    const uint32_t bytes = byteSize(format);
    if (bytes > 0) {
        // Zeroed: a colour map shorter than 256 entries leaves black, not garbage.
        m_entries = new uint8_t[bytes]();
        m_size = bytes;
    }
    // Stored even when unknown: the block is then null, and setColor returns early.
    m_format = format;
}

void KaPalette::setColor(uint8_t index, const KaColor& color)
{
    // With the size matching the format, every index fits: RGBA entry 255 ends at byte 255 * 4 + 3
    // = 1023 of 1024.
    if (!m_entries || m_size != byteSize(m_format))
        return;
    uint8_t* p = m_entries;
    switch (m_format) {
    case RGB555:
    case RGB565: {
        const uint16_t word = m_format == RGB555 ? KaColor::toRGB555(color.r, color.g, color.b)
                                                 : KaColor::toRGB565(color.r, color.g, color.b);
        // Copied in the machine's own byte order; entry 255 takes bytes 510 and 511.
        std::memcpy(p + index * 2, &word, 2);
        break;
    }
    case RGB:
        p += index * 3;
        p[0] = color.r;
        p[1] = color.g;
        p[2] = color.b;
        break;
    case RGBA:
        p += index * 4;
        p[0] = color.r;
        p[1] = color.g;
        p[2] = color.b;
        p[3] = color.a;
        break;
    default:
        break;
    }
}

void KaPalette::clear()
{
    delete[] m_entries;
    m_entries = nullptr;
    m_size = 0;
}

bool KaPalette::load(const KaString&)
{
    return false;
}

uint32_t KaPalette::serialize(KaStream& stream)
{
    const bool text = stream.textMode;
    stream.setTextMode(false);
    // 0 without entries, and then the count is all that is written.
    const uint32_t count = byteSize();
    uint32_t written = stream.writeUInt32(count);
    if (count > 0)
        written += stream.write(m_entries, count);
    stream.setTextMode(text);
    return written;
}

bool KaPalette::deserialize(KaStream& stream)
{
    const bool text = stream.textMode;
    stream.setTextMode(false);
    uint32_t count = 0;
    const bool gotCount = stream.readUInt32(count) == 4;
    bool ok = false;
    if (!gotCount) {
        KaLog("KaPalette::deserialize: Truncated palette\n");
    } else if (count != byteSize(m_format)) {
        KaLog("KaPalette::deserialize: %u bytes do not make a palette of format %d\n",
              unsigned(count), int(m_format));
    } else if (count == 0) {
        clear();
        ok = true;
    } else if (!stream.canRead(count)) {
        KaLog("KaPalette::deserialize: Truncated palette\n");
    } else {
        // The count has matched the format, so at most 1024 bytes are allocated.
        uint8_t* entries = new (std::nothrow) uint8_t[count];
        if (entries && stream.read(entries, count) == count) {
            clear();
            m_entries = entries;
            m_size = count;
            ok = true;
        } else {
            // Null when the allocation failed, which delete[] accepts.
            delete[] entries;
            KaLog("KaPalette::deserialize: Truncated palette\n");
        }
    }
    // Every branch ends here, so the caller's mode comes back after failures too.
    stream.setTextMode(text);
    return ok;
}
