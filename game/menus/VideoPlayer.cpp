/*
 * Runs a movie from request to announcement. playMovie shows the screen, fills the subtitle
 * tracks, ducks the music and starts sound and clip; the clip's stop then comes back through
 * onVideoStopped, where closeVideo undoes all of this before the listeners hear of it. The skip
 * button has a cycle of its own: a click on the background slides it in, and a second click or the
 * timer's alarm slides it out. load must come before any of this, and leave cuts the clip's
 * connections before it unloads the GUI.
 */
#include "VideoPlayer.h"

#include "base/GameContext.h"
#include "base/GuiLookup.h"
#include "core/KaFile.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"

namespace {

// The skip button's anchor off the screen and on it.
const float kSkipOffScreen = 1.0f;
const float kSkipOnScreen = 0.05f;
// How long the skip button stays when nothing is clicked.
const uint64_t kSkipShown = 3000000;
// The speech line's backdrop stays up across gaps this short.
const double kSubtitleGap = 2000000.0;
// The game's music goes and comes back over this many milliseconds.
const unsigned int kMusicFade = 2000;

// A missing animation counts as not running, so callers can pass the result of a lookup unchecked.
bool isRunning(const KaAnimation* animation)
{
    return animation && !animation->timer.stopped;
}

} // namespace

VideoPlayer::VideoPlayer(GameContext& context)
    : cursorHandling(true), skipWarpMode(false), skipAllowed(true), m_context(context)
{
    soundTrack.setChannelName("video");
    m_own.add(subtitles.onTextChanged, this, &VideoPlayer::onSubtitlesText, 0.0f);
    m_own.add(synthSubtitles.onTextChanged, this, &VideoPlayer::onSynthSubtitlesText, 0.0f);
    m_own.add(skipTimer.onAlarm, this, &VideoPlayer::onSkipTimeout, 0.0f);
}

VideoPlayer::~VideoPlayer()
{
    // The handlers are disconnected first, so nothing that stops during destruction can call back
    // into the player.
    m_own.clear();
    releaseVideo();
}

void VideoPlayer::releaseVideo()
{
    // The sprite is deleted after the frame, and a clip still running stops
    // then: its end must not reach a screen that is gone.
    m_clip.clear();
    soundTrack.stop();
}

void VideoPlayer::load()
{
    // A second pass would connect the button and animation handlers again, and each click would
    // then be handled twice.
    if (gui.loaded)
        return;
    setName("VideoPlayer");
    setSizeType(Percent);
    setSize(KaVector3f32(1.01f, 1.01f, userSize().z));
    setVisible(false);
    gui.load("VideoPlayer/VideoPlayer.lua");
    if (KaLayout* background = guiNode(gui, "videoBackgroundButton"))
        addChild(background);

    KaButtonLayout* skip = guiButton(gui, "skipVideoButton");
    if (skip) {
        skip->setVisible(false);
        skip->onValidatedSignal.add(this, &VideoPlayer::onSkipVideoButtonValidated, 0.0f);
    }
    // Both slides move the skip button by its anchor.
    if (KaLuaGUI::AnchorAnimation* down = guiAnchorAnimation(gui, "skipDown")) {
        down->target = skip;
        down->setter = &KaILayout::setAnchor;
        down->onFinished.add(this, &VideoPlayer::onSkipDownFinished, 0.0f);
    }
    if (KaLuaGUI::AnchorAnimation* up = guiAnchorAnimation(gui, "skipUp")) {
        up->target = skip;
        up->setter = &KaILayout::setAnchor;
        up->onFinished.add(this, &VideoPlayer::onSkipUpFinished, 0.0f);
    }
    if (KaButtonLayout* background = guiButton(gui, "videoBackgroundButton")) {
        background->setVisible(false);
        background->onValidatedSignal.add(this, &VideoPlayer::onVideoBackgroundButtonValidated, 0.0f);
    }
    if (KaSpriteLayout* video = guiSprite(gui, "video")) {
        // These two connections are kept apart from m_own because they belong to the sprite of the
        // loaded GUI: releaseVideo drops them at each leave, while m_own lasts across several
        // loads.
        m_clip.add(video->surface->frameAnimation.onFinished, this, &VideoPlayer::onVideoFinished, 0.0f);
        m_clip.add(video->surface->frameAnimation.onStop, this, &VideoPlayer::onVideoStopped, 0.0f);
        video->setVisible(false);
    }
    currentVideo = KaString();
    stoppedVideo = KaString();
}

