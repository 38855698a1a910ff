#pragma once
// The compass: a tool a warp script lays over the panorama while the player
// goes on looking around. Its needle points to the scene's north as the
// view turns; its dial (the rose) turns under a drag and keeps its angle,
// in whole degrees, from visit to visit and in the saved game. It cannot be
// won: it stays up until the script stops it or the player skips it
// through the time records' overlay ("PuzzleBoussoleSkip").
//
// Its GUI script gives the root "PuzzleBoussole", the button "boussole"
// (a press starts a drag), the dial "background" and the "needle"; its
// text values "northAngle" (degrees, the needle's north) and "skipDelay".
// The saved element is
//   <PuzzleBoussole playedTime="…" angle="…"/>
// Every rotation is about the axis (0, 0, -1).
#include "foundation/KaQuaternion.h"
#include "puzzlekit/Puzzle.h"
#include "ui/KaPressTracker.h"

struct PuzzleEntry;

class PuzzleBoussole : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    // Hidden: closed.
    PuzzleBoussole(GameContext& context, PuzzleTimeHandler& timeHandler);

    // The rotation of that many degrees about (0, 0, -1).
    static KaQuaternion rotationOf(float degrees);
    // A rotation about (0, 0, -1) read back in whole degrees, 0 to 359:
    // its angle truncated, counted the other way round when its axis
    // points to +z.
    static int degreesOf(const KaQuaternion& rotation);

    // Opens the compass; while it is open, reads its north again and turns
    // the dial back to its angle.
    void enter();
    // Closes it: hidden, and while it is open its input, its overlay and
    // its GUI go. A closed compass touches nothing else.
    void stop();
    // The needle at yaw minus the north; nothing while closed.
    void setNeedleAngle(float yaw);

    // A press on "boussole": the drag starts at the pointer.
    bool onMouseDown();
    // While dragging, the dial turns by the angle the pointer turned about
    // its centre since the last step.
    bool onMouseMove(unsigned int pointer);
    // Ends a drag (none may run) and reads the dial's angle back from its
    // rotation.
    bool onMouseUp(unsigned int pointer);

    bool dragging;
    // Degrees, from "northAngle" at each start.
    int northAngle;
    // Degrees, 0 to 359; saved.
    int dialAngle;

protected:
    void bindWidgets() override;
    void readValues() override;
    void drawPieces() override;
    void teardown() override;
    void resetState() override;
    void saveState(TiXmlElement& element) override;
    void loadState(const TiXmlElement& element) override;

private:
    KaDrag m_drag;
};
