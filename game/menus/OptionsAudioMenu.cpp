/*
 * Shows four volume channels as gauges of lit segments and changes them by one segment per click.
 * A button's handler passes its channel to stepVolume, which stores the new volume in the sound
 * manager, redraws the gauge from there and, for dialog and video, plays a test sound. The number
 * of segments found in the loaded GUI sets the step, so the layout decides how fine the control
 * is. The quit button wipes back to the options page, and leave writes the options.
 */
#include "OptionsAudioMenu.h"

#include <limits>

#include "GlobalMenu.h"
#include "MenuTransition.h"
#include "OptionsMenu.h"
#include "base/GuiLookup.h"
#include "base/Volumes.h"
#include "foundation/KaLog.h"
#include "media/KaSoundManager.h"

namespace {

typedef OptionsAudioMenu::Channel Channel;

// The second entry is the prefix of the segment names, the third the GUI string holding the test
// sound's path; null means the channel has no test.
const Channel kSfx = {"sfx", "sfxVolumeSprite", nullptr};
const Channel kMusic = {"music", "musicVolumeSprite", nullptr};
const Channel kDialog = {"dialog", "dialogVolumeSprite", "dialogTestPath"};
const Channel kVideo = {"video", "videoVolumeSprite", "videoTestPath"};

// The float rounding of a few additions of a step.
const double kTolerance = 1.1920928955078125e-07;

// The staggered entrance, in its order.
const char* const kEntrance[] = {"sfxSprite", "musicSprite", "videoSprite", "dialogSprite", "quitButton"};

// Pairs a button's name in the GUI with its handler. enter connects the whole table, so a further
// volume button needs only a row and a method.
struct Binding
{
    const char* button;
    bool (OptionsAudioMenu::*handler)();
};
const Binding kButtons[] = {
    {"sfxVolumeMinusButton", &OptionsAudioMenu::onSfxVolumeMinus},
    {"sfxVolumePlusButton", &OptionsAudioMenu::onSfxVolumePlus},
    {"musicVolumeMinusButton", &OptionsAudioMenu::onMusicVolumeMinus},
    {"musicVolumePlusButton", &OptionsAudioMenu::onMusicVolumePlus},
    {"dialogVolumeMinusButton", &OptionsAudioMenu::onDialogVolumeMinus},
    {"dialogVolumePlusButton", &OptionsAudioMenu::onDialogVolumePlus},
    {"videoVolumeMinusButton", &OptionsAudioMenu::onVideoVolumeMinus},
    {"videoVolumePlusButton", &OptionsAudioMenu::onVideoVolumePlus},
};

// 1/n; with no segment the step is infinite, so one click reaches a bound.
float stepOf(int count)
{
    return count > 0 ? 1.0f / float(count) : std::numeric_limits<float>::infinity();
}

KaString segmentName(const Channel& channel, int index)
{
    return numberedName(channel.gauge, index);
}

} // namespace

OptionsAudioMenu::OptionsAudioMenu(GameContext& context, MenuTransition& transition, GlobalMenu& background,
                                   OptionsMenu& options)
    : m_context(context), m_transition(transition), m_background(background), m_options(options)
{
}

OptionsAudioMenu::~OptionsAudioMenu()
{
    // The test sound goes first, so that no stream outlives the page.
    testSound.stop();
}

bool OptionsAudioMenu::segmentLit(float volume, int index, int count)
{
    // A segment lights once the volume reaches its upper end. With 4 segments the ends are 0.25,
    // 0.5, 0.75 and 1, so 0.6 lights two. The tolerance keeps a segment lit when repeated float
    // steps land just under its end.
    return double(volume) >= double(index + 1) * double(stepOf(count)) - kTolerance;
}

// Mode 2 adds the staggered entrance; other values show the page in place. Each enter needs a
// leave before the next, since connections are only added here and a second set would report a
// wipe's end twice.
void OptionsAudioMenu::enter(int mode)
{
    KaLog("[OptionsAudioMenu] enter\n");
    gui.load("GUI/OptionsAudioMenu.lua");
    m_background.enter(false);
    if (KaLayout* root = guiNode(gui, "optionsAudio"))
        m_background.addChild(root);
    m_context.playMusic(guiString(gui, "musicPath"), -1, 1.0f);
    if (KaButtonLayout* button = guiButton(gui, "quitButton"))
        button->onValidatedSignal.add(this, &OptionsAudioMenu::onQuitButton, 0.0f);
    m_visit.add(m_transition.onTransitionAnimFinished, this, &OptionsAudioMenu::onTransitionAnimFinished, 0.0f);
    for (const Binding& binding : kButtons)
        if (KaButtonLayout* button = guiButton(gui, binding.button))
            button->onValidatedSignal.add(this, binding.handler, 0.0f);
    updateSfxGauge();
    updateMusicGauge();
    updateDialogGauge();
    updateVideoGauge();

    if (mode == 2) {
        // Kept apart from m_visit because it ends with the chain, while the page goes on listening
        // for wipes.
        m_entrance.add(m_transition.onTranslationsFinished, this, &OptionsAudioMenu::onTranslationsFinished, 0.0f);
        // Each widget is moved one unit to the right at once and slides back in 300 ms. With all
        // five present they start at 0, 100, 200, 300 and 400 ms, so the last arrives after about
        // 700 ms; a missing one is skipped without leaving a gap.
        for (const char* name : kEntrance)
            if (KaILayout* widget = guiLayout(gui, name))
                m_transition.addTranslation("enter", widget, 0, 300.0f, 100.0f);
        m_transition.playChain();
    }
}

