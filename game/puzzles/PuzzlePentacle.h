#pragma once
// The pentacle: five pieces (air, fire, earth, water, spirit) on the five
// points of a star, at most one per point. The player drags a piece along
// one of the two lines of the star that leave its point, at most half-way;
// released, it slides on by itself, slowing down, and settles on the other
// end when that point is free, or bounces back from the piece that holds
// it. Once every point holds the element of the script's solution, only
// "quit" and the top point stay usable and the bag is at hand: the object
// the script names, used on the top point, calls up the spirit, whose line
// plays; the puzzle is won 2 s after that line ends. The arrangement lasts
// between visits and in the saved game; a saved one that does not lay out
// the pieces of "init" starts again from "init".
//
// Its GUI script gives the root "PuzzlePentacle", the sprite "background"
// (the star, as large as the root) holding the buttons "holder0" to
// "holder4" (the points, "holder0" at the top), the sprite "esprit" and the
// button "quit"; its values "init" and "solution" (five element numbers,
// -1 for an empty point, joined by ":"), "air", "feu", "terre", "eau" and
// "esprit" (the pieces' pictures), "moveSound", "strikeSound" and
// "atPosSound", "victoryObject", the line ids "consigne", "victoryStep1",
// "victory" and "pointe0", and "skipDelay". The saved element is
//   <PuzzlePentacle playedTime="…" positions="e0:e1:e2:e3:e4"/>
#include "core/KaTimer.h"
#include "foundation/KaSignal.h"
#include "foundation/KaVector.h"
#include "puzzlekit/Puzzle.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaPressTracker.h"
#include "ui/KaSpriteLayout.h"

// One piece: its picture fills its point, and it answers the pointer in a
// zone twice its size. It tells the puzzle of its press and its click by
// its own signals, with the point it was made on.
class PentaclePiece : public KaButtonLayout
{
public:
    PentaclePiece(int id, const KaString& imagePath, int point, int element);
    ~PentaclePiece() override;

    // The point it was made on this visit: it names the piece.
    const int id;
    KaString imagePath;
    int element;
    // The point it belongs to now.
    int point;
    KaSpriteLayout sprite;
    KaLayout hitZone;

    KaSignal1Param<int> pressedSignal;
    KaSignal1Param<int> clickedSignal;

private:
    bool onDown();
    bool onClicked();
};

struct PuzzleEntry;

class PuzzlePentacle : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static const int kPoints = 5;
    static const int kElements = 5;
    // The first entry of an empty kept arrangement.
    static const int kNoRecord = -99;
    // The names of the elements' picture values, by element number.
    static const KaString elementNames[kElements];

    PuzzlePentacle(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzlePentacle() override;

    // The piece made on that point this visit, or none.
    PentaclePiece* findPiece(int id);
    // Pointer handlers; all return false.
    bool onPieceDown(int id);
    bool onPieceUp(int id);
    bool onMouseMove(unsigned int pointer);
    bool onButtonUp(unsigned int pointer);
    // The end of the selected piece's drag line nearest in direction to the
    // pointer; -1 when neither point of it is on screen.
    int chooseTarget(const KaVector3f32& start, const KaVector3f32& pointer);
    // One tick of the slide, every 10 ms.
    bool onUpdateTimer();
    // Every piece, point and "quit" up or disabled, and the bag with them.
    void setButtonsEnabled(bool enabled);
    // The arrangement is the solution's (the victory steps the first time).
    bool checkVictory();
    bool onHolder0();
    // A dialog line ended: the spirit's line arms the win.
    bool onLineFinished(const KaString& lineId);

    // Of the two points a piece on the point may go to (ascending), the one
    // whose direction from start is nearest the pointer's; the lower one on
    // a tie; -1 when neither is given (a null centre).
    static int pickTarget(int point, const KaVector3f32& start, const KaVector3f32& pointer,
                          const KaVector3f32* const centres[kPoints]);
    // The speed a release sets off with, and the speed after one tick.
    float releaseSpeed(float dragged) const;
    float decayedSpeed(float current) const;
    // Every entry an element or an empty point.
    static bool isArrangement(const int (&arrangement)[kPoints]);
    // The five entries joined by ":".
    static KaString arrangementText(const int (&arrangement)[kPoints]);

    bool voicePlaying;
    bool dragging;
    KaVector3f32 pieceCentre;
    KaVector3f32 lastMouse;
    float speed;
    PentaclePiece* selectedPiece;
    KaArray<PentaclePiece*> pieces;
    int positions[kPoints];
    int savedPositions[kPoints];
    int solution[kPoints];
    int targetPoint;
    bool victoryReached;
    // The right object was used: the spirit shows.
    bool spiritShown;
    // The spirit's line was launched (or, without a text, ended at once).
    bool victoryLineStarted;
    KaTimer moveTimer;
    const float minSpeed;
    const float maxSpeed;

protected:
    void bindWidgets() override;
    void readValues() override;
    void drawPieces() override;
    void startTimeRun() override;
    bool isSolved() const override;
    bool holdsVictoryDelay() override;
    void teardown() override;
    void resetState() override;
    void saveState(TiXmlElement& element) override;
    void loadState(const TiXmlElement& element) override;

private:
    // The root's size, and a point's centre in the drag frame of that
    // size; false when the GUI lacks the point.
    KaVector3f32 rootSize();
    bool pointCentre(int point, const KaVector3f32& frame, KaVector3f32& centre);
    // A window position in the drag frame of a reference of that size.
    KaVector3f32 pointerInFrame(const KaVector3f32& frame, const KaVector2s32& windowPosition);
    // The line of that value through the dialog presenter: true when it
    // will play (it has a text), and then a line is marked as playing.
    bool playLine(const char* valueName);
    void playSound(const char* valueName);
    // The spirit's line, or its end at once when it has no text.
    void startVictoryLine();
    void victoryLineEnded();
    void releasePieces();
    bool readArrangement(const char* valueName, int (&arrangement)[kPoints]);

    // The pieces' presses and clicks, while the pieces stand.
    KaConnections m_pieceClicks;
    // A piece's drag: the pointer's release and moves, while open.
    KaDrag m_drag;
    // The dialog's end, while open.
    KaConnections m_dialog;
};
