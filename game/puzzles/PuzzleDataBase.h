#pragma once
// The database terminal: three scrolling lists (Selector) give up to three
// search criteria; "search" runs a search of 41 ticks of 200 ms (the
// progress marks fill, the "selected" marks blink) and the pop-up then
// shows the record that the GUI script lists for the criteria, or the
// no-answer (three criteria) or too-many-answers (one or two) message. The
// solution's record plays the victory line 0.5 s later; the line's end wins
// the time record once and runs "PuzzleDataBaseWin", and the screen stays up
// ("quit" or the skip leave it). Help lines come 20, 120 and 140 s after the
// start until the solution is found; the whole screen flickers slightly,
// but for the pop-up, which stays opaque.
// The bag's button is hidden while the terminal is up. No element in the
// saved game: the time record keeps the seconds, the tries and the win.
//
// Its GUI script gives the root button "PuzzleDataBase", the buttons
// "back", "search" and "quit", the sprite "pop-up" with the texts
// "pop-upTitle" and "pop-upText", the layouts "select0" to "select2" each
// holding a sprite "selected0" to "selected2", the sprites
// "searchInProgress0" to "searchInProgress3"; its values "skipDelay",
// "DataTextFormat" and "textFormat" (one "%s"), "initText" (every list's
// first entry: no criterion), "liste<k>_<j>" (the entries of list k, up to
// the first missing j), "result<criteria joined by _>" ("title id:text
// id"), "resultVictory", "noAnswer", "tooManyAnswers", "victory",
// "help20sec", "help120sec" and "help140sec" (line and text ids).
#include <cstdint>

#include "Selector.h"
#include "core/KaTimer.h"
#include "puzzlekit/Puzzle.h"

struct PuzzleEntry;

class PuzzleDataBase : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static const int kLists = 3;
    static const int kMarks = 4;
    // The tick that ends a search: the 41st.
    static const unsigned int kSearchTicks = 40;

    PuzzleDataBase(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzleDataBase() override;

    // Buttons.
    bool onBack();
    bool onSearch();
    // Fills the pop-up for the selections: true for the solution's record.
    bool onVictory();
    // A dialog line ended: the victory line's end wins, once.
    bool onWin(const KaString& lineId);
    // Alarms.
    bool playVictoryDialog();
    bool onHelpTimer();
    bool onSearchTick();
    bool onFlicker();

    KaTimer helpTimer;
    // Help lines started, 0 to 3.
    int helpStage;
    KaTimer searchTimer;
    // Ticks of the search that runs, 0 to 40.
    unsigned int searchTicks;
    KaTimer flickerTimer;
    // The way the screen's alpha moves, +1 or -1.
    int flickerStep;
    // The criteria of the last search, one per list.
    KaString selections[kLists];
    Selector selectors[kLists];

protected:
    void bindWidgets() override;
    void readValues() override;
    void startTimeRun() override;
    void teardown() override;
    void resetState() override;
    bool victoryDelayEnded() override;

private:
    // The three lists and "search" and "quit" up, or disabled.
    void enableSearch(bool enabled);
    void playLine(const KaString& valueName);
    // A text format read from the script; "%s" when the script has none.
    KaString format(const char* valueName);
    void setPopupText(const char* widget, const KaString& id);

    // The dialog's end, while open.
    KaConnections m_dialog;
};
