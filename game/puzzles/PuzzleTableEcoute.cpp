/*
 * Runs a listening desk where three effects, each set by a pair of potards, change the levels of a
 * noise, a music and a voice track. A switched effect or turned potard adds or removes a table row
 * from the levels, then updateCurves sets the channel volumes, redraws the curves and looks for
 * the win. The levels are a running sum: 0.5 plus the rows of the effects that are on, so
 * effectOn, potardValues and level must change in step. A win plays a clear voice, whose end arms
 * the victory delay. Only the potards outlive a visit; prepareEntry resets the rest.
 */
#include "PuzzleTableEcoute.h"

#include <tinyxml.h>

#include "base/GameFormat.h"
#include "base/GuiLookup.h"
#include "base/NumberList.h"
#include "core/LocFile.h"
#include "foundation/KaLog.h"
#include "media/KaFormat.h"
#include "media/KaSoundManager.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaInputMgr.h"
#include "ui/KaInputPriority.h"
#include "ui/KaSpriteLayout.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

Puzzle::Settings tableSettings()
{
    Puzzle::Settings settings;
    settings.name = "PuzzleTableEcoute";
    settings.layoutName = "puzzleTableEcoute";
    settings.rootIsButton = true;
    settings.clearsInGame = true;
    // Counted from the clear voice's end.
    settings.victoryDelay = 1;
    settings.quitWithoutScript = true;
    // Nothing plays as it opens: only play can win.
    settings.testsVictoryOnEnter = false;
    return settings;
}

// The game music fades out and back over this long.
const unsigned int kMusicFade = 2000;

// The order is the channel index used throughout: level, tracks and channelNames follow it. These
// capitalised forms name the curve sprites, as in "courbeBruit0", while channelNames gives the
// matching moves, as in "bruit0".
const char* const kFamilies[PuzzleTableEcoute::kChannels] = {"Bruit", "Musique", "Voix"};
// The precision pads the frame to two digits: frame 3 loads "zna10003.png", and voice frame 11
// loads "zma10011.png".
const char* const kMusicPictures = "Puzzles/PuzzleTableEcoute/zna100%.2d.png";
const char* const kVoicePictures = "Puzzles/PuzzleTableEcoute/zma100%.2d.png";
// The potards that have a control; potard 1 is a slot only.
const int kControlledPotards[] = {0, 2, 3, 4, 5};
// One above the highest frame voiceFrame can return, so this picture appears for the win alone.
const int kVictoryFrame = 11;

KaString curveName(int family, int index)
{
    return KaString().format("courbe%s%d", kFamilies[family], index);
}

// A frame from a level: the product in double precision, truncated.
int frameOf(float level, int top)
{
    if (level <= 0.0f)
        return 0;
    if (level >= 1.0f)
        return top;
    // The float nearest 0.7 lies just below it, so its double product is just under 7 and gives
    // frame 6. A float product would round up to 7 and show another picture.
    return int(double(level) * 10.0);
}

} // namespace

// clang-format off
const float PuzzleTableEcoute::contributionTable[kEffects * 3 * 3 * kChannels] = {
    // Effect 0: potard 1 changes nothing.
    -1.0f, 0.0f, 0.0f,   -1.0f, 0.0f, 0.0f,   -1.0f, 0.0f, 0.0f,
    -1.0f, -1.0f, -0.5f, -1.0f, -1.0f, -0.5f, -1.0f, -1.0f, -0.5f,
    -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    // Effect 1.
    0.0f, 0.3f, 0.0f,    0.0f, 0.1f, 0.0f,    0.0f, 0.1f, 0.0f,
    0.0f, 0.0f, 0.3f,    0.0f, 0.0f, 0.5f,    0.0f, 0.0f, 0.3f,
    0.0f, 0.0f, 0.1f,    0.0f, 0.0f, 0.1f,    0.0f, 0.0f, 0.3f,
    // Effect 2.
    0.0f, -0.5f, 0.0f,   0.0f, -0.3f, 0.0f,   1.0f, -0.1f, 0.0f,
    0.0f, 0.0f, -0.3f,   0.0f, 0.0f, -0.5f,   0.0f, 0.0f, -0.3f,
    0.0f, 0.0f, -0.1f,   0.0f, 0.0f, -0.3f,   0.0f, 0.0f, -0.3f,
};
// clang-format on

