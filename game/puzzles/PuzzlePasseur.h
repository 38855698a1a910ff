#pragma once
// The ferry: a boat paddled cell by cell across a grid of three rows and
// eight columns, shown twice, as a pawn on a map and as a boat on the
// water. The rules are values of the GUI script: the start cell ("init",
// "%dx%d"), the paddles usable on each cell ("moves<r>x<c>", up, right,
// down, left), the passages blocked by each of the two algae sets
// ("set<k>algue<i>", "%dx%d:%dx%d", up to the first missing), the passages
// that depend on the water level and on a stone in the boat
// ("condition<r1>x<c1>to<r2>x<c2>", open without and with a stone at high
// water, then at low water) and what a cell does when the boat arrives
// ("action<r>x<c>": "pierre", "water" or "obstacle"). A second stone
// drowns the boat and the crossing starts over; leaving the grid to the
// right wins. Every visit starts afresh from "init" and counts its own
// seconds; nothing is saved but the time record.
//
// Its GUI script gives the root button "PuzzlePasseur", the buttons
// "paddleUp", "paddleDown", "paddleLeft", "paddleRight", "reset" and
// "quit"; the layouts "water0", "water1", "alguesSet0", "alguesSet1" and
// one "row<r>Col<c>" per cell, the exit cells of column 8 included; the
// sprites "obstacle0", "obstacle1", "waterBarque0" to "waterBarque2",
// "water1Barque", "pionBarque" and "pierre2"; the position animations
// "water0Down", "water0Up", "water1Down", "water1Up", "algue0Down",
// "algue0Up", "algue1Down", "algue1Up", "pierreAnim0" to "pierreAnim2" and
// "boatDrowned"; the values "sonBarque", "sonEau", "sonEauBackground",
// "sonPierre", "sonPierreBarque" and "skipDelay".
#include <cstdint>

#include "foundation/KaColor.h"
#include "foundation/KaVector.h"
#include "media/KaMusic.h"
#include "puzzlekit/Puzzle.h"
#include "scene/KaCurveAnim2.h"
#include "ui/KaSpriteLayout.h"

struct PuzzleEntry;

class PuzzlePasseur : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static const int kRows = 3;
    static const int kColumns = 8;

    // The paddles usable on one cell.
    struct PossibleMove
    {
        int32_t row;
        int32_t column;
        bool up;
        bool down;
        bool left;
        bool right;
    };

    PuzzlePasseur(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzlePasseur() override;

    // The four paddles and "quit" usable or not; "reset" always is.
    void setPaddlesEnabled(bool enabled);
    // The paddles of the current cell; the boat is at rest again.
    void updatePaddles();
    // The passage from the current cell to the target cell is open.
    bool isMovePossible();
    // The current cell's action started; false when it has none.
    bool onArrival();
    bool onWaterUpEnd();
    bool onWaterDownEnd();
    bool onAlgae0Down();
    bool onAlgae1Down();
    bool onStoneLanded();

    // Every sprite placed from the rule state, then the paddles.
    void updateScene();
    void horizontalMove(bool right);
    void verticalMove(bool up);
    // The pawn toward the target cell: all the way, or a bump.
    void animatePawn(bool full);
    bool onHorizontalMoveEnd();
    bool onVerticalMoveEnd();
    // "reset" and the end of the drowning: back on the start cell.
    bool restart();
    bool onPaddleUp();
    bool onPaddleDown();
    bool onPaddleLeft();
    bool onPaddleRight();
    bool onBoatDrowned();
    bool onStoneAnim0End();
    bool onStoneAnim1End();

    // A move, an arrival action, the stone or the drowning is under way
    // (or the winning move ended): "reset" waits for the boat at rest.
    bool isBusy() const { return m_busy; }

    KaCurveAnim2<KaSpriteLayout, KaVector3f32> boatMoveAnim;
    KaCurveAnim2<KaSpriteLayout, KaVector3f32> boat1MoveAnim;
    KaCurveAnim2<KaSpriteLayout, KaVector3f32> pawnAnim;
    KaCurveAnim2<KaSpriteLayout, KaColor> boatFadeInAnim;
    KaCurveAnim2<KaSpriteLayout, KaColor> boatFadeOutAnim;
    int32_t algaeSet;
    uint32_t stoneCount;
    bool waterHigh;
    int32_t currentRow;
    int32_t currentColumn;
    int32_t targetRow;
    int32_t targetColumn;
    KaArray<PossibleMove> possibleMoves;
    KaArray<float> fullCurve;
    KaArray<float> bumpCurve;
    KaMusic boatSound;
    KaMusic waterBackgroundSound;
    KaMusic waterSound;
    float boatBaseAnchorY;

protected:
    void bindWidgets() override;
    void readValues() override;
    void drawPieces() override;
    void startTimeRun() override;
    void teardown() override;
    void resetState() override;

private:
    // The rule state and the boat's anchor as a new game has them.
    void resetRules();
    // "init" into the current cell.
    void readStartCell();
    void buildPaddleTable();
    // The restart's steps, whatever runs.
    void startOver();
    // The map cell of that row and column; null (logged once) without it.
    KaLayout* cellLayout(int row, int column) const;
    // The target has no cell to go to: the move is dropped.
    bool targetMissing(const char* operation);
    // Plays the script's animation; false when the script lacks it.
    bool playAnimation(const KaString& name);
    void placeBoatAnchors();
    void stopMoves();
    void playEffect(const char* value);

    bool m_busy;
    // The boat's moves' ends, while open.
    KaConnections m_boatMoves;
};
