#pragma once
// A short sound played from memory: load decodes the whole file into one
// OpenAL buffer for one source.
#include <AL/al.h>

#include "core/KaResource.h"
#include "foundation/KaSignal.h"
#include "KaSound.h"
#include "foundation/KaString.h"

class KaSFX : public KaResource
{
public:
    // Subscribes to the sound manager's volume signal (making the manager).
    KaSFX();
    ~KaSFX() override;

    // Decodes the file (or its language variant) into the buffer. False, with
    // a log line, when the file cannot be opened, has no OpenAL format or
    // decodes to nothing.
    bool load(const KaString& path) override;

    // Starts the sound from its beginning; false without a source or on an
    // OpenAL error.
    bool play();
    // Stops and emits onStop when there is a source.
    void stop();
    // Pauses a playing effect, plays a paused one again.
    void pause();
    bool isPlaying();
    bool isPaused();
    // stop, then the source and the buffer go.
    void close();

    // The own volume; the gain follows at once when there is a source.
    void volume(float volume);
    float currentVolume() const { return m_ownVolume; }
    bool onSoundManagerVolumeChanged();

    void setChannelName(const KaString& channel) { m_channelName = channel; }
    const KaString& channelName() const { return m_channelName; }
    const KaString& filePath() const { return m_filePath; }

    // The OpenAL objects (0 when none).
    ALuint sourceId() const { return m_source; }
    ALuint bufferId() const { return m_buffer; }

    KaSignal0Param onStop;

private:
    void applyGain();

    KaString m_filePath;
    KaISound* m_decoder;
    float m_ownVolume;
    ALuint m_buffer;
    ALuint m_source;
    KaString m_channelName;
};
