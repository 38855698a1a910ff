#pragma once
// The wheel door: three concentric rings turning round a fixed hub, and
// three slots for stones. The player presses stones taken from the bag into
// the slots (the bag stays usable over the door) and drags the rings round;
// a released ring comes to rest on a multiple of 30 degrees. With the three
// stones in, rings standing at one door's combination light that door's
// arrow, and "quit" then goes through that door (NameLeftDoor,
// NameCenterDoor, NameRightDoor, first lit in that order) instead of
// NameExit. There is no win: a door is the way out. The stones and the
// rings' angles last between visits and in the saved game; a script adds a
// stone without the door up (PuzzlePorteAddStone).
//
// Its GUI script gives the root button "PuzzlePorte"; the rings "wheel0"
// (the outermost, whose centre is the rings' centre and whose frame the
// pointer is measured in), "wheel1", "wheel2" (buttons; half a ring's width
// is its radius), the hub sprites "wheel3" and "wheel3On" (lit with three
// stones); the slots "stone0" … "stone2" with their sprites
// "stone<i>Sprite"; the arrows "arrowLeftOff"/"arrowLeftOn",
// "arrowUpOff"/"arrowUpOn", "arrowRightOff"/"arrowRightOn"; "quit"; its
// text values "leftDoor", "centerDoor", "rightDoor" ("%d:%d:%d", degrees of
// wheel0 to wheel2), "stoneObject" (the bag's id of a stone), "soundDoor",
// "soundDoorClose" and "skipDelay". The saved element is
//   <PuzzlePorte playedTime="…" stones="…" w0="…" w1="…" w2="…"/>
#include "puzzlekit/Puzzle.h"
#include "ui/KaPressTracker.h"

struct PuzzleEntry;

class PuzzlePorte : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static const int kWheels = 3;
    static const unsigned int kMaxStones = 3;
    // The selected ring that never turns.
    static const int kHub = 3;

    PuzzlePorte(GameContext& context, PuzzleTimeHandler& timeHandler);

    // One stone more, up to three; the count.
    unsigned int addStone();
    // The bag's selection pressed into an empty slot when it is a stone.
    void placeStone(int slot);

    // A press on the rings selects the innermost one under the pointer
    // (the hub included); true when it selected one.
    bool onWheelPressed();
    // The selected ring follows the pointer round the centre.
    bool onWheelDragged(unsigned int pointer);
    // Any release: the selected ring snaps to its 30 degrees, then the
    // doors are tested.
    bool onWheelReleased(unsigned int pointer);
    bool onStonePressed(int slot);

    // With three stones, true when the rings stand at the door's
    // combination; its arrow lit or put out, with its sound on a change.
    bool checkLeftDoor();
    bool checkCenterDoor();
    bool checkRightDoor();

    // The ring's angle in degrees, 0 to below 360, read from its rotation
    // as a turn clockwise on screen; -1 without the ring.
    float wheelAngle(int wheel);
    // A whole angle to its nearest multiple of 30, 0 to 330.
    static int snapAngle(int degrees);

    unsigned int stones;
    // Each ring's resting angle, a multiple of 30 from 0 to 330.
    int wheelAngles[kWheels];
    // The doors' combinations, ring by ring; -1 where none is given.
    int leftDoor[kWheels];
    int centerDoor[kWheels];
    int rightDoor[kWheels];
    bool dragging;
    // 0 to 2 a ring, 3 the hub, -1 none.
    int selectedWheel;

protected:
    void bindWidgets() override;
    void readValues() override;
    void drawPieces() override;
    void teardown() override;
    void resetState() override;
    void saveState(TiXmlElement& element) override;
    void loadState(const TiXmlElement& element) override;
    void decideEnd(VisitEnd& end) override;

private:
    bool checkDoor(const int combination[kWheels], const char* off, const char* on);
    void setWheelAngle(int wheel, int degrees);

    KaDrag m_drag;
};
