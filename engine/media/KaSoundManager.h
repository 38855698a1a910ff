#pragma once
// The audio singleton: the OpenAL device and context, the global and channel
// volumes, fire-and-forget sound effects and the list of playing musics.
//
// Gain rule of every effect and music: own volume x global volume x volume
// of its channel ("music", "sfx", "dialog", "video"; 1.0 when never set),
// applied again on every emission of onVolumeChanged.
#include <AL/al.h>
#include <AL/alc.h>

#include <vector>

#include "foundation/KaLinkedList.h"
#include "foundation/KaMap.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"

class KaMusic;
class KaSFX;

class KaSoundManager
{
public:
    // The manager, created (with its device) on first use.
    static KaSoundManager* instance();
    // The manager when one exists; never creates one.
    static KaSoundManager* existingInstance();
    // Deletes the manager and forgets it; the next instance() makes a new one.
    static void deleteInstance();

    // Runs create(); the manager exists even without an output device.
    KaSoundManager();
    // Deletes the effects it still owns, then destroyDevice().
    virtual ~KaSoundManager();

    // Opens the default device (or the loopback device, see below) and
    // makes a context on it current. Without a device the game runs
    // silently.
    void create();
    void destroyDevice();

    float globalVolume() const { return m_globalVolume; }
    // Emits onVolumeChanged only when the value changes.
    void setGlobalVolume(float volume);
    float channelVolume(const KaString& channel) const;
    // Emits onVolumeChanged in every case.
    void setChannelVolume(const KaString& channel, float volume);

    // Plays the file as an effect the manager owns and deletes when it ends.
    void playSound(const KaString& path, float volume = 1.0f, const KaString& channel = "sfx");
    // Stops every owned effect whose path is exactly this one.
    void stopSound(const KaString& path);

    void pauseAll();
    void resumeAll();
    // Once per frame: deletes the finished effects (neither playing nor
    // paused), then unlists and stops the musics that no longer play,
    // looping or not (a music stopped already signals nothing again).
    void update();

    // The music registry: a music lists itself when it starts.
    void addMusic(KaMusic* music);
    void removeMusic(KaMusic* music);

    // Every manager created from now on opens OpenAL Soft's loopback device
    // at this rate (stereo floats) instead of the default output; 0 goes
    // back to the default. Such a device plays nothing by itself: it mixes
    // only when renderLoopback asks, so whoever calls it decides when
    // sounds end (a test's own clock).
    static void setLoopbackRate(int rate);
    static int loopbackRate();
    // Mixes the next frames of a loopback device, into out when given
    // (stereo floats, left first), in short slices, each after every playing
    // music's thread has queued ahead (KaMusic::isStreamAhead), and waits
    // once more after the last, so that a stream ended in the mix reads as
    // ended. A thread late by seconds is logged and mixed past. False without
    // a loopback device.
    bool renderLoopback(int frames, float* out = nullptr);
    bool isLoopback() const { return m_loopback; }

    const KaLinkedList<KaSFX*>& sounds() const { return m_sounds; }
    const KaLinkedList<KaMusic*>& musics() const { return m_musics; }
    ALCdevice* device() const { return m_device; }
    ALCcontext* context() const { return m_context; }
    bool isCreated() const { return m_created; }

    // The path of each owned effect that finished, just before its deletion.
    KaSignal1Param<KaString> onSoundFinished;
    KaSignal0Param onVolumeChanged;

private:
    KaSoundManager(const KaSoundManager&) = delete;
    KaSoundManager& operator=(const KaSoundManager&) = delete;

    // Waits for every playing music to have queued ahead; false when one
    // was still late after the wait's bound.
    bool waitForStreams();

    bool m_created;
    bool m_loopback;
    std::vector<float> m_mixScratch;
    KaLinkedList<KaSFX*> m_sounds;
    KaLinkedList<KaMusic*> m_musics;
    ALCdevice* m_device;
    ALCcontext* m_context;
    float m_globalVolume;
    KaMap<KaString, float> m_channelVolumes;
};
