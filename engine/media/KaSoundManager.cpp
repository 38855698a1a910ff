/*
 * Opens one OpenAL device and context, then keeps two lists that the frame loop walks. playSound()
 * fills the effect list, and those effects are deleted here, by update() or the destructor. Musics
 * enter and leave through addMusic() and removeMusic() and are never deleted here. The volume
 * setters store a value and then signal, so listeners read the new one back. A loopback rate has
 * to be set before the manager is built, because create() reads it to choose the device;
 * renderLoopback() then drives the mixing, in step with the music streams.
 */
#include "KaSoundManager.h"

#include <AL/alext.h>

#include <algorithm>
#include <chrono>

#include "core/KaCore.h"
#include "platform/KaPlatformThread.h"
#include "KaMusic.h"
#include "foundation/KaPath.h"
#include "KaSFX.h"

namespace {
KaSoundManager* g_soundManager = nullptr;
int g_loopbackRate = 0;
}

void KaSoundManager::setLoopbackRate(int rate)
{
    g_loopbackRate = rate > 0 ? rate : 0;
}

int KaSoundManager::loopbackRate()
{
    return g_loopbackRate;
}

KaSoundManager* KaSoundManager::instance()
{
    // The pointer is set only after the constructor returns, so nothing reached from create() may
    // call instance(): it would still find null and build another manager.
    if (!g_soundManager)
        g_soundManager = new KaSoundManager();
    return g_soundManager;
}

KaSoundManager* KaSoundManager::existingInstance()
{
    return g_soundManager;
}

void KaSoundManager::deleteInstance()
{
    // The pointer stays set while the destructor runs, so code reached from the deleted effects
    // still finds this manager through existingInstance().
    delete g_soundManager;
    g_soundManager = nullptr;
}

KaSoundManager::KaSoundManager()
    : m_created(false)
    , m_loopback(false)
    , m_device(nullptr)
    , m_context(nullptr)
    , m_globalVolume(1.0f)
{
    create();
}

KaSoundManager::~KaSoundManager()
{
    // Effects still playing at shutdown are ours too; their sources go
    // while the context is still current.
    while (m_sounds.size() != 0) {
        KaSFX* effect = *m_sounds.begin();
        // Unlisted before deletion, so the list never holds a dangling pointer and the loop gets
        // shorter on each pass.
        m_sounds.remove(effect);
        delete effect;
    }
    destroyDevice();
    // Covers a manager deleted directly rather than through deleteInstance(); a manager that is
    // not the singleton leaves the pointer alone.
    if (g_soundManager == this)
        g_soundManager = nullptr;
}

void KaSoundManager::create()
{
    m_globalVolume = 1.0f;
    m_created = true;
    m_loopback = false;
    const ALCint* attributes = nullptr;
    // Declared outside the branch because attributes still points at it when the context is made.
    // The final 0 ends the list.
    const ALCint loopbackAttributes[] = {ALC_FREQUENCY,        g_loopbackRate, ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                         ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, 0};
    if (g_loopbackRate > 0) {
        // The loopback calls belong to an extension, so they are looked up at run time and may be
        // absent. Failure does not fall back to the default output: m_device stays null and the
        // manager is silent.
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        m_device = openLoopback ? openLoopback(nullptr) : nullptr;
        if (!m_device)
            KaLog("[KaSoundManager::create()] no loopback device\n");
        m_loopback = m_device != nullptr;
        attributes = loopbackAttributes;
    } else {
        m_device = alcOpenDevice(nullptr);
    }
    if (m_device) {
        m_context = alcCreateContext(m_device, attributes);
        alcMakeContextCurrent(m_context);
    }
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
        KaLog("[KaSoundManager::create()] error : %d\n", error);
}

void KaSoundManager::destroyDevice()
{
    // The order matters: a context should not be destroyed while current, and a device cannot be
    // closed while it still has a context.
    alcMakeContextCurrent(nullptr);
    if (m_context)
        alcDestroyContext(m_context);
    if (m_device)
        alcCloseDevice(m_device);
    m_context = nullptr;
    m_device = nullptr;
    m_loopback = false;
}

bool KaSoundManager::waitForStreams()
{
    // Bounded so that a stuck thread cannot hang the caller.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        // Each pass starts again from the first music and stops at the first late one, so true
        // means that all were ahead within a single pass. An empty list returns true at once.
        bool ahead = true;
        for (KaLinkedList<KaMusic*>::Iterator it = m_musics.begin(); it != m_musics.end() && ahead; ++it)
            ahead = (*it)->isStreamAhead();
        if (ahead)
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        kaPlatformSleep(1);
    }
}