const char* const PuzzleTableEcoute::channelNames[kChannels] = {"bruit", "musique", "voix"};

// The potards start at 2, as resetState leaves them. The levels and switches given here are set
// again by prepareEntry at each binding.
PuzzleTableEcoute::PuzzleTableEcoute(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, tableSettings()),
      level{0.5f, 0.5f, 0.5f},
      masterLevel(0.5f),
      effectOn{false, false, false},
      potardValues{2, 2, 2, 2, 2, 2},
      playing(false),
      sliderDragging(false),
      m_won(false),
      m_slider(this, &PuzzleTableEcoute::onMouseMove, &PuzzleTableEcoute::onCurseurZoneUp,
               KaInputPriority::AfterWidgets)
{
}

PuzzleTableEcoute::~PuzzleTableEcoute()
{
}

// ------------------------------------------------------------------ model

void PuzzleTableEcoute::prepareEntry()
{
    masterLevel = 0.5f;
    // Switches and levels are reset together: with every effect off, each level must be the bare
    // 0.5, or a later switch-off would subtract a row from the wrong base. The potards are left
    // alone because they carry over between visits.
    for (int i = 0; i < kEffects; ++i)
        effectOn[i] = false;
    for (int c = 0; c < kChannels; ++c)
        level[c] = 0.5f;
    playing = false;
    m_won = false;
}

// Adds or takes back the row chosen by the effect's two potards. The first picks a group of nine
// values, the second a triple inside it. Effect 1 with potards 2 and 3 both at 1 starts at 27 + 9
// + 3 = 39, which is 0, 0, 0.5: half a level more voice. The largest start, 54 + 18 + 6 = 78,
// still leaves three values in the table of 81.
void PuzzleTableEcoute::applyContribution(int effect, float sign)
{
    // Only 0..2 reach here (loads keep their range): the row is in the table.
    const float* row =
        &contributionTable[27 * effect + 9 * potardValues[2 * effect] + 3 * potardValues[2 * effect + 1]];
    for (int c = 0; c < kChannels; ++c) {
        // The sum is not clamped, so a level may pass below 0 or above 1. Clamping it here would
        // lose part of a row, and taking that row back later would no longer undo it; frameOf
        // limits the value for display instead.
        if (sign < 0.0f) {
            KaLog("[PuzzleTableEcoute] onToolCommon - modif courbe %d: %f - %f \n", c, double(level[c]),
                  double(row[c]));
            level[c] -= row[c];
        } else {
            KaLog("[PuzzleTableEcoute] onToolCommon - modif courbe %d: %f + %f \n", c, double(level[c]),
                  double(row[c]));
            level[c] += row[c];
        }
    }
}

void PuzzleTableEcoute::onEffectCommon(int effect)
{
    if (effect < 0 || effect >= kEffects)
        return;
    const KaString digit = KaString().format("effet%d", effect);
    if (effectOn[effect]) {
        effectOn[effect] = false;
        guiSetVisible(gui, digit + "Up", true);
        guiSetVisible(gui, digit + "On", false);
        applyContribution(effect, -1.0f);
        // Switching an effect off also empties the text panel; switching one on leaves the panel's
        // text.
        if (gui.loaded)
            if (KaITextLayout* text = guiText(gui, "text"))
                text->setText("");
    } else {
        effectOn[effect] = true;
        guiSetVisible(gui, digit + "Up", false);
        guiSetVisible(gui, digit + "On", true);
        applyContribution(effect, 1.0f);
    }
    // Refreshes the curves and volumes after either switch, and can start the victory if this was
    // the last setting needed.
    onToolCommon(kRefresh);
}

