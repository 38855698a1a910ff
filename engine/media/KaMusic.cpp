#include "KaMusic.h"

#include <chrono>

#include "core/KaCore.h"
#include "core/KaPathResolver.h"
#include "KaSoundManager.h"

namespace {

ALenum streamFormat(uint32_t channels)
{
    switch (channels) {
    case 1:
        return AL_FORMAT_MONO16;
    case 2:
        return AL_FORMAT_STEREO16;
    case 4:
        return alGetEnumValue("AL_FORMAT_QUAD16");
    case 6:
        return alGetEnumValue("AL_FORMAT_51CHN16");
    default:
        return AL_NONE;
    }
}

} // namespace

KaMusic::KaMusic()
    : m_loop(true)
    , m_decoder(nullptr)
    , m_paused(true)
    , m_source(0)
    , m_format(AL_NONE)
    , m_channels(0)
    , m_bits(0)
    , m_stopRequested(false)
    , m_nextBuffer(0)
    , m_queuedCount(0)
    , m_playing(false)
    , m_fileEnded(false)
    , m_ownVolume(1.0f)
    , m_channelName("music")
    , m_dying(false)
    , m_amplitude(0)
{
    for (int i = 0; i < bufferCount; ++i)
        m_buffers[i] = 0;
    KaSoundManager::instance()->onVolumeChanged.add(this, &KaMusic::onSoundManagerVolumeChanged, 0.0f);
}

KaMusic::~KaMusic()
{
    m_dying = true;
    stop();
    if (KaSoundManager* manager = KaSoundManager::existingInstance()) {
        manager->removeMusic(this);
        manager->onVolumeChanged.remove(this, &KaMusic::onSoundManagerVolumeChanged, 0.0f);
    }
    delete m_decoder;
    m_decoder = nullptr;
}

bool KaMusic::load(const KaString& path)
{
    if (path.isEmpty())
        return false;
    if (!(path == m_requestedPath))
        setFilePath(path);
    return true;
}

void KaMusic::setFilePath(const KaString& path)
{
    stop();
    setPath(path);
    m_requestedPath = path;
    m_resolvedPath = KaLocalizedPath(m_requestedPath);
}

KaPath KaMusic::filePath()
{
    m_mutex.lock();
    const KaPath path = m_requestedPath;
    m_mutex.unlock();
    return path;
}

bool KaMusic::releaseSource()
{
    if (!m_source) {
        // Buffers made while no source could be.
        alDeleteBuffers(bufferCount, m_buffers);
        for (int i = 0; i < bufferCount; ++i)
            m_buffers[i] = 0;
        return false;
    }
    // The source first: it holds the queued buffers.
    alDeleteSources(1, &m_source);
    m_source = 0;
    alDeleteBuffers(bufferCount, m_buffers);
    for (int i = 0; i < bufferCount; ++i)
        m_buffers[i] = 0;
    return true;
}

bool KaMusic::play()
{
    if (m_dying)
        return false;
    if (isPlaying())
        return true;
    if (m_resolvedPath.isEmpty())
        return false;

    // What an ended run or a failed attempt left goes before new objects are
    // made, so that playing again never leaks a source.
    wait();
    releaseSource();

    alGenBuffers(bufferCount, m_buffers);
    alGenSources(1, &m_source);
    if (!m_source) {
        // No output device: the music stays silent and never starts.
        releaseSource();
        return false;
    }

    if (!KaSoundStreamed::open(m_resolvedPath, m_decoder)) {
        KaLog("KaMusic:play: can't open file \"%s\"\n", m_resolvedPath.c_str());
        // A music that never started holds nothing: a later stop must not
        // tell its listeners that something ended.
        releaseSource();
        return false;
    }
    m_channels = m_decoder->channels();
    m_bits = m_decoder->bitsPerSample();
    m_format = streamFormat(m_channels);
    if (m_format == AL_NONE || m_format == 0 || m_bits != 16) {
        // Streams go to OpenAL as 16-bit data of 1, 2, 4 or 6 channels.
        KaLog("KaMusic:play: %u channels of %u bits in \"%s\" are not supported\n", m_channels, m_bits,
              m_resolvedPath.c_str());
        delete m_decoder;
        m_decoder = nullptr;
        releaseSource();
        return false;
    }

    volume(currentVolume());
    m_nextBuffer = 0;
    m_queuedCount = 0;

    KaSoundManager* manager = KaSoundManager::instance();
    manager->removeMusic(this);
    manager->addMusic(this);

    m_wakeMutex.lock();
    m_wakeRequested = false;
    m_wakeMutex.unlock();
    m_mutex.lock();
    m_paused = false;
    m_stopRequested = false;
    m_playing = true;
    m_fileEnded = false;
    m_amplitude = 0;
    for (int i = 0; i < bufferCount; ++i)
        m_blockData[i].clear();
    m_mutex.unlock();

    if (!start()) {
        m_mutex.lock();
        m_playing = false;
        m_mutex.unlock();
        manager->removeMusic(this);
        delete m_decoder;
        m_decoder = nullptr;
        releaseSource();
        return false;
    }
    return true;
}

