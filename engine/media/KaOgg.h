#pragma once
// Ogg Vorbis decoder over the engine's files, through vorbisfile. KaOgg is
// the handle the openers create: it shares one counted KaCountedOgg.
#include <cstdint>
#include <vorbis/vorbisfile.h>

#include "core/KaFile.h"
#include "foundation/KaIntrusivePtr.h"
#include "foundation/KaReferencesCounter.h"
#include "KaSound.h"

class KaOggImplementation : public KaISound
{
public:
    // Most bytes readAll keeps: a few bytes of hostile stream must not decode
    // into an allocation without bound, and effects are meant to be short.
    static constexpr uint32_t maxDecodedBytes = 64u * 1024u * 1024u;

    KaOggImplementation();
    ~KaOggImplementation() override;

    bool open(const KaString& path) override;
    void close() override;
    bool isOpen() override;

    uint8_t channels() override { return m_channelCount; }
    uint32_t sampleRate() override { return m_rate; }
    uint32_t bitsPerSample() override { return m_bits; }
    uint32_t sampleCount() override { return m_totalSamples; }

    void setBufferDuration(uint32_t milliseconds) override { m_bufferDuration = milliseconds; }
    uint32_t bufferDuration() override { return m_bufferDuration; }

    // 16-bit little-endian samples; six channels come out in OpenAL's 5.1
    // order (front left, front right, centre, LFE, rear left, rear right).
    bool readBlock(unsigned char*& data, uint32_t& size) override;
    unsigned char* readAll(uint32_t& size) override;

    uint32_t blockSize() const { return m_blockSize; }

    // The vorbisfile callbacks on the KaFile given as data source.
    static size_t readCallback(void* destination, size_t size, size_t count, void* source);
    static int seekCallback(void* source, ogg_int64_t offset, int origin);
    static int closeCallback(void* source);
    static long tellCallback(void* source);

private:
    KaOggImplementation(const KaOggImplementation&) = delete;
    KaOggImplementation& operator=(const KaOggImplementation&) = delete;

    void setCallbacks();
    bool reserve(uint32_t n);

    KaFile m_file;
    uint32_t m_bufferDuration;
    uint8_t m_channelCount;
    uint32_t m_rate;
    uint32_t m_bits;
    uint32_t m_totalSamples;
    ov_callbacks m_callbacks;
    OggVorbis_File m_vorbisFile;
    bool m_isOpened;
    uint32_t m_blockSize;
    unsigned char* m_buffer;
    uint32_t m_bufferCapacity;
    // Set by a decoding error or a chained stream that switches format: the
    // stream ends there.
    bool m_failed;
};

class KaCountedOgg : public KaOggImplementation, public KaReferencesCounter
{
public:
    KaCountedOgg() {}
    ~KaCountedOgg() override {}
};

class KaOgg : public KaISound
{
public:
    KaOgg();
    ~KaOgg() override;

    bool open(const KaString& path) override { return m_ogg->open(path); }
    void close() override { m_ogg->close(); }
    bool isOpen() override { return m_ogg->isOpen(); }
    uint8_t channels() override { return m_ogg->channels(); }
    uint32_t sampleRate() override { return m_ogg->sampleRate(); }
    uint32_t bitsPerSample() override { return m_ogg->bitsPerSample(); }
    uint32_t sampleCount() override { return m_ogg->sampleCount(); }
    void setBufferDuration(uint32_t milliseconds) override { m_ogg->setBufferDuration(milliseconds); }
    uint32_t bufferDuration() override { return m_ogg->bufferDuration(); }
    bool readBlock(unsigned char*& data, uint32_t& size) override { return m_ogg->readBlock(data, size); }
    unsigned char* readAll(uint32_t& size) override { return m_ogg->readAll(size); }

    uint32_t blockSize() const { return m_ogg->blockSize(); }

private:
    KaOgg(const KaOgg&) = delete;
    KaOgg& operator=(const KaOgg&) = delete;

    KaIntrusivePtr<KaCountedOgg> m_ogg;
};
