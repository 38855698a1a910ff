#pragma once
// The audio options page: the volumes of the four sound channels ("sfx",
// "music", "dialog", "video"), each with a minus and a plus button and a
// gauge of lit segments, and a test sound after each change of the dialogue
// or the video volume. The volumes live in the sound manager; the options
// file gets them when the page is left. It shows the background's special
// logo.
#include "base/GameContext.h"
#include "media/KaMusic.h"
#include "ui/KaLuaGUI.h"

class GlobalMenu;
class MenuTransition;
class OptionsMenu;

class OptionsAudioMenu
{
public:
    OptionsAudioMenu(GameContext& context, MenuTransition& transition, GlobalMenu& background,
                     OptionsMenu& options);
    ~OptionsAudioMenu();

    // Mode 1 after the wipe; mode 2 slides the gauges in one after another.
    void enter(int mode);
    void leave();

    bool onTransitionAnimFinished(KaString name);
    bool onQuitButton();
    bool onSfxVolumeMinus();
    bool onSfxVolumePlus();
    bool onMusicVolumeMinus();
    bool onMusicVolumePlus();
    bool onDialogVolumeMinus();
    bool onDialogVolumePlus();
    bool onVideoVolumeMinus();
    bool onVideoVolumePlus();
    void updateSfxGauge();
    void updateMusicGauge();
    void updateDialogGauge();
    void updateVideoGauge();
    bool onTranslationsFinished(KaString name);

    // Whether segment i of a gauge of n lights at volume v: v reaches its
    // share, give or take the float rounding of repeated steps.
    static bool segmentLit(float volume, int index, int count);

    // A channel of the page: its sound channel, the stem of its gauge's
    // segments and the global naming its test sound (null: none).
    struct Channel
    {
        const char* name;
        const char* gauge;
        const char* testPath;
    };

    KaLuaGUI gui;
    // Plays the dialogue and video tests, once each, on their channel.
    KaMusic testSound;

private:
    OptionsAudioMenu(const OptionsAudioMenu&) = delete;
    OptionsAudioMenu& operator=(const OptionsAudioMenu&) = delete;

    // The gauge's segments: those numbered from 0 up to the first the
    // script lacks.
    int segmentCount(const Channel& channel) const;
    void updateGauge(const Channel& channel);
    // One step up or down, held within 0 to 1, then the gauge and, for the
    // channels that have one, the test sound (also at a bound).
    void stepVolume(const Channel& channel, bool up);

    GameContext& m_context;
    MenuTransition& m_transition;
    GlobalMenu& m_background;
    OptionsMenu& m_options;
    // The transition's ends while shown; the entrance chain's end once.
    KaConnections m_visit;
    KaConnections m_entrance;
};
