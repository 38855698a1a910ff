#pragma once
// The freight lift's machinery: a row of two-position levers, a row of
// diodes, a trap door and two voice buttons. Each diode carries a lever
// code; while the lift has power every diode whose code the levers show
// lights, and the warp script hears of it through
// "PuzzleMonteChargeDiodeOn" with the diode's number (1 for the first).
// Without power the trap door opens the lift's control panel
// (PuzzleMonteChargeCommande), whose win or skip gives the power; the first
// lever moved without power speaks a remark once. The lift has no victory:
// the script decides from the diodes; it is left by "quit", or by the skip
// button, offered only with power, which calls "PuzzleMonteChargeExit"
// before "PuzzleMonteChargeSkip".
//
// Each setPower starts a new run of its time record (one more try), with
// the skip button and the overlay only with power. The lift counts the
// seconds of its own runs only: while the panel is up its clock is the
// panel's, so the trap door stores the lift's seconds before it opens the
// panel.
//
// Its GUI script gives the root button "puzzleMonteCharge", "trappe",
// "paper", "diods", "quit", the levers "lever0" … "lever7" (up to the first
// missing) with their handles "lever<i>Sprite", the lamps "diod<i>" and
// "diodeTrappe"; its text values "init" (the levers' first positions,
// "%d:…" eight times), "diode0", "diode1", … (codes, up to the first empty),
// "text", "paper", "diods" (dialog line ids) and "skipDelay". The saved
// element is
//   <PuzzleMonteCharge playedTime="…" levers="l0:…:l7" power="0|1"/>
#include "foundation/KaVector.h"
#include "puzzlekit/Puzzle.h"
#include "scene/KaCurveAnim2.h"
#include "ui/KaSpriteLayout.h"

class PuzzleMonteCharge;
class PuzzleMonteChargeCommande;

// One lever button's throw, for the lift: a press on it and the press's
// end, released over it or dragged off it (a player drags a lever past
// its slot's end, which a click would drop).
class MonteChargeButton
{
public:
    MonteChargeButton(PuzzleMonteCharge& lift, int leverIndex);
    bool onPress();
    bool onRelease();

    int index;
    // Pressed and not yet thrown.
    bool pressed;

private:
    PuzzleMonteCharge& m_lift;
};

struct PuzzleEntry;

class PuzzleMonteCharge : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static const int kLevers = 8;
    // The warp script's Boolean: the generator runs.
    static const char* const kGeneratorGlobal;
    // A lever's move, in milliseconds.
    static const int kLeverMove = 200;

    PuzzleMonteCharge(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzleMonteCharge() override;

    // The panel the trap door opens; the panel links itself.
    void setControlPanel(PuzzleMonteChargeCommande* panel) { m_panel = panel; }

    // The power switched, and while the lift is up a new run of its time
    // record; closed, only the power changes.
    void setPower(bool on);
    // The handles placed from the levers, then with power the diodes lit
    // and reported.
    void updateDiodes();
    // Moves that lever to its other position.
    void onLever(int index);
    bool onLeverAnimationFinished();
    bool onTrappe();
    bool onPaper();
    bool onDiods();
    // The levers as the save writes them, "%d" joined by ":".
    KaString leversText() const;

    bool power;
    // Not saved: once between two new games.
    bool remarkPlayed;
    // 0 or 1; -1 before "init" set it.
    int levers[kLevers];
    KaCurveAnim2<KaSpriteLayout, KaVector3f32> leverAnimation;
    // One per lever button while the lift is up; owned.
    KaArray<MonteChargeButton*> leverHandlers;

protected:
    void bindWidgets() override;
    void readValues() override;
    void drawPieces() override;
    void teardown() override;
    void resetState() override;
    void saveState(TiXmlElement& element) override;
    void loadState(const TiXmlElement& element) override;
    void startTimeRun() override;
    void decideEnd(VisitEnd& end) override;
    void afterLeaving(const VisitEnd& end) override;

private:
    // The seconds an end stores: another run on the clock (the panel's) has
    // the lift's kept from before it.
    int liftSeconds();
    // The lever buttons from "lever0" to the first missing, at most eight.
    int leverCount() const;
    void enableLevers(bool enable);
    void clearLeverHandlers();
    // The dialog line whose id the value holds, with its voice.
    void speak(const char* value);

    PuzzleMonteChargeCommande* m_panel;
    // The time handler's clock measures a run this lift started and the
    // panel has not replaced.
    bool m_clockIsOurs;
    // The lever's move's end, while open.
    KaConnections m_leverMove;
};
