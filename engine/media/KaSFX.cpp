#include "KaSFX.h"

#include "core/KaCore.h"
#include "core/KaPathResolver.h"
#include "KaSoundManager.h"

KaSFX::KaSFX()
    : m_decoder(nullptr)
    , m_ownVolume(1.0f)
    , m_buffer(0)
    , m_source(0)
    , m_channelName("sfx")
{
    KaSoundManager::instance()->onVolumeChanged.add(this, &KaSFX::onSoundManagerVolumeChanged, 0.0f);
}

KaSFX::~KaSFX()
{
    close();
    // After the manager's shutdown there is nothing to leave.
    if (KaSoundManager* manager = KaSoundManager::existingInstance())
        manager->onVolumeChanged.remove(this, &KaSFX::onSoundManagerVolumeChanged, 0.0f);
    delete m_decoder;
}

bool KaSFX::load(const KaString& path)
{
    close();
    const KaPath localized = KaLocalizedPath(KaPath(path));
    setPath(path);
    m_filePath = path;

    if (!KaSound::open(localized, m_decoder)) {
        KaLog("KaSFX:Load: can't open file \"%s\"\n", path.c_str());
        return false;
    }
    alGenBuffers(1, &m_buffer);
    alGenSources(1, &m_source);

    const uint32_t channels = m_decoder->channels();
    const uint32_t bits = m_decoder->bitsPerSample();
    ALenum format = AL_NONE;
    if (channels == 1 && bits == 8)
        format = AL_FORMAT_MONO8;
    else if (channels == 1 && bits == 16)
        format = AL_FORMAT_MONO16;
    else if (channels == 2 && bits == 8)
        format = AL_FORMAT_STEREO8;
    else if (channels == 2 && bits == 16)
        format = AL_FORMAT_STEREO16;
    if (format == AL_NONE) {
        // Any other layout would be played as something it is not.
        KaLog("[KaSFX::load(const KaString& path)] file name : %s error : %u channels of %u bits are "
              "not supported.\n",
              path.c_str(), channels, bits);
        delete m_decoder;
        m_decoder = nullptr;
        return false;
    }

    uint32_t size = 0;
    const unsigned char* data = m_decoder->readAll(size);
    bool decoded = size != 0;
    if (decoded)
        alBufferData(m_buffer, format, data, static_cast<ALsizei>(size),
                     static_cast<ALsizei>(m_decoder->sampleRate()));
    else
        KaLog("[KaSFX::load(const KaString& path)] file name : %s error : %s\n", path.c_str(),
              "Decoding failed.");
    // OpenAL holds its own copy of the samples.
    delete m_decoder;
    m_decoder = nullptr;
    return decoded;
}

void KaSFX::applyGain()
{
    if (!m_source)
        return;
    KaSoundManager* manager = KaSoundManager::instance();
    const float gain = m_ownVolume * manager->globalVolume() * manager->channelVolume(m_channelName);
    // OpenAL refuses a negative gain and keeps the old one: below 0 is silence.
    alSourcef(m_source, AL_GAIN, gain > 0.0f ? gain : 0.0f);
}

bool KaSFX::play()
{
    if (!m_source)
        return false;
    // Errors left by earlier calls are not this start's.
    alGetError();
    // A source that holds the buffer already keeps it: setting it again is
    // refused while the source plays or pauses.
    ALint attached = 0;
    alGetSourcei(m_source, AL_BUFFER, &attached);
    if (static_cast<ALuint>(attached) != m_buffer)
        alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_buffer));
    applyGain();
    alSourcePlay(m_source);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        KaLog("[KaSFX::play()] file name : %s error : %d\n", m_filePath.c_str(), error);
        return false;
    }
    return true;
}

void KaSFX::stop()
{
    if (!m_source)
        return;
    alSourceStop(m_source);
    onStop.call();
}

void KaSFX::pause()
{
    if (!m_source)
        return;
    ALint state = AL_INITIAL;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        alSourcePause(m_source);
    else if (state == AL_PAUSED)
        alSourcePlay(m_source);
}

bool KaSFX::isPlaying()
{
    if (!m_source)
        return false;
    ALint state = AL_INITIAL;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

bool KaSFX::isPaused()
{
    if (!m_source)
        return false;
    ALint state = AL_INITIAL;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    return state == AL_PAUSED;
}

void KaSFX::close()
{
    stop();
    if (m_source) {
        alDeleteSources(1, &m_source);
        m_source = 0;
    }
    // Also a buffer made for a source that could not be made.
    if (m_buffer) {
        alDeleteBuffers(1, &m_buffer);
        m_buffer = 0;
    }
}

void KaSFX::volume(float volume)
{
    m_ownVolume = volume;
    applyGain();
}

bool KaSFX::onSoundManagerVolumeChanged()
{
    applyGain();
    return false;
}