void KaMusic::entry()
{
    m_mutex.lock();
    for (;;) {
        if (m_stopRequested)
            break;

        ALint state = AL_STOPPED;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        if (state != AL_PAUSED && m_resolvedPath.isEmpty())
            break;

        ALint processed = 0;
        alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
        if (processed > m_queuedCount)
            processed = m_queuedCount;
        if (processed > 0) {
            // The ids are not needed: the next buffer filled is always the
            // one at m_nextBuffer, the oldest of the ring.
            ALuint done[bufferCount];
            alSourceUnqueueBuffers(m_source, processed, done);
            m_queuedCount -= processed;
        }

        while (m_queuedCount != bufferCount && m_decoder) {
            m_mutex.unlock();
            unsigned char* data = nullptr;
            uint32_t size = 0;
            bool got = m_decoder->readBlock(data, size);
            if (!got) {
                delete m_decoder;
                m_decoder = nullptr;
                m_mutex.lock();
                const bool looping = m_loop;
                m_mutex.unlock();
                if (looping && KaSoundStreamed::open(m_resolvedPath, m_decoder)) {
                    // A file that now yields nothing, or another format,
                    // ends the stream instead of being reopened forever.
                    if (m_decoder->channels() == m_channels && m_decoder->bitsPerSample() == m_bits)
                        got = m_decoder->readBlock(data, size);
                    if (!got) {
                        delete m_decoder;
                        m_decoder = nullptr;
                    }
                }
            }
            m_mutex.lock();
            if (!got) {
                m_fileEnded = true;
                continue;
            }
            const ALuint buffer = m_buffers[m_nextBuffer];
            m_blockData[m_nextBuffer].assign(data, data + size);
            alBufferData(buffer, m_format, data, static_cast<ALsizei>(size),
                         static_cast<ALsizei>(m_decoder->sampleRate()));
            alSourceQueueBuffers(m_source, 1, &buffer);
            ++m_queuedCount;
            m_nextBuffer = (m_nextBuffer + 1) % bufferCount;
        }

        // Starts playback in the first pass and again after an underrun.
        state = AL_STOPPED;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING && !m_paused) {
            if (m_queuedCount <= 0)
                break; // the stream is over
            alSourcePlay(m_source);
        }
        if (m_stopRequested)
            break;
        m_amplitude = sampleAmplitude();

        m_mutex.unlock();
        {
            std::unique_lock<std::mutex> wakeLock(m_wakeMutex);
            m_wake.wait_for(wakeLock, std::chrono::milliseconds(passInterval),
                            [this] { return m_wakeRequested; });
        }
        m_mutex.lock();
    }
    m_playing = false;
    m_amplitude = 0;
    m_mutex.unlock();
}

uint8_t KaMusic::sampleAmplitude()
{
    ALint offset = -1;
    alGetSourcei(m_source, AL_BYTE_OFFSET, &offset);
    if (offset < 0)
        return 0;
    // The offset counts from the oldest buffer still queued; processed ones
    // count until they are unqueued.
    size_t rest = size_t(offset);
    const int oldest = (m_nextBuffer - m_queuedCount + bufferCount) % bufferCount;
    for (int k = 0; k < m_queuedCount; ++k) {
        const std::vector<unsigned char>& block = m_blockData[(oldest + k) % bufferCount];
        if (rest < block.size())
            return block[rest];
        rest -= block.size();
    }
    return 0;
}

uint8_t KaMusic::currentAmplitude()
{
    m_mutex.lock();
    const uint8_t amplitude = m_amplitude;
    m_mutex.unlock();
    return amplitude;
}

bool KaMusic::isStreamAhead()
{
    m_mutex.lock();
    bool ahead = true;
    if (m_playing && !m_paused) {
        ALint state = AL_STOPPED;
        ALint processed = 0;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
        // A source that does not play waits for the thread to start it,
        // start it again after an underrun, or end the stream. One block
        // left may be all but played.
        ahead = state == AL_PLAYING && (m_fileEnded || m_queuedCount - processed >= 2);
    }
    m_mutex.unlock();
    return ahead;
}

void KaMusic::stop()
{
    m_mutex.lock();
    m_stopRequested = true;
    m_mutex.unlock();
    // The thread's pause between passes ends at once.
    m_wakeMutex.lock();
    m_wakeRequested = true;
    m_wakeMutex.unlock();
    m_wake.notify_all();
    // Without the lock: the thread must take it to see the request.
    wait();
    delete m_decoder;
    m_decoder = nullptr;
    if (releaseSource())
        onStop.call();
}

void KaMusic::pause()
{
    m_mutex.lock();
    m_paused = true;
    if (m_playing)
        alSourcePause(m_source);
    m_mutex.unlock();
}

void KaMusic::resume()
{
    m_mutex.lock();
    const bool wasPaused = m_paused;
    m_paused = false;
    // Playing a source that plays would start its queue over.
    if (m_playing && wasPaused)
        alSourcePlay(m_source);
    m_mutex.unlock();
}

void KaMusic::applyGain()
{
    if (!m_source)
        return;
    KaSoundManager* manager = KaSoundManager::instance();
    const float gain = m_ownVolume * manager->globalVolume() * manager->channelVolume(m_channelName);
    // OpenAL refuses a negative gain and keeps the old one: below 0 is silence.
    alSourcef(m_source, AL_GAIN, gain > 0.0f ? gain : 0.0f);
}

void KaMusic::volume(float volume)
{
    m_mutex.lock();
    m_ownVolume = volume;
    applyGain();
    m_mutex.unlock();
}

bool KaMusic::onSoundManagerVolumeChanged()
{
    m_mutex.lock();
    applyGain();
    m_mutex.unlock();
    return false;
}

bool KaMusic::isPlaying()
{
    m_mutex.lock();
    const bool playing = m_playing;
    m_mutex.unlock();
    return playing;
}

bool KaMusic::isLooping()
{
    m_mutex.lock();
    const bool loop = m_loop;
    m_mutex.unlock();
    return loop;
}

void KaMusic::setLoop(bool loop)
{
    m_mutex.lock();
    m_loop = loop;
    m_mutex.unlock();
}

float KaMusic::currentVolume()
{
    m_mutex.lock();
    const float volume = m_ownVolume;
    m_mutex.unlock();
    return volume;
}
