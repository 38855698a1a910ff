#pragma once
// The shadow-theatre machine: a painted stage whose cut-out pieces are set
// moving by six keys, "cle0" to "cle5". A key starts one piece and the end
// of a piece starts or frees others: the balloon on its rope, the
// sun-and-moon dial with the night overlay and the plant, the rope cutter
// and the dwarf, the drum with the snake by day or the dragon by night, the
// swinging boat with the goblin and the dervish, the bird in its box, and
// in the repaired machine the final rope. Nothing is checked: the machine
// is won 2 s after the chain reaches one of its final animations.
//
// One object and one GUI script serve two machines. The broken one runs as
// "PuzzleKaragoz": its dervish is loose, and its key makes the figure fall,
// which ends the visit through the warp script's "PuzzleKaragozRepair"
// with no time stored (the painted arm is told through repairSignal). The
// repaired one runs as "PuzzleKaragozFull", its time record, element and
// script functions named so. The dervish, once repaired, stays so until a
// new game or a load.
//
// Its GUI script gives the root button "PuzzleKaragoz", the keys "cle0" to
// "cle5" and "quit"; the sprites "mongolfiere", "nuit", "soleil", "lune",
// "plante", "corde", "corde-cut", "coupeurCorde", "nain", "tambour",
// "serpent", "dragon" (at least 17 frames, played as 0-15 then the rest),
// "lutin", "derviche", "couvercle", "oiseau", "oiseauLutin" and
// "cordeFinale"; the layouts "dayNight", "bateau", "lutinLayout" and
// "dervicheLayout"; the position animations named in PuzzleKaragoz.cpp;
// the values "soundDoor" and "skipDelay". The saved element is
//   <PuzzleKaragoz playedTime="…" derviche="0|1"/>
// or the same named "PuzzleKaragozFull".
#include <cstdint>

#include "core/KaTimer.h"
#include "foundation/KaQuaternion.h"
#include "foundation/KaSignal.h"
#include "foundation/KaVector.h"
#include "puzzlekit/Puzzle.h"
#include "scene/KaBezierCurve.h"
#include "scene/KaCurveAnim2.h"
#include "ui/KaSpriteLayout.h"

struct PuzzleEntry;

class PuzzleKaragoz : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static constexpr const char* kBrokenName = "PuzzleKaragoz";
    static constexpr const char* kRepairedName = "PuzzleKaragozFull";
    static const int kKeys = 6;

    PuzzleKaragoz(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzleKaragoz() override;

    // A visit of the broken (false) or repaired (true) machine; an enter
    // while open is logged and ignored.
    void enter(bool repairedMachine);
    // The dervish is fixed for good; logged.
    void repaired();
    // Before a save: the element takes puzzleName, or when no visit or load
    // has named the machine yet, the name of the record the game found.
    void nameBeforeVisit(const KaString& recordName);

    // The repair exit: the loose dervish has landed.
    bool onRepair();

    bool onCle0();
    bool onCle1();
    bool onCle2();
    bool onCle3();
    bool onCle4();
    bool onCle5();
    bool onMongolfiereAnimFinished();
    bool onMongolfiereUpFirstPartFinished();
    bool onMongolfiereUpSecondPartFinished();
    bool onMongolfiereDownFinished();
    bool onMongolfiereUpDownFinished();
    bool onPlanteAnimFinished();
    bool onCoupeurCordeAnimFinished();
    bool onNainCoupeurFinished();
    bool onNainPlanteFinished();
    bool onNainWinFinished();
    bool onTambourAnimFinished();
    bool onSerpentAnimFinished();
    bool onDragonAnimFinished();
    bool onCoupeurCordeDownFinished();
    bool onCutterReturn();
    bool onCoupeurCordeUpFinished();
    bool onLutinAnimFinished();
    bool onBoatPause();
    bool onBoatStep();
    bool onLutinOiseauUpFinished();
    bool onLutinDropFinished();
    bool onDervicheSoleilFinished();
    bool onDervicheSoleilDownFinished();
    bool onNainWinBackFinished();
    bool onDervicheCordeFinished();
    bool onFinalAnimation();
    bool onDervicheTurn();
    bool onDervicheAnimFinished();
    bool onNightFadeStep();
    bool onDayNightStep();
    bool onBirdFlightFinished();
    bool onCouvercleAnimFinished();

    // A layout's turn about the screen's normal, whole degrees (0 to 360);
    // 0 for a layout the script lacks.
    int angleOf(const char* layout) const;

    bool balloonLow;
    KaTimer nightFadeTimer;
    bool day;
    bool towardNight;
    KaTimer dayNightTimer;
    KaTimer cutterReturnTimer;
    bool dragonFirstHalf;
    bool boatTowardLow;
    KaTimer boatTimer;
    KaTimer boatPauseTimer;
    KaTimer dervicheTurnTimer;
    bool dervicheBroken;
    KaBezierCurveAnim2<KaSpriteLayout, KaVector3f32> birdFlight;
    KaVector3f32 birdHome;
    bool birdPerched;
    bool lutinCarried;
    KaCurveAnim2<KaSpriteLayout, KaQuaternion> dervicheSpin;
    // The present or last visit is of the repaired machine.
    bool full;
    // The name of the present or last visit, or of the element last read;
    // empty before either.
    KaString puzzleName;
    // Fired by the repair exit before the machine closes.
    KaSignal0Param repairSignal;

protected:
    void bindWidgets() override;
    bool isSolved() const override { return m_finalReached; }
    KaArray<KaString> pieceButtons() const override;
    void teardown() override;
    void resetState() override;
    void saveState(TiXmlElement& element) override;
    void loadState(const TiXmlElement& element) override;

private:
    void bindAnimations();
    void bindFrames();
    void setUpScene();
    // The sprite's image sequence; null (logged) when the script lacks it.
    KaFrameAnim* frames(const char* sprite) const;
    void playFrames(const char* sprite);
    void play(const char* animation);
    void show(const char* widget, bool visible);
    bool shown(const char* widget) const;
    void enableKey(int key, bool enabled);
    void enableKeys(int first, int last, bool enabled);
    void setAngle(const char* layout, int degrees);
    // The night overlay's alpha and the dial start toward the present day
    // or night (towardNight says which).
    void startDayNightChange();
    void startBird();
    void victory();

    bool m_finalReached;
    // The bird's flights, while open.
    KaConnections m_birdFlight;
};