void VideoPlayer::leave()
{
    if (!gui.loaded)
        return;
    // Must come before gui.unload: with the connections gone, a clip cut off by leaving is not
    // announced to the listeners.
    releaseVideo();
    subtitles.stop();
    synthSubtitles.stop();
    gui.unload();
    setVisible(false);
}

void VideoPlayer::setCursorVisible(bool visible)
{
    // With cursor handling switched off the cursor is left as the game set it, whatever the screen
    // does.
    if (cursorHandling)
        m_context.mouseCursor().setVisible(visible);
}

void VideoPlayer::showSkipWarp(bool skipWarp)
{
    skipWarpMode = skipWarp;
    // Over everything shown so far, under the orientation planks.
    KaLayout& orientation = m_context.orientationLayout();
    // Taken out and inserted again even when it is already attached, because screens added since
    // the last showing would otherwise lie above it.
    if (parent() == &orientation)
        orientation.removeChild(this);
    orientation.addChildBefore(this, &m_context.rotationAnim());
    setCursorVisible(false);

    setVisible(true);
    guiSetVisible(gui, "videoBackgroundButton", true);
    guiSetState(gui, "videoBackgroundButton", KaButtonLayout::Up);
    guiSetVisible(gui, "background", !skipWarpMode);
    guiSetVisible(gui, "video", false);
    guiSetVisible(gui, "skipVideoButton", false);
    guiSetVisible(gui, "subtitlesBackground", false);
    // Starting the timer sets no time-out yet; onSkipDownFinished sets the alarm once the button
    // has slid in.
    if (skipTimer.stopped)
        skipTimer.start();
}

void VideoPlayer::loadTrack(KaSubtitles& track, const char* layout, const char* format, const KaString& path,
                            const KaString& fallback)
{
    // Without a text layout for the line nothing is read, as the text could not be shown.
    if (!gui.loaded || !gui.textLayout(layout))
        return;
    track.textFormat = guiString(gui, format);
    // A path that was given goes to the track without a check here; only the default is looked up
    // and tested for existence.
    KaString file = KaString(KaPath(path));
    if (file.isEmpty()) {
        // Where the file is found (a language's folder, say) is looked up
        // once: the track's own checks then find it at once.
        const KaPath found = KaBaseFile::resolvePath(fallback, "");
        file = KaBaseFile::nativeFileExists(found) ? KaString(found) : KaString();
    }
    track.load(file);
}

void VideoPlayer::playMovie(const KaString& video, const KaString& sound, const KaString& subtitlesPath,
                            const KaString& synthSubtitlesPath)
{
    // Without the GUI there is no sprite, and the call runs through to the end below, where the
    // movie is announced as stopped and finished.
    KaSpriteLayout* sprite = gui.loaded ? guiSprite(gui, "video") : nullptr;
    // The movie playing is stopped first: its end is announced before the
    // new one starts.
    if (sprite && isRunning(&sprite->surface->frameAnimation))
        sprite->stop();

    // Comes after the old movie's stop, because closeVideo hides the screen and brings the music
    // back; the showing here and the ducking below would be undone in the other order.
    showSkipWarp(false);
    setSkipEnabled(true);

    if (m_context.options().subtitles) {
        // The default subtitle files lie beside the clip: "intro.ogv" gives "intro.srt" for speech
        // and "intro_synth.srt" for the synthesised line.
        KaPath srt(video);
        srt.setExtension("srt");
        KaPath synth(video);
        synth.removeExtension();
        KaString synthFile = KaString(synth);
        synthFile.append("_synth.srt");
        loadTrack(subtitles, "subtitles", "subtitlesTextFormat", subtitlesPath, KaString(srt));
        loadTrack(synthSubtitles, "synthSubtitles", "synthSubtitlesTextFormat", synthSubtitlesPath, synthFile);
    }

    m_context.setMusicVolumeFactor(0.0f, kMusicFade);

    // A movie without a sound file plays in silence, never the sound of
    // the movie before.
    soundTrack.stop();
    if (!sound.isEmpty()) {
        soundTrack.load(KaPath(sound));
        soundTrack.setLoop(false);
        soundTrack.volume(1.0f);
        soundTrack.play();
    }
    subtitles.start();
    synthSubtitles.start();

    currentVideo = video;
    // A file that loads but holds no frames counts as a failure too: its animation would have no
    // end to wait for.
    if (sprite && sprite->load(KaPath(video)) && sprite->surface->hasFrames()) {
        sprite->play();
        sprite->setVisible(true);
        return;
    }
    // A clip that cannot play ends at once, as if played through, so that
    // whoever waits for its end goes on.
    KaLog("[VideoPlayer] playMovie - can't play %s\n", video.c_str());
    // No stop comes from a sprite that never played, so the screen is taken down by hand. The
    // signals carry the path that was asked for, stop first and end second.
    closeVideo();
    KaLog("[VideoPlayer] onVideoStopped - %s\n", video.c_str());
    onVideoStoppedSignal.call(KaString(video));
    KaLog("[VideoPlayer] onVideoFinished - %s\n", video.c_str());
    onVideoFinishedSignal.call(KaString(video));
}

