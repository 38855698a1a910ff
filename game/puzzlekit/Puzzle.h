#pragma once
// The one base of every puzzle screen. A warp script opens the puzzle
// (enter); the player solves it, skips it through the time records'
// overlay, or leaves it with "quit"; each end stores the seconds played,
// marks the time record, takes the screen down and calls the warp script's
// function named after the puzzle with "Win", "Skip" or "Exit", in a
// coroutine of its own.
//
// The puzzle's name is its layout's name, its GUI script
// "Puzzles/<name>/<name>.lua", the root layout of that script, its time
// record and the stem of its script functions. A puzzle declares how it
// differs from the defaults in its Settings and brings its own steps:
// binding its widgets, reading its values, drawing, its victory rule, the
// buttons the victory disables and its own teardown.
//
// A saved puzzle keeps an element named like it in the saved game:
// "playedTime" first, then its own state (saveState, loadState); the game
// controller decides which puzzles are saved and when.
//
// A puzzle never attaches its own layout: the game controller keeps it
// under one of the in-game layouts, builds it before the time records and
// leaves every open puzzle when the game is left. Constructors and
// destructors do not touch the time records.
#include "base/GameContext.h"
#include "core/KaVariant.h"
#include "core/KaTimer.h"
#include "foundation/KaArray.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"
#include "ui/KaSpriteLayout.h"

class PuzzleTimeHandler;
class TiXmlElement;
class TiXmlNode;

class Puzzle : public KaLayout
{
public:
    // What a puzzle changes of the defaults.
    struct Settings
    {
        // The name every other name derives from.
        KaString name;
        // The layout's name; empty: the puzzle's name.
        KaString layoutName;
        // The root layout's name in the GUI script; empty: the puzzle's name.
        KaString rootName;
        // The GUI script's folder and stem; empty: the puzzle's name. A
        // puzzle in several variants keeps one script under every name.
        KaString scriptName;
        // Among the GUI's buttons, else by the generic lookup.
        bool rootIsButton = false;
        bool setsCursor = true;
        // The panorama's markers hidden while the puzzle is up; afterwards
        // they follow the markers option.
        bool hidesMarkers = false;
        // The in-game flag cleared while the puzzle is up (panorama neither
        // stepped nor drawn).
        bool clearsInGame = false;
        // Seconds between the solving move and the win.
        int victoryDelay = 2;
        // Played on the victory; the delay counts from its end. Empty: none.
        KaString victoryAnimation;
        // The skip button armed at each start.
        bool armSkip = true;
        // "quit" stores the time and leaves without calling the script.
        bool quitWithoutScript = false;
        // A tool laid over the panorama has no "quit" (the script or the
        // skip closes it) and cannot be won: no victory timer runs.
        bool hasQuit = true;
        bool runsVictoryTimer = true;
        // The victory tested as the puzzle opens; off: only the puzzle's own
        // moves test it.
        bool testsVictoryOnEnter = true;
        // The victory disables "quit" with the pieces; off: the player may
        // still leave during the delay, which then never wins.
        bool victoryDisablesQuit = true;
        // The victory disables the skip button with the puzzle's buttons;
        // off: a skip still ends the puzzle during its victory.
        bool victoryDisablesSkip = true;
    };

    // How a visit ends, proposed by the end that the player or the timer
    // chose and settled by the puzzle (decideEnd) while it is still up.
    struct VisitEnd
    {
        // "Win", "Skip", "Exit", or a way out of the puzzle's own: the
        // warp script's function is the puzzle's name and this.
        KaString outcome;
        // The seconds stored: the time record's total, unless the puzzle
        // sets its own (another clock ran).
        bool ownSeconds = false;
        int seconds = 0;
        // The time record marked won, or skipped.
        bool won = false;
        bool skipped = false;
        // The function called at all, and with the argument or without.
        bool callsScript = true;
        bool hasArgument = false;
        KaVariant argument;
    };
    // What the skip button is at a start: offered at all, and armed.
    struct SkipOffer
    {
        bool offered;
        bool armed;
    };

    Puzzle(GameContext& context, PuzzleTimeHandler& timeHandler, const Settings& settings);
    ~Puzzle() override;

    // Opens the puzzle; an enter while it is open is logged and ignored.
    // Without its root layout the GUI script is logged, the steps done are
    // undone and the puzzle stays closed.
    void enter();
    // Closes the puzzle; nothing while it is closed.
    void leave();
    // The GUI is loaded: the puzzle is on screen.
    bool isRunning() const { return gui.loaded; }
    // New game: no time played and the puzzle's own state cleared.
    void reset();

    // Appends the puzzle's element: "playedTime" ("%d"), then its state.
    void save(TiXmlNode* parent);
    // From the puzzle's element: playedTime is 0, then its "playedTime"
    // when present (one that is no count of seconds is logged and stays
    // 0); then the state, whose absent attributes leave it as it is.
    void load(const TiXmlElement* element);

