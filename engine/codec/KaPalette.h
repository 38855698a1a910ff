#pragma once
// KaPalette: a 256-entry colour table in one of four entry formats, filled
// by the TGA and BMP readers for themselves. Never loaded from a file.
#include <cstdint>

#include "foundation/KaColor.h"
#include "core/KaResource.h"
#include "foundation/KaStream.h"

class KaPalette : public KaResource, public KaSerialize
{
public:
    // Entry formats: 0 toRGB555 word, 1 toRGB565 word, 2 r g b, 3 r g b a.
    enum Format : int32_t { RGB555 = 0, RGB565 = 1, RGB = 2, RGBA = 3, NoFormat = -1 };
    static constexpr uint32_t entryCount = 256;

    // No format, no entries.
    KaPalette();
    ~KaPalette() override;

    // Replaces the entries by a zeroed block of byteSize(format) bytes (none
    // for an unknown format) and stores the format.
    void create(int32_t format);
    // 512, 512, 768, 1024 for formats 0 to 3, else 0.
    static uint32_t byteSize(int32_t format);
    uint32_t byteSize() const { return m_entries ? m_size : 0; }
    // Writes one entry in the palette's format; nothing without entries.
    void setColor(uint8_t index, const KaColor& color);
    // Frees the entries.
    void clear();
    // Palettes are never read from files.
    bool load(const KaString& path) override;

    // u32 byte count, then the entries. deserialize accepts only the byte
    // count of the palette's own format (the format is not stored) and keeps
    // the old entries when the stream does not hold a whole table.
    uint32_t serialize(KaStream& stream) override;
    bool deserialize(KaStream& stream) override;

    int32_t format() const { return m_format; }
    uint8_t* entries() { return m_entries; }
    const uint8_t* entries() const { return m_entries; }

private:
    KaPalette(const KaPalette&) = delete;
    KaPalette& operator=(const KaPalette&) = delete;

    int32_t m_format;
    uint8_t* m_entries;
    uint32_t m_size;
};
