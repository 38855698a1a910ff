#pragma once
// The pedestal table: three concentric wheels turned by dragging them
// around their centre. Wheel 0 turns wheel 1 the other way by the same
// angle, wheel 1 turns wheel 2 the same way by twice the angle. A release
// snaps every wheel to the nearest 20 degrees; the table is won 2 s after
// a release that leaves the three snapped angles at the solution, and each
// later release while the win is pending puts it 2 s ahead again. The
// panorama goes on behind it. The angles last between visits and in the
// saved game; a new game takes them from "Init".
//
// Its GUI script gives the root button "PuzzleGueridon", the buttons
// "wheel0" (the largest) to "wheel2" (the smallest), centred on one point,
// and "quit", and the values "Solution" and "Init" ("%d:%d:%d", degrees)
// and "skipDelay". The saved element is
//   <PuzzleGueridon playedTime="…" w0="…" w1="…" w2="…"/>
#include <cstdint>

#include "foundation/KaQuaternion.h"
#include "foundation/KaVector.h"
#include "puzzlekit/Puzzle.h"
#include "ui/KaPressTracker.h"

struct PuzzleEntry;

class PuzzleGueridon : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static const int kWheels = 3;

    PuzzleGueridon(GameContext& context, PuzzleTimeHandler& timeHandler);

    // The rotation of a wheel turned by that many degrees.
    static KaQuaternion wheelRotation(float degrees);
    // The whole degrees of a wheel's rotation, read as 360 minus its angle
    // when its axis points towards +z.
    static int wheelDegrees(const KaQuaternion& rotation);
    // The nearest multiple of 20, within a turn.
    static int snapAngle(int degrees);

    // The handlers; the press answers true when it starts a drag.
    bool onWheelPressed();
    bool onPointerMoved(unsigned int pointer);
    bool onPointerReleased(unsigned int pointer);
    // The victory test: every snapped angle at the solution (logged).
    bool onVictory();

    bool dragging;
    int32_t draggedWheel;
    int32_t wheelAngles[kWheels];
    int32_t solutionAngles[kWheels];

protected:
    void bindWidgets() override;
    void readValues() override;
    void drawPieces() override;
    bool isSolved() const override;
    KaArray<KaString> pieceButtons() const override;
    void teardown() override;
    void resetState() override;
    void saveState(TiXmlElement& element) override;
    void loadState(const TiXmlElement& element) override;

private:
    // The snapped angles the wheels show, as the victory reads them; false
    // when a wheel is missing.
    bool shownAngles(int (&angles)[kWheels]) const;

    KaDrag m_drag;
};
