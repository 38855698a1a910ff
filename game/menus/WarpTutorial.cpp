/*
 * Shows help texts one at a time, each lasting as long as its voice or, when the voice cannot
 * play, its reading time. pushTutorial appends to a queue, and launchNextTutorial moves the front
 * record into currentTutorial, so the queue holds just the texts not yet shown. The end of the
 * voice and the end of the silent timer meet in onVoiceFinished, which reports the id and launches
 * what waits. Stopping the voice raises that same end, so m_switching is set wherever the script
 * must not hear of it. load has to run before texts are pushed, since the panel and both slides
 * come from the GUI.
 */
#include "WarpTutorial.h"

#include "base/GuiLookup.h"
#include "base/ReadingTime.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "media/KaFormat.h"
#include "ui/KaITextLayout.h"

namespace {

const char* const kSlideUp = "tutorialAnimationUp";
const char* const kSlideDown = "tutorialAnimationDown";

// Milliseconds for the music to duck or come back.
const unsigned int kMusicRamp = 200;

// Does nothing for a slide the GUI lacks or one already stopped, so callers need not check first.
void stopSlide(const KaLuaGUI& gui, const char* name)
{
    if (KaLuaGUI::AnchorAnimation* slide = gui.layoutAnchorLinearAnimation(name))
        if (!slide->timer.stopped)
            slide->stop();
}

} // namespace

WarpTutorial::WarpTutorial(GameContext& context) : m_switching(false), m_context(context)
{
    // Both ends of a text are connected once here and stay connected over any number of load and
    // unload calls.
    m_own.add(voiceLine.onStop, this, &WarpTutorial::onVoiceFinished, 0.0f);
    m_own.add(m_silentEnd.onAlarm, this, &WarpTutorial::onSilentEnd, 0.0f);
}

WarpTutorial::~WarpTutorial()
{
}

void WarpTutorial::load()
{
    setName("WarpTutorial");
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, userSize().z));
    // The voice's end moves the queue on, and a looping voice would not end by itself.
    voiceLine.setLoop(false);
    pendingTutorials.clear();
    currentTutorial = TutorialData();
    gui.load("GUI/warpTutorial.lua");
    if (KaButtonLayout* lock = guiButton(gui, "tutorialLockButton")) {
        lock->setVisible(false);
        lock->clickPassThrough = true;
        addChild(lock);
    }
    KaButtonLayout* panel = guiButton(gui, "tutorial");
    if (KaLuaGUI::AnchorAnimation* up = guiAnchorAnimation(gui, kSlideUp)) {
        up->target = panel;
        up->setter = &KaILayout::setAnchor;
        up->onFinished.add(this, &WarpTutorial::onAnimationUpFinished, 0.0f);
    }
    if (KaLuaGUI::AnchorAnimation* down = guiAnchorAnimation(gui, kSlideDown)) {
        down->target = panel;
        down->setter = &KaILayout::setAnchor;
        down->onFinished.add(this, &WarpTutorial::onAnimationDownFinished, 0.0f);
    }
}

void WarpTutorial::unload()
{
    // Stopping the voice runs onVoiceFinished, which would report an end to the script. The flag
    // holds that back until the queue, the timer and the current text are all cleared.
    m_switching = true;
    pendingTutorials.clear();
    m_silentEnd.clearAlarm();
    m_silentEnd.stop();
    voiceLine.stop();
    currentTutorial = TutorialData();
    m_switching = false;
    // The slides go with the GUI.
    stopSlide(gui, kSlideUp);
    stopSlide(gui, kSlideDown);
    // The button was added as a child in load but comes from the GUI, so it is detached before the
    // GUI unloads.
    if (KaLayout* lock = dynamic_cast<KaLayout*>(gui.layout("tutorialLockButton")))
        removeChild(lock);
    gui.unload();
}

void WarpTutorial::pushTutorial(const KaString& id, const KaString& text)
{
    // A panel on its way down halts where it is; launchNextTutorial then finds its anchor below 1
    // and sends it up again.
    stopSlide(gui, kSlideDown);
    m_context.setCursor("2D/arrow6.png");
    TutorialData record;
    record.id = id;
    record.text = text;
    record.voice = kSilentVoice;
    KaLog("[WarpTutorial] pushTutorial - id: %s\n", id.c_str());
    pendingTutorials.pushBack(record);
    // The text on screen has already left the queue, so it does not count here. With A showing and
    // nothing waiting, pushing B makes the size 1 and B replaces A at once.
    if (pendingTutorials.size() == 1)
        launchNextTutorial();
}

bool WarpTutorial::panelUp()
{
    KaILayout* panel = gui.layout("tutorial");
    return panel && panel->anchor().y >= 1.0f;
}

