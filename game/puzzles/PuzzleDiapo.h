#pragma once
// The slide viewer: a slide flipped vertically and horizontally into one of
// four orientations, 0 the right one. A red point marks a spot whose sprite
// and click zone follow the orientation; a click on it shows the slide
// zoomed in its orientation. The first zoom in orientation 0 speaks the
// victory lines: "victory", then "victoryVisited" or "victoryNotVisited" as
// the player has seen the digicode or not (the second one goes into the
// dialogs book once). The buttons come back as "victory" ends; the skip
// stays off for the visit. "quit" in orientation 0 wins, in any other
// leaves; zoomed or not.
//
// Its GUI script gives the root button "PuzzleDiapo", the buttons
// "boutonAvant", "boutonArriere", "boutonFlipVertical",
// "boutonFlipHorizontal", "redPoint", "zoomLayout", "quitZoom" and "quit",
// the sprites "redPoint0" … "redPoint3" and "zoom0" … "zoom3", the layouts
// "redPointHitZone0" … "redPointHitZone3", the text "text", and the values
// "skipDelay", "textFormat" (one "%s"), "consigne", "victory",
// "victoryVisited" and "victoryNotVisited" (text ids, the last three also
// voices). The orientation, the digicode and whether the lines are still to
// come last between visits and in the saved game:
//   <PuzzleDiapo playedTime="…" state="0-3" digicode="0|1" first="0|1"/>
#include "base/PuzzleNotify.h"
#include "puzzlekit/Puzzle.h"
#include "ui/KaButtonLayout.h"

struct PuzzleEntry;

class PuzzleDiapo : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    // The solved orientation, and the one a new game starts from.
    static const int kSolved = 0;
    static const int kStart = 2;

    PuzzleDiapo(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzleDiapo() override;

    // The orientation after a flip; any other value stays.
    static int flippedVertically(int orientation);
    static int flippedHorizontally(int orientation);

    // The red point's sprite and click zone of the orientation.
    void updateRedPoint();
    // One line on the voice queue: the script value name's text in
    // "textFormat", voiced by that id with withSound; an empty name pushes
    // an empty line. False when the queue already held that text.
    bool say(const KaString& name, bool withSound, bool pending, const KaString& finishedName);

    // The handlers; all return false.
    bool onForward();
    bool onBackward();
    bool onFlipVertical();
    bool onFlipHorizontal();
    bool onRedPoint();
    bool onZoomLayout();
    bool onNotifyFinished(KaString name);

    // The slide's orientation, 0 to 3.
    int state;
    // The player has seen the digicode (set by the warp script).
    bool digicode;
    // The victory lines are still to come.
    bool first;
    PuzzleNotify notify;

protected:
    void bindWidgets() override;
    void drawPieces() override;
    bool isSolved() const override;
    KaArray<KaString> pieceButtons() const override;
    bool holdsVictoryDelay() override;
    void decideEnd(VisitEnd& end) override;
    void teardown() override;
    void resetState() override;
    void saveState(TiXmlElement& element) override;
    void loadState(const TiXmlElement& element) override;

private:
    // The eight buttons the victory lines hold, in the given state.
    void setButtonsState(KaButtonLayout::State buttonState);

    // The lines' ends, while open.
    KaConnections m_visit;
};