void VideoPlayer::setSkipEnabled(bool enabled)
{
    // Only the background's clicks are switched; a skip button already on the screen keeps its
    // state.
    skipAllowed = enabled;
    guiSetState(gui, "videoBackgroundButton", enabled ? KaButtonLayout::Up : KaButtonLayout::Disabled);
}

bool VideoPlayer::isPlaying()
{
    KaSpriteLayout* video = gui.loaded ? gui.spriteLayout("video") : nullptr;
    if (video && isRunning(&video->surface->frameAnimation))
        return true;
    return soundTrack.isPlaying();
}

void VideoPlayer::setCursorHandling(bool handling)
{
    cursorHandling = handling;
    // Set directly, because setCursorVisible would ignore the call once handling is off.
    m_context.mouseCursor().setVisible(handling);
}

bool VideoPlayer::onSubtitlesText(KaString text)
{
    if (KaITextLayout* line = gui.loaded ? gui.textLayout("subtitles") : nullptr)
        line->setText(text);
    if (!text.isEmpty())
        guiSetVisible(gui, "subtitlesBackground", true);
    else if (subtitles.timeToNextLine() > kSubtitleGap)
        guiSetVisible(gui, "subtitlesBackground", false);
    return false;
}

bool VideoPlayer::onSynthSubtitlesText(KaString text)
{
    if (KaITextLayout* line = gui.loaded ? gui.textLayout("synthSubtitles") : nullptr)
        line->setText(text);
    return false;
}

bool VideoPlayer::onVideoBackgroundButtonValidated()
{
    KaLuaGUI::AnchorAnimation* down = gui.layoutAnchorLinearAnimation("skipDown");
    KaLuaGUI::AnchorAnimation* up = gui.layoutAnchorLinearAnimation("skipUp");
    KaButtonLayout* skip = gui.buttonLayout("skipVideoButton");
    // A click during a slide is dropped, so the button never reverses halfway.
    if (!skip || isRunning(down) || isRunning(up))
        return false;
    // The click replaces the time-out; an alarm left pending could start skipUp a second time.
    skipTimer.clearAlarm();
    const float y = skip->anchor().y;
    // The anchor tells where the button rests: 1.0 slides it in, 0.05 slides it out, and a value
    // between, such as 0.5, starts neither slide.
    if (y >= kSkipOffScreen) {
        if (down)
            down->play();
    } else if (y <= kSkipOnScreen) {
        if (up)
            up->play();
    }
    // showSkipWarp hid the button, so the first click has to make it visible as well as move it.
    skip->setVisible(true);
    return false;
}

bool VideoPlayer::onSkipDownFinished()
{
    // The three seconds count from the end of the slide, when the button is in place and can be
    // clicked.
    skipTimer.setAlarm(kSkipShown);
    guiSetState(gui, "skipVideoButton", KaButtonLayout::Up);
    setCursorVisible(true);
    return false;
}

bool VideoPlayer::onSkipTimeout()
{
    // Ends in onSkipUpFinished, just as a second click on the background does.
    if (KaLuaGUI::AnchorAnimation* up = gui.layoutAnchorLinearAnimation("skipUp"))
        up->play();
    return false;
}