void PuzzleTableEcoute::onToolCommon(unsigned int index)
{
    // An index outside the potards turns nothing and only refreshes the curves.
    if (index < unsigned(kPotards)) {
        const int effect = int(index / 2);
        // The old row must come off before the potard moves, since applyContribution finds its row
        // from the current values. With effect 1 on and potard 3 at 1, turning potard 2 from 1 to
        // 2 takes off 0.5 voice and adds 0.1: the level goes from 1.0 to 0.5, then to 0.6.
        if (effectOn[effect])
            applyContribution(effect, -1.0f);
        // Each click goes one place further and wraps: 0, 1, 2, then 0 again.
        potardValues[index] = (potardValues[index] + 1) % 3;
        if (effectOn[effect])
            applyContribution(effect, 1.0f);
        updatePotards();
    }
    updateCurves();
}

void PuzzleTableEcoute::setChannelVolumes()
{
    // Volumes are set by channel name; onPlay gives each track the same name, which links it to
    // its level.
    KaSoundManager* manager = KaSoundManager::instance();
    for (int c = 0; c < kChannels; ++c)
        manager->setChannelVolume(channelNames[c], channelVolume(c));
}

void PuzzleTableEcoute::applyVolumes()
{
    // The knob's place on screen is the source of masterLevel, so the knob has to be moved before
    // this is called. Without a knob the last value stays.
    if (gui.loaded)
        if (KaSpriteLayout* knob = guiSprite(gui, "curseur"))
            masterLevel = knob->userPosition().x;
    setChannelVolumes();
}

// The winning rows turn the starting 0.5 levels into noise 0.5 - 1 = -0.5, music 0.5 - 0.5 = 0 and
// voice 0.5 + 0.5 = 1, leaving the voice alone. Potard 1 is not tested, since effect 0's rows are
// the same for each of its places. The tracks must also be playing: the right settings on a silent
// desk do not win.
bool PuzzleTableEcoute::victoryHolds() const
{
    return effectOn[0] && effectOn[1] && effectOn[2] && potardValues[0] == 0 && potardValues[2] == 1 &&
           potardValues[3] == 1 && potardValues[4] == 0 && potardValues[5] == 0 && playing;
}

// Adds a log line to victoryHolds each time the test passes.
bool PuzzleTableEcoute::onVictory() const
{
    if (!victoryHolds())
        return false;
    KaLog("[PuzzleTableEcoute] onVictory - VICTORY!!\n");
    return true;
}

bool PuzzleTableEcoute::noiseCurvesShown() const
{
    return level[0] > 0.0f && playing;
}

int PuzzleTableEcoute::musicFrame() const
{
    return frameOf(level[1], 9);
}

int PuzzleTableEcoute::voiceFrame() const
{
    return frameOf(level[2], 10);
}

KaString PuzzleTableEcoute::potardsText() const
{
    // Copied into signed numbers for the list writer. Potard 1 is written too, so positions in the
    // saved list match potard numbers.
    int values[kPotards];
    for (int i = 0; i < kPotards; ++i)
        values[i] = int(potardValues[i]);
    return numberListText(values, NumberListStyle::ColonEnded);
}

// ----------------------------------------------------------------- screen

KaLuaGUI::PositionAnimation* PuzzleTableEcoute::curveMove(int family, int index) const
{
    if (!gui.loaded)
        return nullptr;
    return guiPositionAnimation(gui, KaString().format("%s%d", channelNames[family], index));
}

void PuzzleTableEcoute::showCurves(bool shown)
{
    for (int f = 0; f < kChannels; ++f)
        for (int i = 0; i < 3; ++i)
            guiSetVisible(gui, curveName(f, i), shown);
}

