/*
 * Reads PCM samples out of a RIFF WAVE file without converting them. open() walks the chunks,
 * takes the format from "fmt ", and stops at "data" with the file standing on the first sample.
 * From there m_dataLeft counts the bytes still to hand out, and readBlock() and readAll() both
 * draw on it, so they can be mixed but never go back. Both return the same internal buffer, which
 * the next read may free. Sizes are kept to whole frames throughout.
 */
#include "KaWav.h"

#include <cstring>
#include <new>

#include "core/KaCore.h"
#include "foundation/KaPath.h"

namespace {

uint16_t le16(const unsigned char* p)
{
    // Built byte by byte, so neither the host's byte order nor alignment matters: 0x44 0xAC gives
    // 0xAC44, which is 44100.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t le32(const unsigned char* p)
{
    // Each byte is widened first; as a plain int, a top byte of 128 or more would overflow when
    // shifted by 24.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool hasExtension(const KaString& path, const char* extension)
{
    return KaPath(path).extension().lowerCased() == extension;
}

const char* const corrupted = "File is corrupted or truncated.";

} // namespace

KaWav::KaWav()
    : m_bufferDuration(defaultBufferDuration)
    , m_riffSize(0)
    , m_dataSize(0)
    , m_buffer(nullptr)
    , m_bufferCapacity(0)
    , m_blockSize(0)
    , m_frameSize(0)
    , m_dataLeft(0)
{
    std::memset(m_riffId, 0, sizeof m_riffId);
    std::memset(m_waveId, 0, sizeof m_waveId);
    resetFormat();
}

KaWav::~KaWav()
{
    close();
}

void KaWav::resetFormat()
{
    // 16-bit stereo PCM at 44100 Hz is what the getters report until a "fmt " chunk is read, and
    // again after close().
    m_fmtSize = 0;
    m_audioFormat = 1;
    m_channelCount = 2;
    m_sampleRate = 44100;
    m_byteRate = 0;
    m_blockAlign = 0;
    m_bitsPerSample = 16;
}

void KaWav::close()
{
    // m_bufferDuration is left alone on purpose: open() closes first and then uses the duration
    // set beforehand.
    delete[] m_buffer;
    m_buffer = nullptr;
    m_bufferCapacity = 0;
    m_file.close();
    resetFormat();
    m_frameSize = 0;
    m_dataLeft = 0;
}

bool KaWav::isOpen()
{
    return m_file.isOpen();
}

uint32_t KaWav::sampleCount()
{
    // 16-bit stereo has 4-byte frames, so 176400 data bytes are 44100 frames. Fewer than 8 bits
    // gives a frame of 0, which must not be divided by.
    const uint32_t frame = uint32_t(m_channelCount) * (m_bitsPerSample / 8u);
    return frame ? m_dataSize / frame : 0;
}

void KaWav::refuse(const KaString& path, const char* reason)
{
    KaLog("[KaWav::open(const KaString& filename)] file name : %s error : %s\n", path.c_str(), reason);
}

bool KaWav::open(const KaString& path)
{
    close();
    if (!hasExtension(path, "wav"))
        return false;
    // The block size rule divides by 1000 / duration: 250 gives 4, but 1001 would give 0.
    if (m_bufferDuration == 0 || m_bufferDuration > maxBufferDuration) {
        KaLog("[KaWav::open(const KaString& filename)] file name : %s error : buffer duration of %u "
              "ms out of range.\n",
              path.c_str(), m_bufferDuration);
        return false;
    }
    if (!m_file.open(path, KaBaseFile::Read)) {
        KaLog("[KaWav::open(const KaString& filename)] File %s exist but can't be opened.\n", path.c_str());
        return false;
    }
    const uint64_t fileSize = m_file.size();

    unsigned char header[8];
    // Cleared first, so after a short read the leftover bytes cannot pass for a valid id.
    std::memset(m_riffId, 0, sizeof m_riffId);
    m_file.read(m_riffId, 4);
    if (std::memcmp(m_riffId, "RIFF", 4) != 0) {
        refuse(path, "Only RIFF type reconized.");
        return false;
    }
    std::memset(header, 0, sizeof header);
    m_file.read(header, 4);
    m_riffSize = le32(header);
    std::memset(m_waveId, 0, sizeof m_waveId);
    m_file.read(m_waveId, 4);
    if (std::memcmp(m_waveId, "WAVE", 4) != 0) {
        refuse(path, "Only WAVE format reconized.");
        return false;
    }

    bool formatSeen = false;
    // Chunks other than "fmt " and "data" are skipped. Each pass moves at least the 8 header bytes
    // forward, so even chunks of size 0 cannot hold the loop.
    for (;;) {
        if (m_file.read(header, 8) != 8)
            break;
        const uint32_t chunkSize = le32(header + 4);
        // 64 bits keep the sum below from wrapping on a huge chunk size. A body at 20 with size 5
        // puts the next chunk at 26.
        const uint64_t body = m_file.tell();
        // Chunks are padded to an even size.
        const uint64_t next = body + chunkSize + (chunkSize & 1u);

        if (std::memcmp(header, "fmt ", 4) == 0) {
            m_fmtSize = chunkSize;
            // Only the 16 bytes common to PCM headers are read; a longer chunk's remainder is
            // passed over by the seek to next.
            unsigned char f[16];
            if (m_fmtSize < 16 || m_file.read(f, 16) != 16) {
                refuse(path, corrupted);
                return false;
            }
            m_audioFormat = le16(f);
            if (m_audioFormat != 1) {
                refuse(path, "Only PCM format reconized.");
                return false;
            }
            m_channelCount = le16(f + 2);
            m_sampleRate = le32(f + 4);
            m_byteRate = le32(f + 8);
            m_blockAlign = le16(f + 12);
            m_bitsPerSample = le16(f + 14);
            formatSeen = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            // The frame size comes from the format, so data that precedes it cannot be cut into
            // blocks.
            if (!formatSeen) {
                refuse(path, corrupted);
                return false;
            }
            m_dataSize = chunkSize;
            // For 16-bit stereo at 44100 Hz and 250 ms, the frame is 4 bytes and the block 4 x
            // 44100 / 4 = 44100 bytes.
            if (!KaISound::blockSize(channels(), m_bitsPerSample, m_sampleRate, m_bufferDuration,
                                     m_frameSize, m_blockSize)) {
                // No whole byte per frame, or no usable block at this rate.
                refuse(path, "Unsupported sample format.");
                return false;
            }
            const uint64_t left = fileSize > body ? fileSize - body : 0;
            // A short file is logged but still opens, with the data cut to what is there.
            if (m_dataSize > left) {
                refuse(path, "Data chunk truncated.");
                m_dataSize = static_cast<uint32_t>(left);
            }
            // With 4-byte frames, 10 bytes become 8. The block size is whole frames too, so a full
            // read never splits one.
            m_dataSize -= m_dataSize % m_frameSize;
            m_dataLeft = m_dataSize;
            return true;
        }
        if (next > fileSize || !m_file.seek(static_cast<uint32_t>(next)))
            break;
    }
    KaLog("[KaWav::open(const KaString& filename)] file name : \"%s\" error : %s\n", path.c_str(), corrupted);
    return false;
}

bool KaWav::reserve(uint32_t n)
{
    // A buffer that is large enough is reused; otherwise the old one is freed first and its
    // contents are lost, so pointers returned earlier become invalid.
    if (m_buffer && m_bufferCapacity >= n)
        return true;
    delete[] m_buffer;
    // Failure shows as null rather than an exception. At least one byte is asked for, so null can
    // only mean no memory.
    m_buffer = new (std::nothrow) unsigned char[n ? n : 1];
    m_bufferCapacity = m_buffer ? n : 0;
    return m_buffer != nullptr;
}

bool KaWav::readBlock(unsigned char*& data, uint32_t& size)
{
    size = 0;
    data = m_buffer;
    if (!isOpen() || m_dataLeft == 0 || m_frameSize == 0 || !reserve(m_blockSize))
        return false;
    // The last block is shorter: 100000 bytes in blocks of 44100 come out as 44100, 44100 and
    // 11800.
    const uint32_t wanted = m_blockSize < m_dataLeft ? m_blockSize : m_dataLeft;
    uint32_t got = m_file.read(m_buffer, wanted);
    // A file that ended early ends the data there.
    m_dataLeft = got < wanted ? 0 : m_dataLeft - got;
    // Matters only after a short read, which may end in the middle of a frame.
    got -= got % m_frameSize;
    data = m_buffer;
    size = got;
    return size > 0;
}

unsigned char* KaWav::readAll(uint32_t& size)
{
    size = 0;
    if (!isOpen() || m_dataLeft == 0 || m_frameSize == 0)
        return nullptr;
    // Dropped even if large enough, so that reserve() allocates exactly the remaining size.
    delete[] m_buffer;
    m_buffer = nullptr;
    m_bufferCapacity = 0;
    if (!reserve(m_dataLeft)) {
        KaLog("[KaWav::readAll] no memory for %u bytes of %s\n", m_dataLeft, m_file.path().c_str());
        return nullptr;
    }
    uint32_t got = m_file.read(m_buffer, m_dataLeft);
    // Whatever the read gave, the sound now counts as finished and later reads return nothing.
    m_dataLeft = 0;
    got -= got % m_frameSize;
    size = got;
    return got ? m_buffer : nullptr;
}