bool VideoPlayer::onSkipUpFinished()
{
    setCursorVisible(false);
    // The button keeps its visible flag off the screen; disabling it is what takes it out of use.
    guiSetState(gui, "skipVideoButton", KaButtonLayout::Disabled);
    return false;
}

bool VideoPlayer::onSkipVideoButtonValidated()
{
    KaLog("[VideoPlayer] onSkipVideoButtonValidated\n");
    setCursorVisible(true);
    KaButtonLayout* skip = gui.buttonLayout("skipVideoButton");
    if (skip) {
        KaVector3f32 anchor = skip->anchor();
        // Put back off the screen without a slide, so the next click on the background finds it at
        // 1.0 and slides it in.
        anchor.y = kSkipOffScreen;
        skip->setAnchor(anchor);
    }
    if (skipWarpMode) {
        // No clip runs in this mode, so no stop would lead to closeVideo and the button is hidden
        // here. The signal goes last, when the screen is already down and a listener may show it
        // again.
        hideSkipButton();
        guiSetVisible(gui, "videoBackgroundButton", false);
        setVisible(false);
        onSkipWarpSignal.call();
        return false;
    }
    guiSetVisible(gui, "videoBackgroundButton", false);
    setVisible(false);
    // Its stop takes the movie down and announces it.
    if (KaSpriteLayout* video = gui.spriteLayout("video")) {
        video->stop();
        video->unload();
    }
    return false;
}

void VideoPlayer::hideSkipButton()
{
    if (KaButtonLayout* skip = gui.buttonLayout("skipVideoButton"))
        skip->setVisible(false);
    const char* const slides[] = {"skipDown", "skipUp"};
    // A slide left running would finish later, and onSkipDownFinished would set the alarm and show
    // the cursor again.
    for (const char* name : slides)
        if (KaLuaGUI::AnchorAnimation* slide = gui.layoutAnchorLinearAnimation(name))
            slide->stop();
    skipTimer.clearAlarm();
    skipTimer.stop();
}

KaString VideoPlayer::closeVideo()
{
    // Done before the check on the GUI, so the cursor comes back even when there is no screen to
    // close.
    setCursorVisible(true);
    if (!gui.loaded)
        return KaString();
    guiSetVisible(gui, "videoBackgroundButton", false);
    hideSkipButton();

    KaString path;
    if (KaSpriteLayout* video = gui.spriteLayout("video")) {
        video->setVisible(false);
        // Read before unload, while the surface still belongs to the clip.
        path = KaString(video->surface->path());
        video->unload();
    }
    soundTrack.stop();
    KaSubtitles* const tracks[] = {&subtitles, &synthSubtitles};
    const char* const lines[] = {"subtitles", "synthSubtitles"};
    for (int i = 0; i < 2; ++i) {
        tracks[i]->stop();
        // The lines are dropped as well as stopped: playMovie starts both tracks even when
        // subtitles are switched off, and must not find this movie's text there.
        tracks[i]->lines.clear();
        if (KaITextLayout* line = gui.textLayout(lines[i]))
            line->setText(KaString());
    }
    m_context.setMusicVolumeFactor(1.0f, kMusicFade);
    setVisible(false);
    return path;
}

bool VideoPlayer::onVideoStopped()
{
    // The path is kept because the clip is unloaded by now and onVideoFinished still has to name
    // it.
    stoppedVideo = closeVideo();
    KaLog("[VideoPlayer] onVideoStopped - %s\n", stoppedVideo.c_str());
    onVideoStoppedSignal.call(KaString(stoppedVideo));
    return false;
}

bool VideoPlayer::onVideoFinished()
{
    // A movie its stop's listeners started meanwhile plays on.
    KaSpriteLayout* video = gui.loaded ? gui.spriteLayout("video") : nullptr;
    const bool restarted = video && isRunning(&video->surface->frameAnimation);
    if (!stoppedVideo.isEmpty() && !restarted)
        stoppedVideo = closeVideo();
    KaLog("[VideoPlayer] onVideoFinished - %s\n", stoppedVideo.c_str());
    onVideoFinishedSignal.call(KaString(stoppedVideo));
    // Emptied once announced, so a later end does not carry this movie's path.
    stoppedVideo = KaString();
    return false;
}