void PuzzleTableEcoute::bindWidgets()
{
    // The reset comes before the refresh below, which reads the levels and the playing flag. With
    // playing false, that refresh cannot win while the screen is being bound.
    prepareEntry();
    showCurves(false);
    onToolCommon(kRefresh);

    // The finish signal brings no arguments, so every curve gets its own callback with family and
    // index fixed in the template.
    typedef bool (PuzzleTableEcoute::*Callback)();
    const Callback moves[kChannels][3] = {
        {&PuzzleTableEcoute::onAnimFinished<0, 0>, &PuzzleTableEcoute::onAnimFinished<0, 1>,
         &PuzzleTableEcoute::onAnimFinished<0, 2>},
        {&PuzzleTableEcoute::onAnimFinished<1, 0>, &PuzzleTableEcoute::onAnimFinished<1, 1>,
         &PuzzleTableEcoute::onAnimFinished<1, 2>},
        {&PuzzleTableEcoute::onAnimFinished<2, 0>, &PuzzleTableEcoute::onAnimFinished<2, 1>,
         &PuzzleTableEcoute::onAnimFinished<2, 2>}};
    for (int f = 0; f < kChannels; ++f) {
        for (int i = 0; i < 3; ++i) {
            KaLuaGUI::PositionAnimation* move = curveMove(f, i);
            KaSpriteLayout* curve = guiSprite(gui, curveName(f, i));
            // A move is bound only when its curve sprite exists too; either one missing skips the
            // pair without stopping the others.
            if (!move || !curve)
                continue;
            move->target = curve;
            move->onFinished.add(this, moves[f][i]);
        }
        // Starting is a second pass over the family, so its moves all have their targets and
        // callbacks before the first one runs. A move left without a target is not played.
        for (int i = 0; i < 3; ++i)
            if (KaLuaGUI::PositionAnimation* move = curveMove(f, i))
                if (move->target)
                    move->play();
    }

    struct Binding
    {
        const char* name;
        Callback callback;
    };
    // Potard 1 has no button here, in keeping with kControlledPotards.
    const Binding buttons[] = {{"tool0Help", &PuzzleTableEcoute::onToolHelp<0>},
                               {"tool1Help", &PuzzleTableEcoute::onToolHelp<1>},
                               {"tool2Help", &PuzzleTableEcoute::onToolHelp<2>},
                               {"play", &PuzzleTableEcoute::onPlay},
                               {"stop", &PuzzleTableEcoute::onStop},
                               {"effet0", &PuzzleTableEcoute::onEffet<0>},
                               {"effet1", &PuzzleTableEcoute::onEffet<1>},
                               {"effet2", &PuzzleTableEcoute::onEffet<2>},
                               {"potard0", &PuzzleTableEcoute::onPotard<0>},
                               {"potard2", &PuzzleTableEcoute::onPotard<2>},
                               {"potard3", &PuzzleTableEcoute::onPotard<3>},
                               {"potard4", &PuzzleTableEcoute::onPotard<4>},
                               {"potard5", &PuzzleTableEcoute::onPotard<5>}};
    for (const Binding& binding : buttons)
        if (KaButtonLayout* button = guiButton(gui, binding.name))
            button->onValidatedSignal.add(this, binding.callback);

    sliderDragging = false;
    // The slider answers the press itself, not a completed click, because the drag has to begin
    // while the button is still down.
    if (KaButtonLayout* zone = guiButton(gui, "curseurZone"))
        zone->onDownSignal.add(this, &PuzzleTableEcoute::onCurseurZoneDown);
    m_slider.connect();
}

void PuzzleTableEcoute::drawPieces()
{
    updatePotards();
    showText("consigne");
}

void PuzzleTableEcoute::startTimeRun()
{
    Puzzle::startTimeRun();
    // Fades the game music out so that the desk's tracks are heard alone; teardown fades it back
    // to full.
    m_context.setMusicVolumeFactor(0.0f, kMusicFade);
}