void WarpTutorial::launchNextTutorial()
{
    if (pendingTutorials.size() == 0)
        return;
    m_context.setMusicVolumeFactor(0.5f, kMusicRamp);
    guiSetVisible(gui, "tutorialLockButton", true);
    // Copied before the erase, which destroys the record in the list.
    currentTutorial = *pendingTutorials.begin();
    pendingTutorials.erase(pendingTutorials.begin());
    KaLog("[WarpTutorial] launchNextTutorial - id: %s\n", currentTutorial.id.c_str());
    if (gui.loaded) {
        if (KaITextLayout* text = guiText(gui, "text")) {
            // Without its format (logged) the text shows bare.
            KaString format = guiString(gui, "textFormat");
            if (format.isEmpty())
                format = "%s";
            text->setText(KaFillFormat(format, currentTutorial.text));
        }
    }

    // The same voice goes on where it is: its end is the new text's end.
    m_switching = true;
    voiceLine.load(KaPath(currentTutorial.voice));
    voiceLine.setChannelName("dialog");
    const bool speaking = voiceLine.play();
    m_switching = false;
    if (!speaking) {
        KaLog("[WarpTutorial] launchNextTutorial - no voice \"%s\": the text ends after its reading time\n",
              currentTutorial.voice.c_str());
        // The timer stands in for the voice: its alarm reaches onVoiceFinished through
        // onSilentEnd, so a voice that cannot play does not block the queue.
        m_silentEnd.start();
        m_silentEnd.setAlarm(readingTime(currentTutorial.text));
    }

    // A panel already up stays there and sparkles at once. Otherwise the sparkles wait for
    // onAnimationUpFinished. Both slides drive the same anchor, so the down slide is stopped
    // before the up slide plays.
    if (!panelUp() && gui.layoutAnchorLinearAnimation(kSlideUp)) {
        stopSlide(gui, kSlideDown);
        gui.layoutAnchorLinearAnimation(kSlideUp)->play();
    } else {
        startParticles();
    }
}

void WarpTutorial::startParticles()
{
    KaLayout* panel = guiNode(gui, "tutorial");
    if (!panel)
        return;
    // The panel's centre, counted from the window's centre with y down,
    // becomes a point as the particles count (origin bottom-left).
    const KaVector3f32 overlay = size();
    // With a 1280 by 720 overlay, a panel centre of (0, 200) gives x0 = 640 and y0 = 360 - 200 =
    // 160. For a panel of 900 by 350, "part1" then lands at (240, 300) and "part2" at (540, 60).
    const KaVector3f32 centre = panel->worldTransformationMatrix() * KaVector3f32(0.0f, 0.0f, 0.0f);
    const KaVector3f32 extent = panel->size();
    const float x0 = centre.x + overlay.x / 2.0f;
    const float y0 = overlay.y / 2.0f - centre.y;
    const float w = extent.x, h = extent.y;
    const struct
    {
        const char* name;
        float x, y;
    } bursts[] = {
        {"part1", x0 - 4.0f * w / 9.0f, y0 + 2.0f * h / 5.0f},
        {"part2", x0 - w / 9.0f, y0 - 2.0f * h / 7.0f},
        {"part3", x0 + 4.0f * w / 9.0f, y0 + 4.0f * h / 9.0f},
    };
    for (const auto& b : bursts)
        particles.addParticleList("faisceau-16x16", b.name, KaVector3f32(b.x, b.y, 0.0f), 50u, 500u);
}

void WarpTutorial::hideTutorial()
{
    if (pendingTutorials.size() != 0)
        return;
    KaLog("[WarpTutorial] hideTutorial\n");
    // Its end tells the script, as a voice that ends by itself does.
    if (voiceLine.isPlaying())
        voiceLine.stop();
    else if (!m_silentEnd.stopped)
        onSilentEnd();
    // The script answered the end with a text of its own: it stays up.
    if (voiceLine.isPlaying() || !m_silentEnd.stopped)
        return;
    // The panel goes: the music comes back, unless what comes next ducks
    // it again.
    m_context.setMusicVolumeFactor(1.0f, kMusicRamp);
    // Without a down slide, onAnimationDownFinished would not run, so the lock button is hidden
    // directly.
    if (KaLuaGUI::AnchorAnimation* down = gui.layoutAnchorLinearAnimation(kSlideDown)) {
        stopSlide(gui, kSlideUp);
        down->play();
    } else {
        guiSetVisible(gui, "tutorialLockButton", false);
    }
}

bool WarpTutorial::onVoiceFinished()
{
    // The voice changing files, or the panel going.
    if (m_switching)
        return false;
    // The copy keeps the id intact during the call: a listener that pushes a text overwrites
    // currentTutorial. That text is then already launched, and the launch below finds the queue
    // empty.
    const KaString finished = currentTutorial.id;
    onTutorialFinishedSignal.call(finished);
    launchNextTutorial();
    return false;
}

bool WarpTutorial::onSilentEnd()
{
    // The timer is cleared before the end is passed on, because the next text may arm it again.
    // hideTutorial also reads a running timer as a text still showing.
    m_silentEnd.clearAlarm();
    m_silentEnd.stop();
    return onVoiceFinished();
}

bool WarpTutorial::onAnimationUpFinished()
{
    KaLog("[WarpTutorial] onAnimationUpFinished\n");
    startParticles();
    return false;
}

bool WarpTutorial::onAnimationDownFinished()
{
    KaLog("[WarpTutorial] onAnimationDownFinished\n");
    if (!voiceLine.isPlaying() && pendingTutorials.size() == 0)
        guiSetVisible(gui, "tutorialLockButton", false);
    return false;
}
