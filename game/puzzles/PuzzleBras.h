#pragma once
// The painted arm. Once the shadow-theatre machine's dervish is repaired
// (setDerviche), the player mixes two primary colours on the brush, paints
// the sleeve and the wrist, leaves the hand bare, then traces the cut around
// the arm with the scalpel inside the band of a mask picture; closing the
// loop wins, and the warp script's "PuzzleBrasWin" hears how many traces
// failed. Without the dervish one spoken line explains and the screen
// closes by itself.
//
// Help lines go through the puzzle's own voice-line queue, their text in the
// GUI's "text"; the end of the puzzle follows the end of its closing line.
// "quit" stores the seconds and leaves without calling the script.
//
// Its GUI script gives the tools "pinceau", "scalpel", "chiffon" with their
// "<tool>On" / "<tool>Up" sprites, the pots "red", "yellow", "blue",
// "water", the zones "mancheButton", "mainButton", "poignetButton", six
// colour sprites per holder ("pinceauCouleur0" ... "poignetCouleur5"), the
// background "fond", the cut's area "masque", the pictures "fondInit",
// "fondWin", "brasCoupe", "quit" and "text"; its values "help1" to "help11"
// (text ids, also the voices' names), "helpTextFormat", "masque" and "point"
// (picture paths) and "skipDelay".
//
// Saved: the zone colours and the dervish flag; the brush, the tool and the
// stage are not (the stage follows from the zones).
#include <cstdint>

#include "base/PuzzleNotify.h"
#include "codec/KaImage.h"
#include "foundation/KaArray.h"
#include "foundation/KaVector.h"
#include "puzzlekit/Puzzle.h"
#include "ui/KaPressTracker.h"

class KaSpriteLayout;
struct PuzzleEntry;

class PuzzleBras : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    enum Tool
    {
        Pinceau = 0,
        Scalpel = 1,
        Chiffon = 2,
        // selectedTool with nothing in hand.
        NoTool = 3
    };
    static constexpr int kTools = 3;
    // Colour indices of the brush and the zones: the three primaries, then
    // yellow-blue, red-yellow and red-blue; kClean holds no paint.
    enum Colour
    {
        Red = 0,
        Yellow = 1,
        Blue = 2,
        YellowBlue = 3,
        RedYellow = 4,
        RedBlue = 5,
        kClean = 6
    };
    // The painted stage's targets; the puzzle holds them, not its script.
    static constexpr int kMancheTarget = RedYellow;
    static constexpr int kMainTarget = kClean;
    static constexpr int kPoignetTarget = Blue;
    // Dots at least this far apart (pixels), and the loop closes within it.
    static constexpr int kDotSpacing = 10;
    // The loop closes only on more dots than this.
    static constexpr unsigned int kMinDots = 25;

    PuzzleBras(GameContext& context, PuzzleTimeHandler& timeHandler);
    // Leaves the input manager's move signal and releases any dots (the
    // program may close with the puzzle open).
    ~PuzzleBras() override;

    // The dervish was repaired: the arm can be played.
    void setDerviche();

    // Takes the tool in hand, or puts it down when it is in hand already;
    // the tool sprites follow. Another index is logged and ignored.
    void selectTool(int tool);
    // The first tool in hand, NoTool when none.
    int selectedTool() const;
    // A pot on the brush: water cleans it, a clean brush takes the pot's
    // colour, two primaries mix; a mixed brush keeps its colour and the
    // help says why. The brush's sprite is redrawn.
    void addColor(int colour);
    // The zones' and the brush's sprites as their colours say.
    void showColors();
    // The zones hold their targets: the cut stage starts (mask loaded, zones
    // and pots disabled, "help2" standing). False otherwise.
    bool checkColors();
    // Pushes the help line of the value key: nothing while the GUI is down
    // or when its text id has no localised text (false). A voiced line
    // disables "quit" and the tools until it ends.
    bool setHelp(const KaString& key, bool voice, bool pending, bool stopAfter, const KaString& name);
    // A line without stop ended: "quit" and the tools back; in the cut
    // stage the zones and pots stay disabled.
    bool onNotifyFinished(KaString name);
    // A closing line ended: "victory" or "quit" arm the win one second on.
    bool onNotifyStopped(KaString name);
    // The loop is closed (or, on a tapping platform, the press on the
    // background): the cut arm shows, everything is disabled and "help9"
    // plays; its end wins.
    void onCutDone();
    // "quit": the seconds stored and the puzzle left, no script call.
    bool storeTimeAndLeave();

    // The buttons.
    bool onPinceau();
    bool onScalpel();
    bool onChiffon();
    bool onRed();
    bool onYellow();
    bool onBlue();
    bool onWater();
    bool onMancheButton();
    bool onMainButton();
    bool onPoignetButton();

    // The cut: a press on the background starts a loop inside the band (on
    // a tapping platform it cuts at once); moves drop a dot every
    // kDotSpacing pixels; leaving the band or releasing early fails.
    bool onFondPressed();
    bool onFondReleased();
    bool onMouseMove(unsigned int pointer);
    // Whether the window position lies on a pixel of the mask whose alpha
    // is not 0; a failed trace is counted when it does not while tracing. A
    // "masque" of no size, a position that is no finite number and a
    // position beyond the picture are outside.
    bool isInMask(const KaVector2s32& position);
    // Ends the loop and removes its dots.
    void clearPoints();

    KaVector2s32 lastPoint;
    bool pinceauSelected;
    bool scalpelSelected;
    bool chiffonSelected;
    int32_t pinceauCouleur;
    int32_t mancheCouleur;
    int32_t mainCouleur;
    int32_t poignetCouleur;
    // The cut stage.
    bool masqueActive;
    // The cut is complete.
    bool won;
    KaImage masqueImage;
    KaImage pointImage;
    bool tracing;
    // Failed traces in this visit.
    uint32_t mistakes;
    // The dots of the loop, oldest first; children of "masque".
    KaArray<KaSpriteLayout*> points;
    bool derviche;
    PuzzleNotify notify;
    // "help4" not yet heard since the last new game.
    bool dervicheIntro;

protected:
    void bindWidgets() override;
    void readValues() override;
    void drawPieces() override;
    void teardown() override;
    void resetState() override;
    void saveState(TiXmlElement& element) override;
    void loadState(const TiXmlElement& element) override;
    // The record is marked won only when the cut was done; the script hears
    // "PuzzleBrasWin" with the failed traces then, and nothing otherwise.
    void decideEnd(VisitEnd& end) override;

private:
    // One zone's click: paint, wipe, or nothing with the scalpel or no tool.
    void paintZone(int32_t& colour, const char* prefix);
    // The holder's six sprites hidden, then the one of its colour shown.
    void showHolder(const char* prefix, int32_t colour);
    void setButtonsState(const char* const* names, int count, int state);
    // The picture of the GUI value, through the path's normalisation; a
    // failed load leaves it empty (logged).
    void loadPicture(KaImage& image, const char* valueName);
    // Drops a dot centred on lastPoint.
    void dropPoint();

    // The cut's trace: the pointer's moves while open (the background's own
    // release ends a trace).
    KaDrag m_trace;
    // The lines' ends, while open.
    KaConnections m_visit;
};
