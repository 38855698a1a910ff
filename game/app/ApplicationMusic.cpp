// The background music: two channels between which a new music cross-fades,
// each moved by its own volume animation, and a factor with which dialogs,
// tutorials and videos duck it. A faded-out channel is paused, not stopped:
// it keeps its file for a later request. An endless music loops in the
// channel's stream; counted plays are played again one by one.
#include "Application.h"

namespace {

// Every music request fades over this long.
const unsigned int kMusicFade = 4000;
// Silencing and restoring the music.
const unsigned int kDuckFade = 2000;

} // namespace

void Application::setUpMusic()
{
    KaArray<float> linear;
    linear.pushBack(0.0f);
    linear.pushBack(1.0f);
    for (int i = 0; i < 2; ++i) {
        KaCurveAnim2<KaMusic, float>& animation = m_musicVolumeAnims[i];
        animation.setCurve(linear);
        animation.target = &m_musicChannels[i];
        animation.setter = &KaMusic::setVolume;
        animation.onFinished.add(this, &Application::onMusicVolumeAnimFinished, 0.0f);
    }
}

void Application::releaseMusic()
{
    for (KaMusic& channel : m_musicChannels)
        channel.onStop.remove(this, &Application::onMusicFinished, 0.0f);
}

void Application::playMusic(const KaString& path, int loopCount, float volume)
{
    if (loopCount == 0) {
        stopMusic();
        return;
    }
    if (!(KaString(m_musicChannels[m_currentMusicChannel].filePath()) == path)) {
        stopMusic();
        m_currentMusicChannel = 1 - m_currentMusicChannel;
        KaMusic& channel = m_musicChannels[m_currentMusicChannel];
        // An empty path leaves the channel without a file, rather than with
        // the one it held two requests ago.
        if (!channel.load(path))
            channel.setFilePath(path);
        channel.volume(0.0f);
    }
    m_musicVolume = volume;
    m_remainingPlays = loopCount;
    startCurrentMusic();
}

void Application::stopMusic()
{
    m_musicVolume = 0.0f;
    m_remainingPlays = 0;
    KaMusic& channel = m_musicChannels[m_currentMusicChannel];
    channel.onStop.remove(this, &Application::onMusicFinished, 0.0f);
    // Its current play is its last.
    channel.setLoop(false);
    updateMusicVolume(kMusicFade);
}

void Application::restartMusic(float volume)
{
    m_musicVolume = volume;
    m_remainingPlays = -1;
    startCurrentMusic();
}

void Application::startCurrentMusic()
{
    KaMusic& channel = m_musicChannels[m_currentMusicChannel];
    // Exactly once, also when a stop took it away from this channel.
    channel.onStop.remove(this, &Application::onMusicFinished, 0.0f);
    channel.onStop.add(this, &Application::onMusicFinished, 0.0f);
    // An endless music loops in its own stream, without a gap: played again
    // from here, it would stop at each end of its file until the next frame
    // found it over. Counted plays end and are counted in onMusicFinished.
    channel.setLoop(m_remainingPlays == -1);
    if (!m_options.musicSwitch)
        return;
    channel.play();
    updateMusicVolume(kMusicFade);
}

void Application::updateMusicVolume(unsigned int duration)
{
    KaCurveAnim2<KaMusic, float>& animation = m_musicVolumeAnims[m_currentMusicChannel];
    KaMusic& channel = m_musicChannels[m_currentMusicChannel];
    animation.stop();
    const float volume = channel.currentVolume();
    const float target = m_musicVolume * m_musicVolumeFactor;
    if (volume == target)
        return;
    // A channel faded out before is paused: it is heard from the start of
    // its fade up, not only once the fade is over.
    if (target > 0.0f)
        channel.resume();
    animation.startValue = volume;
    animation.endValue = target;
    animation.duration = float(duration);
    animation.play();
}

void Application::setMusicVolumeFactor(float factor, unsigned int duration)
{
    m_musicVolumeFactor = factor;
    updateMusicVolume(duration);
}

void Application::restoreMusicVolume()
{
    setMusicVolumeFactor(1.0f, kDuckFade);
}

void Application::silenceMusic()
{
    setMusicVolumeFactor(0.0f, kDuckFade);
}

bool Application::onMusicFinished()
{
    KaMusic& channel = m_musicChannels[m_currentMusicChannel];
    if (m_remainingPlays > 0)
        --m_remainingPlays;
    if (m_remainingPlays > 0 || m_remainingPlays == -1) {
        channel.play();
        return false;
    }
    // Outside a game the warp script has no state and nothing runs.
    m_gameWarp.warpScript.execute("OnMusicFinished", KaVariant(KaString(channel.filePath())));
    return false;
}

bool Application::onMusicVolumeAnimFinished()
{
    for (KaMusic& channel : m_musicChannels) {
        if (channel.currentVolume() == 0.0f)
            channel.pause();
        else
            channel.resume();
    }
    return false;
}
