#pragma once
// A lock picked with two tools from the bag: a hook slid sideways onto one
// of five pins, and a tension wrench dragged up (one step on) or down (one
// step back) through the lock's five steps. A step counts only with the
// hook on the pin the lock's solution gives for the step it leaves; else
// the wrench springs back to rest. Each step plays a range of the wrench's
// image sequence and is committed when that range ends. At step 5 the lock
// is won 2 s later. A tool shows only while the bag holds it; without both
// a remark is said and no skip is offered. Each visit starts again at
// step 0 and counts its own seconds; nothing is saved but the time record.
//
// Its GUI script gives the root button "PuzzleCrochetage", the handles
// "hook" and "tenseur" (buttons), the hook's picture "hookSprite", the
// wrench "tenseurAnim" (a sprite with an image sequence) and "quit"; its
// text values "hook" and "tenseur" (the objects' ids in the bag),
// "Solution" (five pins "p0-p1-p2-p3-p4"), "TenseurFrames" (the frame that
// shows each step, "f0-…-f5"), "SoundNoTool" and "SoundOneTool" (the
// remarks' line ids) and "skipDelay".
#include <cstdint>

#include "foundation/KaVector.h"
#include "puzzlekit/Puzzle.h"
#include "ui/KaPressTracker.h"

class KaSpriteLayout;
struct PuzzleEntry;

class PuzzleCrochetage : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static const int kPins = 5;
    static const int kSteps = 5;

    PuzzleCrochetage(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzleCrochetage() override;

    bool onHookPressed();
    bool onTensorPressed();
    // The held hook follows the pointer and snaps to the nearest pin; the
    // held wrench steps once the pointer went a tenth of its handle.
    bool onMouseMove(unsigned int pointer);
    // The root button went up: the drags end.
    bool onRelease();
    // The hook let go: its pin from where its picture stands.
    void onHookUp();
    // One step on or back, or the spring back to rest; the grab ends.
    void onTensorMove();
    bool onTensorAnimFinished();
    // Step 5: the win in 2 s.
    bool checkVictory();

    bool hookDragging;
    bool tensorDragging;
    KaVector3f32 hookStart;
    int hookPin;
    int tensionStep;
    int pendingStep;
    int solution[kSteps];
    int tensorFrames[kSteps + 1];

protected:
    void bindWidgets() override;
    void readValues() override;
    void drawPieces() override;
    bool isSolved() const override;
    KaArray<KaString> pieceButtons() const override;
    void teardown() override;
    void resetState() override;
    SkipOffer skipOffer() const override;

private:
    // Plays count frames from first on the wrench, backwards when reverse;
    // a range that is empty or leaves the sequence plays nothing and the
    // step is committed at once (logged).
    void playWrench(int64_t first, int64_t count, bool reverse, const char* operation);
    void commitStep();
    KaSpriteLayout* wrench() const;

    // Tools carried at this visit's start.
    int m_tools;
    // The tools' presses, the wrench's end and the root's release, while
    // open.
    KaConnections m_visit;
    // The pointer's moves while open, from the press or the wrench's last
    // step.
    KaDrag m_drag;
};