bool KaSoundManager::renderLoopback(int frames, float* out)
{
    if (!m_loopback || !m_device)
        return false;
    static auto renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!renderSamples)
        return false;
    // A slice never outlasts the two blocks a stream keeps ahead.
    const int slice = std::max(1, g_loopbackRate / 20);
    // Two floats per frame. This is where the mix goes when the caller only wants time to advance.
    m_mixScratch.resize(size_t(slice) * 2);
    // The wait comes before the exit test, which gives the extra wait after the last slice. At
    // 44100 Hz, 5000 frames are mixed as 2205, 2205 and 590, with four waits. Zero or negative
    // frames wait once and mix nothing.
    for (;;) {
        if (!waitForStreams())
            KaLog("[KaSoundManager::renderLoopback] a music's thread is late: mixed without it\n");
        if (frames <= 0)
            return true;
        const int now = std::min(frames, slice);
        renderSamples(m_device, out ? out : m_mixScratch.data(), now);
        if (out)
            out += size_t(now) * 2;
        frames -= now;
    }
}

void KaSoundManager::setGlobalVolume(float volume)
{
    // A NaN differs from everything, itself included.
    if (volume == m_globalVolume)
        return;
    m_globalVolume = volume;
    onVolumeChanged.call();
}

float KaSoundManager::channelVolume(const KaString& channel) const
{
    // The lookup adds no entry, so asking for an unknown channel leaves the map unchanged.
    KaMap<KaString, float>::Iterator it = m_channelVolumes.find(channel);
    if (it == m_channelVolumes.end())
        return 1.0f;
    return it.value();
}

void KaSoundManager::setChannelVolume(const KaString& channel, float volume)
{
    KaMap<KaString, float>::Iterator it = m_channelVolumes.find(channel);
    if (it == m_channelVolumes.end())
        m_channelVolumes.pushBack(channel, volume);
    else
        it.value() = volume;
    onVolumeChanged.call();
}

void KaSoundManager::playSound(const KaString& path, float volume, const KaString& channel)
{
    KaSFX* effect = new KaSFX();
    // The channel is set before play() and the own volume after it. The effect is listed last; if
    // it is neither playing nor paused by the next update(), that call signals and deletes it.
    effect->setChannelName(channel);
    effect->load(KaPath(path));
    effect->play();
    effect->volume(volume);
    m_sounds.pushBack(effect);
}

void KaSoundManager::stopSound(const KaString& path)
{
    // Effects are only stopped here and stay listed; update() later signals their end and frees
    // them. Several effects may share one path, so the loop does not end at the first match.
    for (KaLinkedList<KaSFX*>::Iterator it = m_sounds.begin(); it != m_sounds.end(); ++it) {
        KaSFX* effect = *it;
        if (effect->resourcePath() == path)
            effect->stop();
    }
}

void KaSoundManager::pauseAll()
{
    for (KaLinkedList<KaMusic*>::Iterator it = m_musics.begin(); it != m_musics.end(); ++it)
        (*it)->pause();
    for (KaLinkedList<KaSFX*>::Iterator it = m_sounds.begin(); it != m_sounds.end(); ++it) {
        // Effects that have ended but are not yet collected are left alone, so update() can still
        // see them as finished.
        if ((*it)->isPlaying())
            (*it)->pause();
    }
}

void KaSoundManager::resumeAll()
{
    for (KaLinkedList<KaMusic*>::Iterator it = m_musics.begin(); it != m_musics.end(); ++it)
        (*it)->resume();
    for (KaLinkedList<KaSFX*>::Iterator it = m_sounds.begin(); it != m_sounds.end(); ++it) {
        // A second pause() is what sets a paused effect going again, so the isPaused() test must
        // stay: without it, playing effects would be paused.
        if ((*it)->isPaused())
            (*it)->pause();
    }
}

void KaSoundManager::update()
{
    // Erasing the node an iterator stands on moves it to the node before, so
    // each loop goes on with the next node whatever the handlers change.
    for (KaLinkedList<KaSFX*>::Iterator it = m_sounds.begin(); it != m_sounds.end(); ++it) {
        KaSFX* effect = *it;
        // Paused effects are not over: pauseAll must find them again.
        if (effect->isPlaying() || effect->isPaused())
            continue;
        // Signalled while the effect still exists, with a string built from its path, so handlers
        // can still find the effect in sounds().
        onSoundFinished.call(KaString(effect->resourcePath()));
        m_sounds.remove(effect);
        delete effect;
    }

    for (KaLinkedList<KaMusic*>::Iterator it = m_musics.begin(); it != m_musics.end(); ++it) {
        KaMusic* music = *it;
        // A looping music no longer plays once stopped or once its file is
        // gone: kept, it would stay listed, and hold its source, for good.
        if (music->isPlaying())
            continue;
        // Unlisted before stop(), so the iterator has already left this node if stop() leads back
        // to removeMusic().
        m_musics.erase(it);
        music->stop();
    }
}

void KaSoundManager::addMusic(KaMusic* music)
{
    // Only the pointer is kept. A music must be unlisted before it is destroyed, since pauseAll(),
    // update() and waitForStreams() call into every listed one.
    m_musics.pushBack(music);
}

void KaSoundManager::removeMusic(KaMusic* music)
{
    m_musics.remove(music);
}
