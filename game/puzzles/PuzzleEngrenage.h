#pragma once
// The gear train: the player drags loose gears between fixed ones; the
// crank sets the two driving gears EngrenageFixe0 and EngrenageFixe1
// turning, and every gear whose centre lies in the meshing band of a driven
// one turns the other way. Driven the right way, EngrenageFixe2 lowers or
// raises the boat and EngrenageFixe3 turns it by a quarter; a train driven
// both ways stops. The lever swings EngrenageFixe4 (inside the layout
// "EngrenageLevier") and is thrown back by a gear in its path. The puzzle
// has no win: the warp script hears of every boat move through
// "PuzzleEngrenageBoatPosition" ("UP" or "DOWN") and
// "PuzzleEngrenageBoatAngle" (the new angle) and decides; the gate it
// opens shows in the puzzle's line as the line "gateText" of the GUI
// script, once the script's Boolean named by "gateGlobal" turns true.
//
// On the pointer platforms ("PC", "MacOSX", "iPad") the mobile gears are
// dragged; on any other the "iPhoneEngrenageMobile" buttons are gears too
// and nothing drags. The mobile gears' places, the boat and the lever stay
// between visits and in the saved game:
//   <PuzzleEngrenage playedTime="…" boatPosition="0|1" boatAngle="…" levier="0|1">
//     <Engrenage id="EngrenageMobile0" x="…" y="…"/> …
//   </PuzzleEngrenage>
// with x and y the gear's place in shares of the puzzle's layout.
#include "base/PuzzleNotify.h"
#include "foundation/KaVector.h"
#include "media/KaMusic.h"
#include "puzzlekit/Puzzle.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaPressTracker.h"

class PuzzleEngrenage;

// One gear. The button belongs to the puzzle's GUI; the record to the
// puzzle, which makes it at enter and deletes it at leave.
class Engrenage
{
public:
    Engrenage(const KaString& gearName, bool locked, bool isDriver, bool isDriven, bool isMobile);

    // The tick: 10 degrees along the direction while turning.
    void rotate();
    // One propagation step: a turning gear asked the other way raises the
    // conflict; an unlocked gear takes the direction.
    void setDirection(bool d);
    // The button's press and release, for the puzzle; both return false.
    bool onDown();
    bool onUp();

    KaString name;
    bool mobile;
    bool direction;
    bool lockedDirection;
    bool turning;
    bool driver;
    bool driven;
    // Degrees, 0 to 359.
    uint32_t angle;
    KaButtonLayout* button;
    // Where a mobile gear last overlapped none, in shares of its parent.
    KaVector3f32 lastValidPosition;
    // The flag a conflict raises (the puzzle's blocked); may be null.
    bool* conflict;
    // Hears the button's press and release; may be null.
    PuzzleEngrenage* puzzle;
};

// A mobile gear's place kept between visits, in shares of the layout.
struct EngrenageData
{
    KaString name;
    float x = 0.0f;
    float y = 0.0f;
};

struct PuzzleEntry;

class PuzzleEngrenage : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    // Between two ticks, in microseconds.
    static const int64_t kTick = 100000;

    PuzzleEngrenage(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzleEngrenage() override;

    // The first gear of that name, or null.
    Engrenage* findGear(const KaString& name);
    // Centres between 90 % and 100 % of the radii's sum apart (heights
    // only); a gear of the same name never meshes.
    static bool areMeshing(Engrenage& a, Engrenage& b);
    // Centres closer than 90 % of the radii's sum.
    static bool areOverlapping(Engrenage& a, Engrenage& b);
    // One pass of drive, direction and turning over the gears in list
    // order; blocked is the flag the gears raise.
    static void propagate(KaArray<Engrenage*>& list, const bool& blocked);
    // The centre of a gear in its layout's frame (a gear on the lever in
    // the lever's parent frame).
    static KaVector3f32 gearCentre(Engrenage& gear);

    bool onTick();
    bool onGearDown(const KaString& name);
    bool onGearUp(const KaString& name);
    bool onMouseMove(unsigned int pointer);
    void showHelp(const KaString& valueName, const KaString& name);

    bool onManivelle();
    bool onCrankFinished();
    bool onLevier();
    // The lever's press, and the press's end over it or dragged off it,
    // which throws it.
    bool onLeverDown();
    bool onLeverUp();
    bool onLeverLeftFinished();
    bool onLeverRightFinished();
    // The machine step: lever collision, propagation, boat.
    void update();
    bool onBoatUp();
    bool onBoatDown();
    bool onBoatRotation();

    bool dragging;
    Engrenage* heldGear;
    // Fixed gears, then mobile ones, in their numbers' order; owned.
    KaArray<Engrenage*> gears;
    KaArray<EngrenageData> storedPositions;
    KaTimer tickTimer;
    // True: the boat is up.
    bool boatPosition;
    // True: the lever on the left.
    bool levier;
    int boatAngle;
    PuzzleNotify notify;
    KaMusic gearSound;
    bool blocked;

protected:
    void bindWidgets() override;
    void readValues() override;
    void teardown() override;
    void resetState() override;
    void saveState(TiXmlElement& element) override;
    void loadState(const TiXmlElement& element) override;

private:
    void clearGears();
    // A record for the button, bound to its press and release when gears
    // drag here; null without the button.
    Engrenage* addGear(const KaString& name, bool fixedDriver, bool mobile, bool bound);
    bool isRunningAnimation(const char* name) const;
    void playAnimation(const char* name);
    void stopAnimation(const char* name);
    void stopAllGears();
    void enableGearButtons(bool enable);
    // "levier", the gear buttons, "quit" and "bounds".
    void enableControls(bool enable);
    void showLeverSprites();
    void resetDrive();
    // Everything still: the gears, the conflict, the crank and the sound.
    void stopMachine();
    void endBoatMove(bool up);
    // The boat's move told to the warp script; the gate it opens then
    // (the script's Boolean "gateGlobal" turned true) shows "gateText".
    void reportBoatMove(const char* function, const KaVariant& value);
    // A window position's place in shares of the root layout, within
    // "bounds".
    bool pointerPlace(const KaVector2s32& windowPosition, KaVector3f32& place);
    // The held gear's button stayed down under the pointer.
    bool stillHeld(Engrenage& gear);

    bool m_drags;
    // The lever pressed and not yet thrown.
    bool m_leverPressed;
    // The gear records' presses on their buttons, while the records live.
    KaConnections m_gearPresses;
    // The mobile gears' drag: the pointer's moves, while open where gears
    // drag.
    KaDrag m_drag;
    // The boat's rises and falls, while open.
    KaConnections m_visit;
};