void OptionsAudioMenu::leave()
{
    m_visit.clear();
    // A chain of the staggered entrance may still be under way.
    m_entrance.clear();
    // Unloading hides the widgets, which makes running slides count as ended and may report the
    // chain. The connections are cleared before this so that the report no longer reaches the
    // page.
    gui.unload();
    // Clicks change the volumes in the sound manager only; the options file is written once, on
    // leaving.
    m_context.writeOptions("options.xml");
    KaLog("[OptionsAudioMenu] leave\n");
}

bool OptionsAudioMenu::onTransitionAnimFinished(KaString name)
{
    KaLog("[OptionsAudioMenu] onTransitionAnimFinished\n");
    if (name == "back") {
        leave();
        m_options.enter(1);
    }
    return false;
}

bool OptionsAudioMenu::onQuitButton()
{
    // A click while a wipe's curtain closes: that wipe decides.
    if (m_transition.isWiping())
        return false;
    m_transition.start("back");
    return false;
}

bool OptionsAudioMenu::onTranslationsFinished(KaString name)
{
    // The chain started in enter is named "enter", so its end does no more than drop this
    // connection.
    m_entrance.clear();
    if (name == "leave") {
        leave();
        m_options.enter(2);
    }
    return false;
}

int OptionsAudioMenu::segmentCount(const Channel& channel) const
{
    int count = 0;
    // Counts from 0 up to the first missing name: segments 0, 1 and 3 count as two. The numbering
    // must therefore have no gaps.
    while (gui.layout(segmentName(channel, count)))
        ++count;
    return count;
}

void OptionsAudioMenu::updateGauge(const Channel& channel)
{
    const int count = segmentCount(channel);
    // Read back from the sound manager, so the gauge shows the stored volume rather than the one a
    // click asked for.
    const float volume = usableVolume(KaSoundManager::instance()->channelVolume(channel.name));
    for (int i = 0; i < count; ++i) {
        const bool lit = segmentLit(volume, i, count);
        const KaString name = segmentName(channel, i);
        // No null check is needed: segmentCount has just found a layout under this same name.
        gui.layout(name)->setVisible(lit);
        // The unlit picture is optional.
        if (KaILayout* off = gui.layout(name + "Off"))
            off->setVisible(!lit);
    }
}

void OptionsAudioMenu::stepVolume(const Channel& channel, bool up)
{
    // With 4 segments the step is 0.25: 0.5 goes up to 0.75, and 0.9 up to 1.15, which is cut to
    // 1. Values are not snapped to segment ends, so 0.6 goes down to 0.35. With no segments the
    // infinite step is cut to 1 or 0.
    const float step = stepOf(segmentCount(channel));
    KaSoundManager* sounds = KaSoundManager::instance();
    float volume = usableVolume(sounds->channelVolume(channel.name));
    if (up) {
        volume += step;
        if (volume > 1.0f)
            volume = 1.0f;
    } else {
        volume -= step;
        if (volume < 0.0f)
            volume = 0.0f;
    }
    // Set before the test sound starts, so that the test is heard at the new volume.
    sounds->setChannelVolume(channel.name, volume);
    updateGauge(channel);
    if (!channel.testPath)
        return;
    // One sound object serves both tested channels, so the running test is stopped before it is
    // given another channel and file.
    testSound.stop();
    testSound.setChannelName(channel.name);
    const KaPath path(guiString(gui, channel.testPath));
    // An empty path would leave the previous file in place: the other
    // channel's test would play.
    if (path.isEmpty()) {
        KaLog("[OptionsAudioMenu] no test sound for the \"%s\" channel\n", channel.name);
        // The volume change stands; only the test stays silent.
        return;
    }
    testSound.load(path);
    testSound.setLoop(false);
    testSound.play();
}

void OptionsAudioMenu::updateSfxGauge()
{
    updateGauge(kSfx);
}

void OptionsAudioMenu::updateMusicGauge()
{
    updateGauge(kMusic);
}

void OptionsAudioMenu::updateDialogGauge()
{
    updateGauge(kDialog);
}

void OptionsAudioMenu::updateVideoGauge()
{
    updateGauge(kVideo);
}

// The eight click handlers take no arguments because the button table stores plain member
// pointers; each one fixes the channel and the direction for stepVolume.
bool OptionsAudioMenu::onSfxVolumeMinus()
{
    stepVolume(kSfx, false);
    return false;
}

bool OptionsAudioMenu::onSfxVolumePlus()
{
    stepVolume(kSfx, true);
    return false;
}

bool OptionsAudioMenu::onMusicVolumeMinus()
{
    stepVolume(kMusic, false);
    return false;
}

bool OptionsAudioMenu::onMusicVolumePlus()
{
    stepVolume(kMusic, true);
    return false;
}

// Dialog clicks also play the file named by "dialogTestPath", even when the volume is already at
// its bound.
bool OptionsAudioMenu::onDialogVolumeMinus()
{
    stepVolume(kDialog, false);
    return false;
}

bool OptionsAudioMenu::onDialogVolumePlus()
{
    stepVolume(kDialog, true);
    return false;
}

// Video works like dialog, with "videoTestPath"; a click here cuts off a dialog test still
// playing.
bool OptionsAudioMenu::onVideoVolumeMinus()
{
    stepVolume(kVideo, false);
    return false;
}

bool OptionsAudioMenu::onVideoVolumePlus()
{
    stepVolume(kVideo, true);
    return false;
}
