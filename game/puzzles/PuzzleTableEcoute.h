#pragma once
// A listening table: a recording of noise, music and a voice, looped on the
// sound channels "bruit", "musique" and "voix", is cleaned by three effects,
// each tuned by a pair of potards. Each channel's level starts at 0.5 at
// every visit and moves by the table's row of every effect that is on; its
// volume is the level times the master slider. Curves picture the levels.
// With the three effects on, the potards at the solution and the tracks
// playing, the clear voice plays and the puzzle is won 1 s after it ends.
// "quit" stores the time and leaves without a script call. The potards stay
// from visit to visit and in the saved game ("Potards", "a:b:c:d:e:f:");
// potard 1 has no control and reads back as 0.
//
// Its GUI script gives the root button "PuzzleTableEcoute", the curves
// "courbeBruit0-2", "courbeMusique0-2" and "courbeVoix0-2" with their moves
// "bruit0-2", "musique0-2" and "voix0-2", the buttons "play", "stop",
// "pause", "effet0-2", "potard0", "potard2" to "potard5", "tool0Help" to
// "tool2Help" and "quit", the pictures "effet<e>Up|On",
// "potard<i>pos<j>", "playUp" and "playOn", the slider "curseurZone" and
// its knob "curseur", the text box "text"; its text values "bruit",
// "musique", "voix" and "voixClaire" (files), "consigne", "tool0" to
// "tool2" and "victoire" (localisation ids joined by "+"), "textFormat"
// (one "%s") and "skipDelay".
#include <cstdint>

#include "media/KaMusic.h"
#include "puzzlekit/Puzzle.h"
#include "ui/KaPressTracker.h"

struct PuzzleEntry;

class PuzzleTableEcoute : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static const int kChannels = 3;
    static const int kEffects = 3;
    static const int kPotards = 6;
    // Turns no potard: only the refresh.
    static const unsigned int kRefresh = 99;
    // [effect][potard 2e][potard 2e+1][channel].
    static const float contributionTable[kEffects * 3 * 3 * kChannels];
    static const char* const channelNames[kChannels];

    PuzzleTableEcoute(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzleTableEcoute() override;

    // The model.
    // Every visit starts with the levels and the master at 0.5, no effect
    // on and nothing playing.
    void prepareEntry();
    void onEffectCommon(int effect);
    // A potard turned (0 to 5) and its effect's row taken again, or only
    // the refresh (kRefresh, or any other index).
    void onToolCommon(unsigned int index);
    // The master from the knob, then the three channel volumes.
    void applyVolumes();
    // The victory rule; logs each time it holds.
    bool onVictory() const;
    bool victoryHolds() const;
    float channelVolume(int channel) const { return level[channel] * masterLevel; }
    bool noiseCurvesShown() const;
    int musicFrame() const;
    int voiceFrame() const;
    // The potards as saved: "a:b:c:d:e:f:".
    KaString potardsText() const;

    // The screen.
    bool onPlay();
    bool onStop();
    template <int E>
    bool onEffet()
    {
        if (gui.loaded)
            onEffectCommon(E);
        return false;
    }
    template <int K>
    bool onPotard()
    {
        if (gui.loaded)
            onToolCommon(K);
        return false;
    }
    template <int T>
    bool onToolHelp()
    {
        if (gui.loaded)
            showText(T == 0 ? "tool0" : T == 1 ? "tool1" : "tool2");
        return false;
    }
    // A curve's move ended: it moves again.
    template <int F, int I>
    bool onAnimFinished()
    {
        if (KaLuaGUI::PositionAnimation* move = curveMove(F, I))
            move->play();
        return false;
    }
    // The slider's drag: from a press on the track to the release,
    // wherever the pointer goes meanwhile (the knob stays on the track).
    bool onCurseurZoneDown();
    bool onCurseurZoneUp(unsigned int pointer);
    bool onMouseMove(unsigned int pointer);
    bool storeTimeAndLeave();
    bool onVictoryVoiceFinished();
    void updateCurves();
    void updatePotards();
    // The texts of the value's ids, each followed by "<br/>", through
    // "textFormat".
    void showText(const KaString& valueName);

    float level[kChannels];
    float masterLevel;
    bool effectOn[kEffects];
    uint32_t potardValues[kPotards];
    bool playing;
    bool sliderDragging;
    KaMusic tracks[kChannels];

protected:
    void bindWidgets() override;
    void drawPieces() override;
    bool isSolved() const override { return victoryHolds(); }
    KaArray<KaString> pieceButtons() const override;
    bool holdsVictoryDelay() override;
    void teardown() override;
    void resetState() override;
    void saveState(TiXmlElement& element) override;
    void loadState(const TiXmlElement& element) override;
    void startTimeRun() override;

private:
    // Adds (sign 1) or removes (sign -1) the effect's row at the present
    // potards, logging each channel.
    void applyContribution(int effect, float sign);
    void setChannelVolumes();
    void showCurves(bool shown);
    void placeKnob(bool clamp);
    KaLuaGUI::PositionAnimation* curveMove(int family, int index) const;

    // The victory sequence ran in this visit.
    bool m_won;

    KaDrag m_slider;
    // The clear voice's end, while it plays. Declared after the tracks, so
    // it lets go first: a track stops as it goes, which is no voice's end.
    KaConnections m_voiceEnd;
};
