#pragma once
// The puzzles' time records and the skip button: one record per puzzle
// name (seconds played, starts, won, skipped), kept in the saved game and
// read by the story scripts, and the overlay that offers a way out of the
// puzzle being played. One instance, held by the game controller; only one
// puzzle runs at a time, so its one play clock measures the puzzle started
// last.
//
// The saved game keeps the records as
//   <PuzzleTimeHandler><Puzzle name played try skip win/>...</PuzzleTimeHandler>
// (flags as 1 and 0).
//
// The skip button slides in after the puzzle's delay, retracts to a tab
// 2 s later, slides out again when clicked, and a click while it is out
// asks in a pop-up; "yes" fires skipSignal, which the running puzzle
// answers. Its widgets come from "Puzzles/PuzzleTimeHandler/
// PuzzleTimeHandler.lua"; a missing one is logged and what it would do is
// skipped.
#include <cstdint>

#include "base/GameContext.h"
#include "core/KaTimer.h"
#include "foundation/KaArray.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

class TiXmlElement;
class TiXmlNode;

class PuzzleTimeHandler : public KaLayout
{
public:
    struct PuzzleTimeData
    {
        KaString name;
        // Seconds played.
        int32_t played = 0;
        // Starts; 1 when the record is made.
        int32_t tries = 0;
        bool won = false;
        bool skipped = false;
    };

    // The overlay's GUI script.
    static const char* const kScript;

    // The context gives the difficulty option: under it no skip button is
    // ever offered.
    explicit PuzzleTimeHandler(GameContext& context);
    ~PuzzleTimeHandler() override;

    // Begins a visit of the named puzzle: the overlay is loaded and shown,
    // the record counts one more try (made at the first), the clock runs
    // from now on top of previousSeconds, and the skip button is armed
    // after delay seconds unless the delay is 0 or below, the difficulty
    // option is set or arm is false.
    void start(const KaString& name, int previous, int delay, bool arm);
    // Ends the visit: the skip button's animations stop, the overlay hides,
    // both clocks stop and the GUI is unloaded. The records, the puzzle's
    // name and the skip state stay. The caller takes the handler out of
    // its own tree.
    void leave();
    // Seconds played by the puzzle of this visit, stored in the record of
    // that name when there is one. Counted in 64 bits, kept within the
    // record's range.
    int getTotalTime(const KaString& name);

    // The record of that puzzle (exact bytes), or null.
    PuzzleTimeData* findRecord(const KaString& name);
    // The record's tries; 0 without one.
    int tries(const KaString& name);
    // The puzzles won; with a limit other than -1 only those played in at
    // most limit seconds.
    int nbPuzzleWon(int limit) const;
    // How many won puzzles, shortest first, fit together in limit seconds;
    // below two won within the limit, that count.
    int nbPuzzleWonInTime(int limit) const;
    // False without a record; with limit -1 its won flag, else won within
    // limit seconds.
    bool isPuzzleWon(const KaString& name, int limit);
    void setWon(const KaString& name);
    void setSkipped(const KaString& name);

    // The puzzle is solved: no skip from now on. The alarm is cleared (the
    // clock runs on) and, on the overlay, "skip" is disabled.
    void disableSkip();
    // The delay counted again from now: the button hides and its state
    // machine starts over. Nothing while no puzzle runs, with a delay of 0
    // or under the difficulty option.
    void restartSkipDelay();

    // Appends the element "PuzzleTimeHandler" with every record.
    void save(TiXmlNode* parent);
    // Replaces the records by the element's "Puzzle" children; a missing
    // attribute leaves the field at a new record's value.
    void load(const TiXmlElement* element);

    // The skip button's callbacks; all return false.
    bool onTimer();
    bool onPopupTimer();
    bool onSkipButton();
    bool onSkipConfirmed();
    bool onSkipCancelled();
    bool onSkipDownFullFinished();
    bool onSkipDownFinished();
    bool onSkipUpFinished();

    // The play clock of the current puzzle, whose alarm shows the skip
    // button, and the one that retracts it.
    KaTimer skipTimer;
    KaTimer popupTimer;
    // 0: not shown yet; 1: shown retracted; 2: shown out.
    int skipState;
    // The player confirmed the skip.
    KaSignal0Param skipSignal;
    KaLuaGUI gui;
    // Seconds before the skip button shows; 0: never.
    int skipDelay;
    // Whole seconds of skipTimer at the last start.
    int64_t startSecond;
    // Seconds played in earlier visits of the current puzzle.
    int previousSeconds;
    // In the order of each puzzle's first start.
    KaArray<PuzzleTimeData> records;
    // The name given to the last start.
    KaString currentPuzzle;
    // Set from start to leave: a puzzle with time records runs.
    bool overlayShown;

private:
    PuzzleTimeHandler(const PuzzleTimeHandler&) = delete;
    PuzzleTimeHandler& operator=(const PuzzleTimeHandler&) = delete;

    // Whole seconds of the play clock.
    int64_t clockSeconds() const;
    // The skip button's delay may run: a delay above 0, outside the
    // difficulty option.
    bool skipOffered() const;
    // Plays the slide when the GUI has it.
    void play(const char* slide);
    bool anySlideRunning() const;

    GameContext& m_context;
};