bool PuzzleTableEcoute::onPlay()
{
    // A press while the tracks already run is ignored, so they are not restarted.
    if (!gui.loaded || playing)
        return false;
    for (int c = 0; c < kChannels; ++c) {
        KaMusic& track = tracks[c];
        track.stop();
        track.setLoop(true);
        track.setChannelName(channelNames[c]);
        track.load(KaPath(guiString(gui, channelNames[c]).c_str()));
    }
    // The volumes are set before any track starts, so none is first heard at an old level.
    // Starting them in a loop of their own keeps loads from falling between two starts.
    setChannelVolumes();
    for (KaMusic& track : tracks)
        track.play();
    guiSetVisible(gui, "playUp", false);
    guiSetVisible(gui, "playOn", true);
    // Must be set before the refresh below: both the noise curves and the victory test need it. A
    // desk already set correctly therefore wins as soon as play is pressed.
    playing = true;
    KaLog("[PuzzleTableEcoute] onPlay - PLAYING\n");
    // Shows all nine curves first; the refresh that follows hides the noise ones again when their
    // level is 0 or less. In the reverse order they would stay visible.
    showCurves(true);
    onToolCommon(kRefresh);
    return false;
}

bool PuzzleTableEcoute::onStop()
{
    if (!gui.loaded)
        return false;
    KaLog("[PuzzleTableEcoute] onStop - STOP\n");
    // Cleared before the tracks stop, so an end signal raised by stopping the voice finds
    // victoryHolds false and arms no delay. The effects and levels stay as set for the next play.
    playing = false;
    for (KaMusic& track : tracks)
        track.stop();
    guiSetVisible(gui, "playUp", true);
    guiSetVisible(gui, "playOn", false);
    showCurves(false);
    return false;
}

void PuzzleTableEcoute::updatePotards()
{
    if (!gui.loaded)
        return;
    // Each potard has one picture per place, and exactly the one matching its value is shown.
    for (int i : kControlledPotards)
        for (uint32_t j = 0; j < 3; ++j)
            guiSetVisible(gui, KaString().format("potard%dpos%u", i, j), j == potardValues[i]);
}

void PuzzleTableEcoute::updateCurves()
{
    // Done before the GUI check, so the sound follows the levels even when there is no screen to
    // redraw.
    setChannelVolumes();
    if (!gui.loaded)
        return;
    const bool noise = noiseCurvesShown();
    // Noise has no picture per level: its curves are either shown or hidden. The music and voice
    // curves below change picture instead, and keep the visibility showCurves gave them.
    for (int i = 0; i < 3; ++i)
        guiSetVisible(gui, curveName(0, i), noise);

    const int m = musicFrame();
    KaLog("[PuzzleTableEcoute] updateCurves - modif courbe musique: %d -  zna100%.2d.png\n", m, m);
    const KaString musicPicture = KaString().format(kMusicPictures, m);
    for (int i = 0; i < 3; ++i)
        if (KaSpriteLayout* curve = guiSprite(gui, curveName(1, i)))
            curve->load(KaPath(musicPicture.c_str()));

    int v = voiceFrame();
    // Decided before the voice picture is chosen, so the winning refresh already uses frame 11
    // instead of 10. Once m_won is set, the test is skipped and the frame stays at 11, so later
    // refreshes cannot start the victory again.
    const bool won = !m_won && onVictory();
    if (won || m_won)
        v = kVictoryFrame;
    KaLog("[PuzzleTableEcoute] updateCurves - modif courbe voix: %d -  zma100%.2d.png\n", v, v);
    const KaString voicePicture = KaString().format(kVoicePictures, v);
    for (int i = 0; i < 3; ++i)
        if (KaSpriteLayout* curve = guiSprite(gui, curveName(2, i)))
            curve->load(KaPath(voicePicture.c_str()));
    for (int c = 0; c < kChannels; ++c)
        KaLog("[PuzzleTableEcoute] updateCurves - courbe %d: %f\n", c, double(level[c]));
    // The pictures first: the victory shows its frame at once.
    if (won)
        testVictory();
}

