#pragma once
// A long sound streamed from its file: a thread of its own decodes quarter-
// second blocks and keeps four OpenAL buffers queued on one source, opening
// the file again at its end while looping.
//
// The thread and the main thread share the music's state under m_mutex; the
// decoder belongs to the thread while it runs, and the source and buffers
// are freed only after it has been joined.
#include <AL/al.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "foundation/KaPath.h"
#include "core/KaResource.h"
#include "foundation/KaSignal.h"
#include "KaSound.h"
#include "foundation/KaString.h"
#include "core/KaThread.h"

class KaMusic : public KaResource, public KaThread
{
public:
    static constexpr int bufferCount = 4;
    // Milliseconds the thread rests between two passes; a stop cuts the rest
    // short.
    static constexpr unsigned passInterval = 50;

    // Subscribes to the sound manager's volume signal (making the manager).
    KaMusic();
    // Stops (joining the thread) and leaves the manager's list.
    ~KaMusic() override;

    // False for an empty path; a new path goes through setFilePath.
    bool load(const KaString& path) override;
    // Stops, then takes the path (and its language variant) for the next play.
    void setFilePath(const KaString& path);
    KaPath filePath();
    const KaPath& resolvedPath() const { return m_resolvedPath; }

    // Starts the stream and its thread; true at once when already playing.
    // False, with nothing left behind, without an output device, a file, a
    // format OpenAL takes (1, 2, 4 or 6 channels of 16 bits) or a thread.
    bool play();
    // Wakes the thread and joins it, frees the decoder, source and buffers;
    // emits onStop when a source existed, that is after a play that started.
    void stop();
    void pause();
    // Only a paused stream is started again: a playing one keeps its place.
    void resume();

    // The own volume; the gain follows at once when there is a source.
    void volume(float volume);
    // The same, in the setter form the curve animations take.
    void setVolume(const float& value) { volume(value); }
    bool onSoundManagerVolumeChanged();

    void setChannelName(const KaString& channel) { m_channelName = channel; }
    const KaString& channelName() const { return m_channelName; }

    bool isPlaying();
    bool isLooping();
    void setLoop(bool loop);
    float currentVolume();
    // The byte of decoded data at the source's play offset, as the thread
    // last sampled it (each pass); 0 while nothing plays there.
    uint8_t currentAmplitude();
    // True when the stream needs nothing of its thread before more of it is
    // mixed: it is not playing, or is paused, or its source plays with two
    // blocks or more still to play, or with the rest of a file read to its
    // end. A device that mixes on demand waits for this between two mixes,
    // so that the thread's passes in wall time never decide what is heard.
    bool isStreamAhead();

    // The OpenAL source and buffers (0 when none); main thread.
    ALuint sourceId() const { return m_source; }
    ALuint bufferId(int index) const { return m_buffers[index]; }

    KaSignal0Param onStop;

protected:
    void run() override { entry(); }
    // The thread body.
    void entry();

private:
    void applyGain();
    // Frees the source and the buffers; true when there was a source.
    bool releaseSource();
    // Under m_mutex: the byte at the source's offset within the blocks still
    // queued, oldest first; 0 for an offset outside them.
    uint8_t sampleAmplitude();

    KaPath m_requestedPath;
    KaPath m_resolvedPath;
    bool m_loop;
    KaISound* m_decoder;
    KaMutex m_mutex;
    bool m_paused;
    ALuint m_buffers[bufferCount];
    ALuint m_source;
    ALenum m_format;
    uint32_t m_channels;
    uint32_t m_bits;
    bool m_stopRequested;
    int m_nextBuffer;
    int m_queuedCount;
    bool m_playing;
    // The thread has read the file to its end (and, looping, could not open
    // it again); what is queued is all there is.
    bool m_fileEnded;
    float m_ownVolume;
    KaString m_channelName;
    bool m_dying;
    // What the thread rests on between passes, and the request that ends
    // the rest (set by stop, cleared by play).
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    bool m_wakeRequested = false;
    // The bytes queued on each buffer, kept for the amplitude.
    std::vector<unsigned char> m_blockData[bufferCount];
    uint8_t m_amplitude;
};
