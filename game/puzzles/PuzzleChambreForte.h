#pragma once
// The strong room's lock: a ring of twelve tiles in twelve slots 30 degrees
// apart around a medal. Two centre buttons turn the whole ring one slot
// either way, four corner buttons each swap one pair of neighbouring slots;
// the ring is solved when every slot holds the tile the script's solution
// names for it, and won 4 s after the solving move. Nothing moves before
// the medal is in its socket: the player clicks the socket with the medal
// selected in the bag (which stays at hand), or the warp script places it.
// Until then a click on the board plays a spoken hint, its text in
// "helpText" while it speaks (its reading time when it cannot), and the
// skip button waits; it is armed from the moment the medal comes. The medal and the
// ring's order last between visits and in the saved game; a saved ring that
// does not hold the tiles of "init" starts again from "init".
//
// Its GUI script gives the root button "PuzzleChambreForte", the buttons
// "medal", "medalZoom", "leftCenterButton", "rightCenterButton",
// "upLeftButton", "upRightButton", "bottomLeftButton", "bottomRightButton"
// and "quit", the sprite "medalSprite", the slots "placeHolder0" …
// "placeHolder11", and the values "solution" and "init" (twelve tile names
// joined by "-"), one value per tile name (its picture), "medalObject",
// "help0" (the hint's text id and voice), "helpTextFormat" and
// "skipDelay". The saved element is
//   <PuzzleChambreForte playedTime="…" medal="0|1" tiles="n0-…-n11"/>
#include "core/KaTimer.h"
#include "puzzlekit/Puzzle.h"
#include "ui/KaSpriteLayout.h"

// One tile: its picture fills its slot, and it turns with it.
class ChambreForteTile : public KaSpriteLayout
{
public:
    ChambreForteTile(const KaString& name, const KaString& imagePath);
    ~ChambreForteTile() override;

    // Also the name of the script value that holds its picture.
    KaString tileName;
};

struct PuzzleEntry;

class PuzzleChambreForte : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static const int kSlots = 12;

    PuzzleChambreForte(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzleChambreForte() override;

    // The warp script's medal: from now on the skip can come and, while the
    // room is up, the moves are free.
    void addMedal();
    // Every tile the only child of its slot.
    void placeTiles();
    // The medal, its zoom and the move buttons as the medal allows.
    void updateMedal();
    // The pointer within the medal's circle: a press there through a
    // centre button turns nothing.
    bool isPointerOnMedal();
    // After a move: true when it started the victory.
    bool checkVictory();
    // The hint's text in "helpText", or nothing there.
    void showHint(bool shown);
    KaString hintText();

    // The handlers; all return false.
    bool onMedal();
    bool onMedalZoom();
    bool onLeftCenterButton();
    bool onRightCenterButton();
    bool onUpLeftButton();
    bool onUpRightButton();
    bool onBottomLeftButton();
    bool onBottomRightButton();
    bool onBackground();
    bool onSoundFinished(KaString path);
    // A hint that could not play has been up its reading time.
    bool onHintRead();

    // The ring's names joined by "-", slot 0 first.
    KaString tilesText() const;

    bool medalPlaced;
    bool helpPlaying;
    // Ends a hint that could not play (no sound device).
    KaTimer silentHintTimer;
    KaArray<KaString> solution;
    // Empty, or the twelve names now in the slots.
    KaArray<KaString> tileStates;
    // The widgets of this visit, in slot order.
    KaArray<ChambreForteTile*> tiles;

protected:
    void bindWidgets() override;
    void readValues() override;
    void drawPieces() override;
    bool isSolved() const override;
    KaArray<KaString> pieceButtons() const override;
    SkipOffer skipOffer() const override { return SkipOffer{true, medalPlaced}; }
    void teardown() override;
    void resetState() override;
    void saveState(TiXmlElement& element) override;
    void loadState(const TiXmlElement& element) override;

private:
    // The two slots' tiles and names change places.
    void swapSlots(int a, int b);
    // A move's end: the tiles shown again and the victory tested.
    bool moved();
    KaString hintPath();
    void releaseTiles();

    // This visit's script lacks a proper ring: no tiles, no moves.
    bool m_brokenRing;
    // The sounds' ends, while open.
    KaConnections m_sounds;
};
