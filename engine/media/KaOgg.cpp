/*
 * Decodes Ogg Vorbis files to 16-bit samples by letting vorbisfile read through static callbacks
 * on the decoder's own file object. open must succeed first: it starts vorbisfile and works out
 * the block size that readBlock then fills on each call. readAll is built on repeated readBlock
 * calls, and both hand out the same internal buffer, which stays the decoder's property. close
 * returns the object to a state from which it can be opened again. The handle class at the end
 * only forwards to a shared decoder.
 */
#include "KaOgg.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/KaCore.h"
#include "foundation/KaPath.h"

// ------------------------------------------------------ KaOggImplementation

KaOggImplementation::KaOggImplementation()
    : m_bufferDuration(defaultBufferDuration)
    , m_channelCount(0)
    , m_rate(0)
    , m_bits(0)
    , m_totalSamples(0)
    , m_isOpened(false)
    , m_blockSize(0)
    , m_buffer(nullptr)
    , m_bufferCapacity(0)
    , m_failed(false)
{
    std::memset(&m_vorbisFile, 0, sizeof m_vorbisFile);
    setCallbacks();
}

KaOggImplementation::~KaOggImplementation()
{
    close();
}

void KaOggImplementation::setCallbacks()
{
    m_callbacks.read_func = &KaOggImplementation::readCallback;
    m_callbacks.seek_func = &KaOggImplementation::seekCallback;
    m_callbacks.close_func = &KaOggImplementation::closeCallback;
    m_callbacks.tell_func = &KaOggImplementation::tellCallback;
}

size_t KaOggImplementation::readCallback(void* destination, size_t size, size_t count, void* source)
{
    KaFile* file = static_cast<KaFile*>(source);
    if (size == 0 || count == 0)
        return 0;
    uint64_t wanted = uint64_t(size) * count;
    if (wanted > 0xFFFFFFFFu)
        wanted = 0xFFFFFFFFu - 0xFFFFFFFFu % size;
    const uint32_t got = file->read(destination, static_cast<uint32_t>(wanted));
    // vorbisfile takes a 0 with errno set for a read error, and a clean 0 for
    // the end: an errno left over by an earlier call must not count.
    errno = got == 0 && !file->isEnd() ? EIO : 0;
    // vorbisfile counts in items of the size it asked for, not in bytes, so a trailing partial
    // item is left out of the result.
    return got / size;
}

int KaOggImplementation::seekCallback(void* source, ogg_int64_t offset, int origin)
{
    KaFile* file = static_cast<KaFile*>(source);
    ogg_int64_t target;
    switch (origin) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = ogg_int64_t(file->tell()) + offset;
        break;
    // The offset is added to the file size, so a target before the end comes with a negative
    // offset: -100 in a 5000-byte file gives 4900.
    case SEEK_END:
        target = ogg_int64_t(file->size()) + offset;
        break;
    default:
        return -1;
    }
    // Positions are 32 bits.
    if (target < 0 || target > ogg_int64_t(0xFFFFFFFFu))
        return -1;
    return file->seek(static_cast<uint32_t>(target)) ? 0 : -1;
}

int KaOggImplementation::closeCallback(void* source)
{
    static_cast<KaFile*>(source)->close();
    return 0;
}

long KaOggImplementation::tellCallback(void* source)
{
    return static_cast<long>(static_cast<KaFile*>(source)->tell());
}

bool KaOggImplementation::isOpen()
{
    return m_file.isOpen();
}

void KaOggImplementation::close()
{
    delete[] m_buffer;
    m_buffer = nullptr;
    m_bufferCapacity = 0;
    // ov_clear may run only on a stream vorbisfile has opened, and it closes the file through
    // closeCallback. The close of m_file below covers a file that was opened but never accepted by
    // vorbisfile. The buffer duration is kept, so a value set before open survives the close that
    // open starts with.
    if (m_isOpened)
        ov_clear(&m_vorbisFile);
    m_file.close();
    m_isOpened = false;
    m_failed = false;
    m_channelCount = 0;
    m_rate = 0;
    m_bits = 0;
    m_blockSize = 0;
    setCallbacks();
}

bool KaOggImplementation::open(const KaString& path)
{
    close();
    // The comparison ignores case, so "Theme.OGG" passes. Another extension is refused without a
    // log line because KaSound tries this decoder first and then the WAVE one.
    if (!(KaPath(path).extension().lowerCased() == "ogg"))
        return false;
    if (m_bufferDuration == 0 || m_bufferDuration > maxBufferDuration) {
        KaLog("[KaOggImplementation::open(const KaString& filename)] buffer duration of %u ms out of "
              "range.\n",
              m_bufferDuration);
        return false;
    }
    if (!m_file.open(path, KaBaseFile::Read)) {
        KaLog("[KaOggImplementation::open(const KaString& filename)] File %s exist but can't be opened.\n",
              path.c_str());
        return false;
    }
    // vorbisfile keeps the address of m_file and hands it to the callbacks, so this object must
    // stay where it is until ov_clear. The nullptr and 0 say that no bytes were read ahead.
    if (ov_open_callbacks(&m_file, &m_vorbisFile, nullptr, 0, m_callbacks) != 0) {
        KaLog("[KaOggImplementation::open(const KaString& filename)] ov_open_callbacks error.\n");
        return false;
    }
    // Set before the remaining checks, so that close also clears vorbisfile's state after one of
    // them has failed.
    m_isOpened = true;

    vorbis_info* info = ov_info(&m_vorbisFile, -1);
    if (!info) {
        KaLog("[KaOggImplementation::open(const KaString& filename)] ov_info error.\n");
        return false;
    }
    m_rate = static_cast<uint32_t>(info->rate);
    m_channelCount = static_cast<uint8_t>(info->channels);
    m_bits = 16;
    // The total counts samples per channel over the whole file; vorbisfile gives a negative error
    // code when it can't tell, which becomes 0 here.
    const ogg_int64_t total = ov_pcm_total(&m_vorbisFile, -1);
    m_totalSamples = total > 0 ? static_cast<uint32_t>(total) : 0;

    uint32_t frame = 0;
    // The range test uses the channel count from vorbisfile, since m_channelCount is already cut
    // to 8 bits and 257 would look like 1. For 44100 Hz stereo and 250 ms, a frame is 4 bytes and
    // the block 4 * 44100 / 4 = 44100 bytes.
    if (info->channels < 1 || info->channels > 255 || info->rate < 1
        || !KaISound::blockSize(m_channelCount, m_bits, m_rate, m_bufferDuration, frame, m_blockSize)) {
        KaLog("[KaOggImplementation::open(const KaString& filename)] unsupported stream in %s (%d "
              "channels at %ld Hz).\n",
              path.c_str(), info->channels, info->rate);
        return false;
    }
    return true;
}