KaArray<KaString> PuzzleTableEcoute::pieceButtons() const
{
    KaArray<KaString> names;
    for (const char* name : {"play", "pause", "stop", "effet0", "tool0Help", "effet1", "tool1Help", "effet2",
                             "tool2Help", "potard0", "potard2", "potard3", "potard4", "potard5"})
        names.pushBack(name);
    return names;
}

bool PuzzleTableEcoute::holdsVictoryDelay()
{
    // Replaces the mixed voice with the clear one and returns true to hold the delay until that
    // voice ends, or false to let it start at once.
    m_won = true;
    KaMusic& voice = tracks[2];
    voice.stop();
    // onPlay set this track to loop, and a looping voice would never reach the end that arms the
    // delay.
    voice.setLoop(false);
    voice.load(KaPath(guiString(gui, "voixClaire").c_str()));
    // Exactly once, whatever visits came before.
    m_voiceEnd.clear();
    m_voiceEnd.add(voice.onStop, this, &PuzzleTableEcoute::onVictoryVoiceFinished);
    showText("victoire");
    if (!voice.play()) {
        // A voice that never plays never ends: the delay starts now.
        KaLog("[PuzzleTableEcoute] onVictory - the clear voice \"%s\" does not play: the win in 1 s\n",
              guiString(gui, "voixClaire").c_str());
        m_voiceEnd.clear();
        return false;
    }
    return true;
}

bool PuzzleTableEcoute::onVictoryVoiceFinished()
{
    // The settings are tested again because the player may have changed them or pressed stop while
    // the clear voice played; in that case no delay is armed.
    if (gui.loaded && m_won && onVictory())
        armVictoryDelay();
    return false;
}

bool PuzzleTableEcoute::storeTimeAndLeave()
{
    return onStoreAndLeave();
}

void PuzzleTableEcoute::placeKnob(bool clamp)
{
    KaButtonLayout* zone = guiButton(gui, "curseurZone");
    KaSpriteLayout* knob = guiSprite(gui, "curseur");
    if (!zone || !knob)
        return;
    const float w = zone->size().x;
    // A track without width places nothing.
    if (w <= 0.0f)
        return;
    // Local x is measured from the zone's centre, so half the width is added before dividing. On a
    // zone 200 wide, x = -50 gives (-50 + 100) / 200 = 0.25, a quarter along the track.
    const KaVector3f32 p = zone->mouseToLocal(KaInputMgr::instance()->position(0));
    knob->setPosition(KaVector3f32((p.x + w / 2.0f) / w, 0.5f, 0.0f));
    if (!clamp)
        return;
    // The knob is read back after being placed, and a share beyond either end is put on that end.
    // This keeps masterLevel within 0 to 1 when the pointer is dragged past the track.
    if (knob->userPosition().x < 0.0f)
        knob->setPosition(KaVector3f32(0.0f, 0.5f, 0.0f));
    if (knob->userPosition().x > 1.0f)
        knob->setPosition(KaVector3f32(1.0f, 0.5f, 0.0f));
}

bool PuzzleTableEcoute::onCurseurZoneDown()
{
    if (!gui.loaded)
        return false;
    // The knob jumps to the pressed point at once. No clamp is asked for, as the press landed on
    // the zone itself; later moves can leave it and are clamped.
    placeKnob(false);
    applyVolumes();
    sliderDragging = true;
    return false;
}

bool PuzzleTableEcoute::onCurseurZoneUp(unsigned int)
{
    // Only ends the drag: the last move already placed the knob and set the volumes.
    sliderDragging = false;
    return false;
}