    // The three ends; all return false.
    bool onWin();
    bool onSkip();
    bool onExit();
    // "quit" of the puzzles that call no script on it.
    bool onStoreAndLeave();
    // The victory animation ended: the delay starts.
    bool onVictoryAnimationFinished();

    // The warp script's function of that name, without arguments, in a
    // coroutine of its own; nothing while the game has no script state.
    void runPuzzleScript(const KaString& function);
    // The win of a puzzle that stays up after it (the player leaves by
    // "quit" or the skip): the first time only (no record, or one not yet
    // won), the seconds stored, the record marked won and the Win function
    // run. False, and nothing done, when closed or won before.
    bool winKeepingScreen();
    // The same with one argument.
    void runPuzzleScript(const KaString& function, const KaVariant& argument);
    // The line of that id in the dialog box with its voice (sayPuzzleLine).
    void sayLine(const KaString& id);
    // An end besides the three: the screen left with no seconds stored and
    // the record left unmarked, then the warp script's function of that
    // name; nothing while the puzzle is closed.
    void leaveAndCall(const KaString& function);

    const Settings& settings() const { return m_settings; }
    // Seconds played in the visits that ended.
    int playedTime;
    // Runs while the puzzle is open; its alarm ends the victory delay.
    KaTimer victoryTimer;
    KaLuaGUI gui;

protected:
    // Before any widget is bound: false refuses the visit (the puzzle logs
    // why), which is then undone as if the script had no root.
    virtual bool acceptsScript() { return true; }
    // The puzzle's own steps of enter, in this order: its widgets bound,
    // its values read, every piece drawn (no victory test: enter runs it
    // once everything is up).
    virtual void bindWidgets() {}
    virtual void readValues() {}
    virtual void drawPieces() {}
    // Every piece stands as the solution wants.
    virtual bool isSolved() const { return false; }
    // The buttons the victory disables besides "quit".
    virtual KaArray<KaString> pieceButtons() const { return KaArray<KaString>(); }
    // The first step of leave.
    virtual void teardown() {}
    // The puzzle's own new-game state.
    virtual void resetState() {}
    // The puzzle's own attributes of its saved element, after "playedTime".
    virtual void saveState(TiXmlElement&) {}
    virtual void loadState(const TiXmlElement&) {}
    // The victory delay ended: true wins now; a puzzle that shows more
    // first arms the next alarm itself and answers false.
    virtual bool victoryDelayEnded() { return true; }
    // The end of a visit as the puzzle settles it: another way out, a
    // "quit" that wins, a win that leaves the record unmarked, the seconds
    // of another clock, an argument for the script or no call at all.
    virtual void decideEnd(VisitEnd&) {}
    // The last step of enter: the time record's run with the skip button
    // and the overlay over the puzzle, the skip answered.
    virtual void startTimeRun();
    // The seconds played: the time record's total.
    int totalTime();
    // An end's step between leave and the script function, with the end
    // as settled.
    virtual void afterLeaving(const VisitEnd&) {}
    // "skipDelay": 5 when it is no text, else its leading number (0
    // without one).
    int skipDelay();
    // Asked after the puzzle's own steps of enter: not offered starts the
    // time records without a skip button, whatever "skipDelay" says; armed
    // is the settings' armSkip unless the puzzle decides per visit.
    virtual SkipOffer skipOffer() const { return SkipOffer{true, m_settings.armSkip}; }

    // The name every other name derives from, for a puzzle in several
    // variants that runs under the one it opens; not while it is open.
    void setPuzzleName(const KaString& name);

    // Ends a move: the victory steps when the pieces are solved.
    void testVictory();
    // The victory's own sequence, after its buttons and the skip are
    // disabled: true when the puzzle arms the delay itself later
    // (armVictoryDelay), false to arm it now.
    virtual bool holdsVictoryDelay() { return false; }
    // The win in the settings' delay from now; nothing while closed.
    void armVictoryDelay();

    GameContext& m_context;
    PuzzleTimeHandler& m_timeHandler;
    // onSkip on the time handler's skip, for the open visit.
    KaConnections m_skipConnection;

private:
    Puzzle(const Puzzle&) = delete;
    Puzzle& operator=(const Puzzle&) = delete;

    // The end settled by the puzzle, the played time stored, the record
    // marked, the screen left, then the script function.
    void finish(const char* outcome, bool won, bool skipped);
    // The in-game flag and the markers as they were before enter.
    void restoreView();

    Settings m_settings;
    bool m_clearedInGame;
    bool m_hidMarkers;
    // Dark beyond a letterboxed screen (darkenBeyondBox).
    KaSpriteLayout m_letterbox;
};