bool KaOggImplementation::reserve(uint32_t n)
{
    // A buffer that is large enough is reused; otherwise it is replaced and its old contents are
    // lost, so callers reserve before they write.
    if (m_buffer && m_bufferCapacity >= n)
        return true;
    delete[] m_buffer;
    m_buffer = new (std::nothrow) unsigned char[n ? n : 1];
    m_bufferCapacity = m_buffer ? n : 0;
    return m_buffer != nullptr;
}

bool KaOggImplementation::readBlock(unsigned char*& data, uint32_t& size)
{
    size = 0;
    data = m_buffer;
    if (!m_isOpened || m_blockSize == 0 || m_failed || !reserve(m_blockSize))
        return false;
    const uint32_t frame = uint32_t(m_channelCount) * 2u;
    // ov_read usually returns far less than was asked for, so the block is filled piece by piece.
    // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples.
    while (size < m_blockSize) {
        int section = 0;
        const long got = ov_read(&m_vorbisFile, reinterpret_cast<char*>(m_buffer) + size,
                                 static_cast<int>(m_blockSize - size), 0, 2, 1, &section);
        // 0 is the end. A hole in the data ends the block early and the next
        // call goes on after it; any other error ends the stream, since
        // vorbisfile asked again after a failed decoder set-up decodes with
        // half-made codebooks (and divides by zero).
        if (got <= 0) {
            if (got < 0 && got != OV_HOLE) {
                KaLog("[KaOggImplementation::readBlock] decoding error %ld in %s; the stream ends there.\n",
                      got, m_file.path().c_str());
                m_failed = true;
            }
            break;
        }
        vorbis_info* info = ov_info(&m_vorbisFile, -1);
        // The format is checked before size grows, so samples in a new format are dropped while
        // those already gathered are still returned. OpenAL is given one format and rate for the
        // sound, which later blocks must match.
        if (!info || info->channels != m_channelCount || uint32_t(info->rate) != m_rate) {
            KaLog("[KaOggImplementation::readBlock] the stream changes format in %s; it ends there.\n",
                  m_file.path().c_str());
            m_failed = true;
            break;
        }
        size += static_cast<uint32_t>(got);
    }
    size -= size % frame;

    if (m_channelCount == 6) {
        // Vorbis order FL, C, FR, RL, RR, LFE to OpenAL's FL, FR, C, LFE, RL, RR.
        for (unsigned char* p = m_buffer; p < m_buffer + size; p += frame) {
            int16_t in[6];
            std::memcpy(in, p, sizeof in);
            const int16_t out[6] = {in[0], in[2], in[1], in[5], in[3], in[4]};
            std::memcpy(p, out, sizeof out);
        }
    }
    data = m_buffer;
    return size > 0;
}

unsigned char* KaOggImplementation::readAll(uint32_t& size)
{
    size = 0;
    std::vector<unsigned char> all;
    unsigned char* block = nullptr;
    uint32_t count = 0;
    while (readBlock(block, count)) {
        // Checked before the block is added, so the limit is never passed. At 44100 Hz stereo,
        // 176400 bytes a second, 64 MiB lasts about 380 seconds.
        if (all.size() + count > maxDecodedBytes) {
            KaLog("[KaOggImplementation::readAll] %s decodes to more than %u bytes; refused.\n",
                  m_file.path().c_str(), maxDecodedBytes);
            return nullptr;
        }
        all.insert(all.end(), block, block + count);
    }
    delete[] m_buffer;
    m_buffer = nullptr;
    m_bufferCapacity = 0;
    if (all.empty())
        return nullptr;
    if (!reserve(static_cast<uint32_t>(all.size())))
        return nullptr;
    // The blocks were collected aside because each readBlock overwrites m_buffer. The returned
    // pointer is valid only until the next read or close, or the decoder's destruction, so the
    // caller copies the data and must not free it.
    std::memcpy(m_buffer, all.data(), all.size());
    size = static_cast<uint32_t>(all.size());
    return m_buffer;
}

// ------------------------------------------------------------------ KaOgg

KaOgg::KaOgg()
    : m_ogg(new KaCountedOgg())
{
}

KaOgg::~KaOgg()
{
}