bool PuzzleTableEcoute::onMouseMove(unsigned int)
{
    if (!sliderDragging || !gui.loaded)
        return false;
    placeKnob(true);
    applyVolumes();
    return false;
}

void PuzzleTableEcoute::showText(const KaString& valueName)
{
    if (!gui.loaded)
        return;
    // The script value may hold several text keys joined by "+". Each is translated and followed
    // by a line break, so "A+B" becomes two lines, and the result fills the script's text format.
    const KaArray<KaString> keys = guiString(gui, valueName).split("+");
    KaString joined;
    for (unsigned int i = 0; i < keys.size(); ++i)
        joined = joined + localisedText(m_context.locFile(), keys[i], "PuzzleTableEcoute") + "<br/>";
    if (KaITextLayout* text = guiText(gui, "text"))
        text->setText(KaFillFormat(guiString(gui, "textFormat"), joined));
}

void PuzzleTableEcoute::teardown()
{
    // The voice's end is disconnected before the tracks stop, so stopping them cannot arm a
    // victory delay on a screen that is closing.
    m_voiceEnd.clear();
    m_slider.disconnect();
    for (KaMusic& track : tracks)
        track.stop();
    playing = false;
    sliderDragging = false;
    m_context.setMusicVolumeFactor(1.0f, kMusicFade);
}

void PuzzleTableEcoute::resetState()
{
    // Levels and switches need no reset here, since prepareEntry sets them at each binding.
    for (uint32_t& value : potardValues)
        value = 2;
}

void PuzzleTableEcoute::saveState(TiXmlElement& element)
{
    TiXmlElement* potards = new TiXmlElement("Potards");
    potards->SetAttribute("value", potardsText().c_str());
    // The parent element takes ownership of the new child and deletes it with itself, so it must
    // not be deleted here.
    element.LinkEndChild(potards);
}

void PuzzleTableEcoute::loadState(const TiXmlElement& element)
{
    // Every "Potards" child is read in turn, so a later one overrides the places set by an earlier
    // one.
    for (const TiXmlElement* child = element.FirstChildElement("Potards"); child;
         child = child->NextSiblingElement("Potards")) {
        const char* value = child->Attribute("value");
        if (!value)
            continue;
        const NumberList pieces(value, NumberListStyle::ColonEnded);
        int index = 0;
        for (unsigned int i = 0; i < pieces.size(); ++i) {
            // Two counters run here: i walks all pieces, while index counts the filled ones and
            // names the potard. An empty piece therefore uses up no potard.
            const KaString& piece = pieces.piece(i);
            if (piece.isEmpty())
                continue;
            if (index >= kPotards) {
                KaLog("[PuzzleTableEcoute] load - \"Potards\" \"%s\" has more than %d values: the rest is left\n",
                      value, kPotards);
                break;
            }
            // Only a whole 0, 1 or 2 is a potard's place.
            int number = 0;
            if (pieces.read(i, number) != WholeNumber::Read || number < 0 || number > 2)
                KaLog("[PuzzleTableEcoute] load - potard %d \"%s\" is not 0, 1 or 2: it stays %u\n", index,
                      piece.c_str(), potardValues[index]);
            else
                potardValues[index] = uint32_t(number);
            // Advances after a rejected value as well, so the following ones keep their places: 0,
            // 7, 1 sets potard 0 to 0, skips potard 1 and sets potard 2 to 1.
            ++index;
        }
    }
    // Whatever was read, the potard without a control ends at 0. This happens even when the save
    // holds no list, and it alters neither the levels nor the victory test.
    potardValues[1] = 0;
}

const PuzzleEntry PuzzleTableEcoute::entry = PuzzleEntryOf<PuzzleTableEcoute>::kit()
                                             .in("puzzleLayout")
                                             .holding(PuzzleEntry::HoldsScreen)
                                             .keptWhenTried("PuzzleTableEcoute")
                                             .startedBy(74, "PuzzleTableEcouteStart", PuzzleEntry::Covering);
