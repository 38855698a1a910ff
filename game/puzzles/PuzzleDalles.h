#pragma once
// The floor slabs: the player presses slabs in turn, each press showing
// that slab down and locking it. After six presses the sequence of their
// ids is told to the warp script as the grid it opens ("PuzzleDallesOpen"
// with "left", "right" or "center") and the slabs rise again. The first
// time in a visit that the hint sequence is pressed, two voiced hint lines
// are queued. No time record, skip, win or saved element: "quit" calls
// "PuzzleDallesExit" and closes. Once the script said a grid opened
// (PuzzleDallesOpened), the next start plays the grid closing.
//
// Its GUI script gives the button "PuzzleDalles", "quit", the slab buttons
// "dalle<id>" with their optional faces "dalle<id>Up" and "dalle<id>Down";
// its text values "leftVictoryHelp", "leftVictory0", "leftVictory1",
// "rightVictory" (ids joined by "-"), "help0", "help1" (text ids, also the
// voice files' stems), "soundGridOpen" and "soundGridClose".
#include "base/GameContext.h"
#include "foundation/KaArray.h"
#include "foundation/KaObject.h"
#include "foundation/KaString.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"
#include "ui/KaSpriteLayout.h"

class PuzzleDalles;

// The click of one slab button, with its id.
class PuzzleDallesTile : public KaObject
{
public:
    PuzzleDallesTile(PuzzleDalles& floor, const KaString& slabId);

    bool onClick();

    KaString id;

private:
    PuzzleDalles& m_floor;
};

struct PuzzleEntry;

class PuzzleDalles : public KaLayout
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    explicit PuzzleDalles(GameContext& context);
    ~PuzzleDalles() override;

    // Opens the floor; ignored, logged, while it is open.
    void enter();
    void pressSlab(KaString id);
    // True when an attempt of six was told to the script.
    bool checkSequence();
    // Every slab up and enabled; the attempt forgotten.
    void resetSlabs();
    // "quit": "PuzzleDallesExit", then the floor closes.
    bool onExit();
    // Closes without a script call and forgets the open grid: the game
    // controller's new game and its end.
    void stop();

    bool isRunning() const { return gui.loaded; }

    KaLuaGUI gui;
    KaArray<PuzzleDallesTile*> slabs;
    KaArray<KaString> pressedSlabs;
    bool helpGiven;
    bool gridOpened;

private:
    PuzzleDalles(const PuzzleDalles&) = delete;
    PuzzleDalles& operator=(const PuzzleDalles&) = delete;

    // The slab entries and their handlers let go; deleted after the click
    // that closes the floor.
    void releaseSlabs();
    void close();
    void playValue(const char* name);

    GameContext& m_context;
    bool m_clearedInGame;
    // "quit" and the slabs' clicks, while open.
    KaConnections m_visit;
    // Dark beyond the floor's box (darkenBeyondBox).
    KaSpriteLayout m_letterbox;
};
