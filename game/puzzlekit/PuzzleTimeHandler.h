#pragma once
// The puzzles' time records and the skip button: one record per puzzle
// name (seconds played, starts, won, skipped), kept in the saved game and
// read by the story scripts, and the overlay that offers a way out of the
// puzzle being played. One instance, held by the game controller.
//
// The saved game keeps the records as
//   <PuzzleTimeHandler><Puzzle name played try skip win/>...</PuzzleTimeHandler>
// (flags as 1 and 0).
//
// Here: the records, their saved form, their counts and leaving a
// puzzle's visit.
// Starting a visit and the skip button come with the handler itself.
#include <cstdint>

#include "core/KaTimer.h"
#include "foundation/KaArray.h"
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

    PuzzleTimeHandler();
    ~PuzzleTimeHandler() override;

    // Ends the visit: the skip button's animations stop, the overlay hides,
    // both clocks stop and the GUI is unloaded. The records, the puzzle's
    // name and the skip state stay.
    void leave();

    // Appends the element "PuzzleTimeHandler" with every record.
    void save(TiXmlNode* parent);
    // Replaces the records by the element's "Puzzle" children; a missing
    // attribute leaves the field at a new record's value.
    void load(const TiXmlElement* element);
    // The record of that puzzle (exact bytes), or null.
    PuzzleTimeData* findRecord(const KaString& name);
    // The puzzles won; with a limit other than -1 only those played in at
    // most limit seconds.
    int nbPuzzleWon(int limit) const;
    // How many won puzzles, shortest first, fit together in limit seconds;
    // below two won within the limit, that count.
    int nbPuzzleWonInTime(int limit) const;

    // The play clock of the current puzzle, whose alarm shows the skip
    // button, and the one that retracts it.
    KaTimer skipTimer;
    KaTimer popupTimer;
    KaLuaGUI gui;
    // In the order of each puzzle's first start.
    KaArray<PuzzleTimeData> records;

private:
    PuzzleTimeHandler(const PuzzleTimeHandler&) = delete;
    PuzzleTimeHandler& operator=(const PuzzleTimeHandler&) = delete;
};
