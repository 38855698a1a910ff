#pragma once
// The pistons and blood: three containers of blood, each shown by a piston
// that slides and a blood bar cropped from the left. Six buttons pour from
// one container into another the smaller of what the source holds and what
// the target can still take, 300 ms a unit. A marker shows each container
// at its solution level, with a ding. When, after a pour, every level is
// the solution, the two gears turn, the two plates move and the puzzle is
// won 2 s after the first plate has arrived; the skip stays usable until
// then. The panorama goes on being drawn behind it, its markers hidden.
// Every visit starts again from "init"; only the time record lasts.
//
// Its GUI script gives the root button "PuzzlePistonsSang", the buttons
// "button0Down", "button0Up", "button1Down", "button1Up", "button2Down",
// "button2Up" and "quit", the sprites "piston0" to "piston2", "blood0" to
// "blood2", "repere0" to "repere2", "engrenage0", "engrenage1", "plaque0"
// and "plaque1", the position animations "plaque0Up" and "plaque1Down",
// and the values "init", "solution", "capacities" ("%d-%d-%d"),
// "sonPiston", "sonEngrenage", "sonRepere" and "skipDelay".
#include <cstdint>

#include "foundation/KaQuaternion.h"
#include "foundation/KaVector.h"
#include "media/KaMusic.h"
#include "puzzlekit/Puzzle.h"
#include "scene/KaCurveAnim2.h"
#include "ui/KaSpriteLayout.h"

// A blood bar's left cropping as an animation target: the sprite's setter
// takes its fraction by value, the animations hand theirs by reference.
struct BloodCropping
{
    KaSpriteLayout* sprite = nullptr;
    void set(const float& fraction)
    {
        if (sprite)
            sprite->setLeftCropping(fraction);
    }
};

struct PuzzleEntry;

class PuzzlePistonsSang : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static const int kContainers = 3;

    PuzzlePistonsSang(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzlePistonsSang() override;

    // One pour from a container into another; nothing when the source is
    // empty, the target full or either has no capacity.
    void setPistons(int from, int into);
    // The six pour buttons: up where the pour is possible, else disabled.
    void updateButtons();
    // Every piston and blood bar at its level, at once.
    void placeLevels();
    // A marker for each container at its solution level, each with a ding.
    void updateMarkers();
    // The end of a pour: the victory when every level is the solution.
    void checkVictory();
    // The display value of a container: 1 - level / capacity; 1 for a
    // container without capacity.
    float displayValue(int container, uint32_t level) const;

    // The handlers; all return false.
    bool onPlateRaised();
    // A pour button (its row of the pours) pressed.
    bool onPour(int pour);

    KaCurveAnim2<BloodCropping, float> bloodAnimations[kContainers];
    KaCurveAnim2<KaSpriteLayout, KaVector3f32> pistonAnimations[kContainers];
    KaCurveAnim2<KaSpriteLayout, KaQuaternion> gearAnimations[2];
    uint32_t levels[kContainers];
    uint32_t solution[kContainers];
    uint32_t capacities[kContainers];
    KaMusic pourSound;
    KaMusic gearSound;
    // The bars the blood animations crop.
    BloodCropping bloodBars[kContainers];

protected:
    void bindWidgets() override;
    void readValues() override;
    void drawPieces() override;
    bool isSolved() const override;
    KaArray<KaString> pieceButtons() const override;
    bool holdsVictoryDelay() override;
    void teardown() override;

private:
    // The pistons' end: the pour is over once none of them runs.
    bool onPistonFinished(int container);
    bool pistonRunning(int container) const;
    void stopAnimations();

    // The pistons' moves' ends, while open.
    KaConnections m_pistonMoves;
};
