#include "KaSound.h"

#include "core/KaCore.h"
#include "KaOgg.h"
#include "KaWav.h"

bool KaISound::blockSize(uint32_t channels, uint32_t bits, uint32_t rate, uint32_t duration,
                         uint32_t& frame, uint32_t& block)
{
    frame = (channels & 0xFF) * (bits / 8);
    block = 0;
    if (frame == 0 || duration == 0 || duration > maxBufferDuration)
        return false;
    // 64 bits: a hostile rate or channel count must not wrap into a small
    // (or a huge) block.
    uint64_t bytes = uint64_t(frame) * rate / (1000u / duration);
    bytes -= bytes % frame;
    if (bytes == 0 || bytes > maxBlockBytes)
        return false;
    block = static_cast<uint32_t>(bytes);
    return true;
}

namespace {

// The Ogg decoder first, then the WAVE one; each refuses a foreign extension
// without a word, so only the right one reads the file.
bool openDecoder(const KaString& path, KaISound*& decoder)
{
    delete decoder;
    decoder = new KaOgg();
    if (decoder->open(path))
        return true;
    delete decoder;
    decoder = new KaWav();
    if (decoder->open(path))
        return true;
    delete decoder;
    decoder = nullptr;
    return false;
}

} // namespace

bool KaSound::open(const KaString& path, KaISound*& decoder)
{
    if (openDecoder(path, decoder))
        return true;
    KaLog("[KaSound::open(const KaString& filename)] can't open file : %s. File type may not be "
          "supported.\n",
          path.c_str());
    return false;
}

bool KaSoundStreamed::open(const KaString& path, KaISound*& decoder)
{
    if (openDecoder(path, decoder))
        return true;
    KaLog("[KaSoundStreamed::open(const KaString& filename)] can't open file : %s. File type may "
          "not be supported.\n",
          path.c_str());
    return false;
}
