#pragma once
// A puzzle in which a picture or a document is examined with three tools: a
// magnifier, a scalpel and a cotton swab. At most one tool is in hand; a
// click on it takes it, a second click puts it down. While the magnifier is
// in hand its zoom windows follow the pointer and show the enlarged picture
// under it. Findings are marked with a sound and sparks; hint lines are
// spoken through the puzzle's own voice-line queue, whose text shows in the
// GUI's "text"; the puzzle is won one second after its closing line ends.
//
// Its GUI script gives the buttons "Loupe", "Scalpel", "Coton" with the
// sprites "<tool>On" / "<tool>Up" (in hand or not), "loupeFront" (the
// magnifier's frame: half its height lifts the examined point above the
// pointer), the text "text", and per magnifier view the layouts named in
// its MagnifierView; its text values "helpTextFormat" (one "%s": the
// localised line), "soundFound", "help0" (the opening line) and the other
// lines' text ids, which also name their voices under "Sounds/Dialogs/".
//
// The found ids are saved as "id:id:...:" ("Clues"); four-flag rows such
// as nails or tapes as "1:0:1:1:".
#include <cstdint>

#include "Puzzle.h"
#include "base/ParticleEffect.h"
#include "base/PuzzleNotify.h"
#include "foundation/KaVector.h"

class CluePuzzle : public Puzzle
{
public:
    enum Tool
    {
        Loupe = 0,
        Scalpel = 1,
        Coton = 2,
        // selectedTool with nothing in hand.
        NoTool = 3
    };
    static constexpr int kTools = 3;

    // One place the magnifier examines, by the names of its layouts.
    struct MagnifierView
    {
        // The enlarged clue zones: anchored against the offset.
        KaString buttons;
        // The enlarged picture's size.
        KaString fake;
        // The picture the pointer moves over.
        KaString resize;
        // The zoom window, a share of resize; shown with the magnifier.
        KaString zoom;
        // The enlarged picture inside the zoom window.
        KaString big;
    };

    CluePuzzle(GameContext& context, PuzzleTimeHandler& timeHandler, const Settings& settings,
                     const KaArray<MagnifierView>& views);
    // Leaves the input manager's move signal (the program may close with
    // the puzzle open).
    ~CluePuzzle() override;

    // Takes the tool in hand, or puts it down when it is in hand already;
    // the tool sprites and the zoom windows follow. Another index is
    // logged and ignored.
    void selectTool(int tool);
    // The first tool in hand, NoTool when none.
    int selectedTool() const;

    // The tool buttons: selectTool, then toolClicked.
    bool onLoupeClicked();
    bool onScalpelClicked();
    bool onCotonClicked();
    // Every pointer move while open: the magnifier follows pointer 0 in
    // each view (a zero-sized layout leaves out the step that divides by
    // it; a zero-wide fake parks the enlarged picture at (-0.5, -0.5)).
    bool onMouseMove(unsigned int pointer);
    // The closing line "victory" ended: the seconds stored and the win
    // armed one second later.
    bool onVictoryLineFinished(KaString name);
    // "quit": the seconds stored and the puzzle left, no script call.
    bool storeTimeAndLeave();

    // The hint line of a text value: "helpTextFormat" filled with the
    // localised text of the value's id (empty, logged once, without one).
    KaString hintText(const KaString& valueName);
    // Queues that line; voiced: the value's id names its voice, else the
    // queue's silence plays.
    void pushHint(const KaString& valueName, bool voiced, bool pending, bool stopAfter, const KaString& name);
    // "soundFound" and the sparks "found" at pointer 0, lifted by the
    // magnifier's offset while it is in hand.
    void onClueFound();
    // The end of a solved puzzle: "quit", the tool in hand, the
    // pieceButtons and the skip button disabled, then the value's line
    // voiced as the closing line "victory".
    void closeWithLine(const KaString& valueName);

    // Appended when not listed yet.
    void addFoundId(const KaString& id);
    // Moved to the end (appended when not listed).
    void moveFoundIdToEnd(const KaString& id);
    bool isFound(const KaString& id) const;
    // Each found id followed by ":".
    KaString foundIdsText() const;
    // Each non-empty part of "id:id:..." moved to the end; new ids beyond
    // kMaxFoundIds are left out (logged).
    void readFoundIds(const KaString& text);
    static constexpr unsigned int kMaxFoundIds = 256;
    // count flags as "1:" (set) or "0:".
    static KaString flagsText(const bool* flags, int count);
    // The first count parts of "1:0:..." that read 1 set their flag; the
    // others leave it; a part that is no whole number is logged.
    static void readFlags(const KaString& text, bool* flags, int count, const char* who);

    // The examined point: the pointer minus this, in window pixels.
    KaVector2s32 magnifierOffset;
    bool toolSelected[kTools];
    // The ids found, each once, oldest first; kept between visits.
    KaArray<KaString> foundIds;
    PuzzleNotify notify;
    ParticleEffect particles;

protected:
    // The puzzle's own bindings, then the tools, the move signal, the
    // queue on "text" and the opening line "help0" (pending, silent).
    void bindWidgets() final;
    // The move signal and the closing-line listener left, the queue
    // cleared and its text layout forgotten, then ownTeardown.
    void teardown() final;

    virtual void bindOwnWidgets() {}
    virtual void ownTeardown() {}
    // After a tool button's selectTool.
    virtual void toolClicked(int) {}
    // After each magnifier step, with the examined point (pointer 0 minus
    // magnifierOffset, window pixels).
    virtual void afterMagnifierMove(int, int) {}

    const KaArray<MagnifierView> m_views;
    // The move signal and the closing-line listener, for the open visit.
    KaConnections m_visit;
};
