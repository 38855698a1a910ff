#pragma once
// RIFF WAVE PCM decoder.
#include <cstdint>

#include "core/KaFile.h"
#include "KaSound.h"

class KaWav : public KaISound
{
public:
    KaWav();
    ~KaWav() override;

    // Walks the chunks (each skipped by its size and pad byte) to the "fmt "
    // chunk and then the "data" chunk, which must follow it. The data is cut
    // to the bytes the file holds, in whole frames.
    bool open(const KaString& path) override;
    void close() override;
    bool isOpen() override;

    uint8_t channels() override { return static_cast<uint8_t>(m_channelCount & 0xFF); }
    uint32_t sampleRate() override { return m_sampleRate; }
    uint32_t bitsPerSample() override { return m_bitsPerSample; }
    uint32_t sampleCount() override;

    void setBufferDuration(uint32_t milliseconds) override { m_bufferDuration = milliseconds; }
    uint32_t bufferDuration() override { return m_bufferDuration; }

    // Never reads past the data chunk.
    bool readBlock(unsigned char*& data, uint32_t& size) override;
    // The data not read yet; size is the count actually read.
    unsigned char* readAll(uint32_t& size) override;

    // Size of the data chunk (as cut to the file) and of one block.
    uint32_t dataSize() const { return m_dataSize; }
    uint32_t blockSize() const { return m_blockSize; }
    uint16_t audioFormat() const { return m_audioFormat; }
    uint32_t fmtSize() const { return m_fmtSize; }

private:
    KaWav(const KaWav&) = delete;
    KaWav& operator=(const KaWav&) = delete;

    void resetFormat();
    // Makes the buffer hold at least n bytes; false when it cannot.
    bool reserve(uint32_t n);
    // Logs "file name : <path> error : <reason>".
    void refuse(const KaString& path, const char* reason);

    KaFile m_file;
    uint32_t m_bufferDuration;
    char m_riffId[4];
    uint32_t m_riffSize;
    char m_waveId[4];
    uint32_t m_fmtSize;
    uint16_t m_audioFormat;
    uint16_t m_channelCount;
    uint32_t m_sampleRate;
    uint32_t m_byteRate;
    uint16_t m_blockAlign;
    uint16_t m_bitsPerSample;
    uint32_t m_dataSize;
    unsigned char* m_buffer;
    uint32_t m_bufferCapacity;
    uint32_t m_blockSize;
    // Bytes per sample frame, and data bytes not handed out yet.
    uint32_t m_frameSize;
    uint32_t m_dataLeft;
};
