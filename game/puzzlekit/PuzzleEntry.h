#pragma once
// One puzzle as the game controller knows it, written in the puzzle's own
// source beside its code: the in-game layout it lies in, what the saved
// game keeps of it, what it keeps from the player while it is up, how it
// is built and closed, and the script function that starts it. The game's
// catalogue lists the entries in the saved game's order; the controller's
// table builds one screen per entry and walks them.
//
// An entry is written as a chain whose links name its fields:
//
//   const PuzzleEntry PuzzleTurner::entry = PuzzleEntryOf<PuzzleTurner>::kit()
//                                               .in("puzzleLayout")
//                                               .holding(PuzzleEntry::HoldsScreen)
//                                               .keptWhenTried("PuzzleTurner")
//                                               .startedBy(75, "PuzzleTurnerStart", PuzzleEntry::Covering);
//
// Every link is constexpr, so an entry is ready before any code runs.
#include "foundation/KaString.h"
#include "ui/KaLayout.h"

class GameContext;
class Puzzle;
class PuzzleTimeHandler;
class TiXmlElement;
class TiXmlNode;
struct PuzzleEntry;

// What an entry builds its screen with. The time records need not be
// built yet; the screens of the entries before it are.
class PuzzleBuilder
{
public:
    PuzzleBuilder(GameContext& gameContext, PuzzleTimeHandler& records) : context(gameContext), timeHandler(records)
    {
    }

    // The screen an earlier entry built; null for none.
    virtual KaLayout* built(const PuzzleEntry& entry) const = 0;

    GameContext& context;
    PuzzleTimeHandler& timeHandler;

protected:
    ~PuzzleBuilder() = default;
};

struct PuzzleEntry
{
    // A layout of the in-game screen, by name; the puzzle lies on top of
    // its children, or just under the child named below.
    struct Place
    {
        const char* parent = nullptr;
        const char* below = nullptr;
    };
    // What the saved game keeps: nothing; the puzzle's element when its
    // time record has a try; or an element of its own, always, read back
    // whether or not any record exists.
    enum Keeps
    {
        KeepsNothing,
        KeepsWhenTried,
        KeepsAlways
    };
    // What a running puzzle keeps from the player: nothing, the bag's key
    // only, or the screen (the bag's key and Escape). A puzzle played with
    // the bag at hand keeps nothing even under the time records' overlay,
    // which otherwise holds both keys.
    enum Holds
    {
        HoldsNothing,
        HoldsBagKey,
        HoldsScreen,
        HoldsNothingOverItsOverlay
    };
    // How its script function opens it: enter alone, or enter and, once it
    // is up, the panorama frozen under it (the in-game flag cleared).
    enum Start
    {
        NoStart,
        Plain,
        Covering
    };

    Place place;
    Keeps keeps = KeepsNothing;
    // The saved element's names, which are also its time records' names.
    // A puzzle in two variants has two: a save writes one element, named
    // after the first whose record has a try; a load reads each present
    // whose record has a try, in this order.
    const char* elements[2] = {nullptr, nullptr};
    Holds holds = HoldsNothing;

    // Built once, with the game's controller.
    KaLayout* (*build)(const PuzzleBuilder& builder) = nullptr;
    // A puzzle of the kit (time records, reset for each game); null for a
    // tool.
    Puzzle* (*puzzle)(KaLayout& screen) = nullptr;
    // Closes the puzzle when it is up; null for a screen whose GUI lives as
    // long as the in-game screen.
    void (*close)(KaLayout& screen) = nullptr;
    bool (*isRunning)(const KaLayout& screen) = nullptr;
    // The GUI of such a screen: loaded before it is laid in, unloaded
    // before it leaves (instead of being closed).
    void (*loadGui)(KaLayout& screen) = nullptr;
    void (*unloadGui)(KaLayout& screen) = nullptr;
    // A tool's start of each game, after it is closed. Null for none.
    void (*newGame)(KaLayout& screen) = nullptr;
    // The saved element, written and read back.
    void (*save)(KaLayout& screen, TiXmlNode* parent) = nullptr;
    void (*load)(KaLayout& screen, const TiXmlElement* element) = nullptr;
    // Of a puzzle in two variants, before a save: the element it is about
    // to write is named after that record. Null for one name.
    void (*nameElement)(KaLayout& screen, const char* recordName) = nullptr;

    // The script function that opens it: its row in the script interface,
    // its name and how it opens; NoStart when its start takes arguments of
    // its own (written by hand) or it has none.
    int startPosition = 0;
    const char* startName = nullptr;
    Start start = NoStart;
    void (*enter)(KaLayout& screen) = nullptr;
    // A tool that clears the in-game flag itself while it runs: the
    // panorama stays frozen under it, as under a covering puzzle.
    bool freezesPanorama = false;
};

// The chain that writes the entry of a screen of the class P.
template <class P>
class PuzzleEntryOf
{
public:
    // ------------------------------------------------------------ kinds
    // A puzzle of the kit, built with the time records: it closes with
    // leave and starts each game from reset.
    static constexpr PuzzleEntryOf kit() { return kitBuiltBy(&buildKit); }
    // The same, built with the screen of an earlier entry it works with.
    template <class Linked>
    static constexpr PuzzleEntryOf kitLinkedTo()
    {
        return kitBuiltBy(&buildLinked<Linked>);
    }
    // A tool over the panorama: built with the game alone, closed with its
    // own operation, never reset.
    template <void (P::*closeOperation)()>
    static constexpr PuzzleEntryOf tool()
    {
        PuzzleEntryOf c{};
        c.m_entry.build = &buildTool;
        c.m_entry.close = &closeWith<closeOperation>;
        c.m_entry.isRunning = &isRunning;
        return c;
    }
    // A screen whose GUI lives as long as the in-game screen: never
    // closed, never reset.
    static constexpr PuzzleEntryOf longLivedGui()
    {
        PuzzleEntryOf c{};
        c.m_entry.build = &buildTool;
        c.m_entry.isRunning = &isRunning;
        c.m_entry.loadGui = &loadGui;
        c.m_entry.unloadGui = &unloadGui;
        return c;
    }

    // ------------------------------------------------------------ links
    constexpr PuzzleEntryOf in(const char* parent, const char* below = nullptr) const
    {
        PuzzleEntryOf c = *this;
        c.m_entry.place.parent = parent;
        c.m_entry.place.below = below;
        return c;
    }
    constexpr PuzzleEntryOf holding(PuzzleEntry::Holds what) const
    {
        PuzzleEntryOf c = *this;
        c.m_entry.holds = what;
        return c;
    }
    // The element of a puzzle of the kit, under one name or two.
    constexpr PuzzleEntryOf keptWhenTried(const char* element, const char* other = nullptr) const
    {
        PuzzleEntryOf c = withElement(element, &save, &load);
        c.m_entry.keeps = PuzzleEntry::KeepsWhenTried;
        c.m_entry.elements[1] = other;
        return c;
    }
    // An element of its own, always saved.
    constexpr PuzzleEntryOf keptAlways(const char* element) const
    {
        PuzzleEntryOf c = withElement(element, &save, &load);
        c.m_entry.keeps = PuzzleEntry::KeepsAlways;
        return c;
    }
    template <void (P::*nameOperation)(const KaString&)>
    constexpr PuzzleEntryOf namingElementWith() const
    {
        PuzzleEntryOf c = *this;
        c.m_entry.nameElement = &nameWith<nameOperation>;
        return c;
    }
    constexpr PuzzleEntryOf freezingThePanorama() const
    {
        PuzzleEntryOf c = *this;
        c.m_entry.freezesPanorama = true;
        return c;
    }
    constexpr PuzzleEntryOf startingEachGame() const
    {
        PuzzleEntryOf c = *this;
        c.m_entry.newGame = &newGame;
        return c;
    }
    constexpr PuzzleEntryOf startedBy(int position, const char* name, PuzzleEntry::Start how) const
    {
        PuzzleEntryOf c = *this;
        c.m_entry.startPosition = position;
        c.m_entry.startName = name;
        c.m_entry.start = how;
        c.m_entry.enter = &enter;
        return c;
    }

    constexpr operator PuzzleEntry() const { return m_entry; }

private:
    static constexpr PuzzleEntryOf kitBuiltBy(KaLayout* (*build)(const PuzzleBuilder&))
    {
        PuzzleEntryOf c{};
        c.m_entry.build = build;
        c.m_entry.puzzle = &puzzle;
        c.m_entry.close = &leave;
        c.m_entry.isRunning = &isRunning;
        return c;
    }
    constexpr PuzzleEntryOf withElement(const char* element, void (*saveElement)(KaLayout&, TiXmlNode*),
                                        void (*loadElement)(KaLayout&, const TiXmlElement*)) const
    {
        PuzzleEntryOf c = *this;
        c.m_entry.elements[0] = element;
        c.m_entry.save = saveElement;
        c.m_entry.load = loadElement;
        return c;
    }

    static P& of(KaLayout& screen) { return static_cast<P&>(screen); }
    static const P& of(const KaLayout& screen) { return static_cast<const P&>(screen); }
    static KaLayout* buildKit(const PuzzleBuilder& b) { return new P(b.context, b.timeHandler); }
    template <class Linked>
    static KaLayout* buildLinked(const PuzzleBuilder& b)
    {
        return new P(b.context, b.timeHandler, static_cast<Linked&>(*b.built(Linked::entry)));
    }
    static KaLayout* buildTool(const PuzzleBuilder& b) { return new P(b.context); }
    static Puzzle* puzzle(KaLayout& screen) { return &of(screen); }
    static void leave(KaLayout& screen) { of(screen).leave(); }
    template <void (P::*closeOperation)()>
    static void closeWith(KaLayout& screen)
    {
        (of(screen).*closeOperation)();
    }
    static bool isRunning(const KaLayout& screen) { return of(screen).isRunning(); }
    static void loadGui(KaLayout& screen) { of(screen).loadGui(); }
    static void unloadGui(KaLayout& screen) { of(screen).unloadGui(); }
    static void newGame(KaLayout& screen) { of(screen).newGame(); }
    static void save(KaLayout& screen, TiXmlNode* parent) { of(screen).save(parent); }
    static void load(KaLayout& screen, const TiXmlElement* element) { of(screen).load(element); }
    template <void (P::*nameOperation)(const KaString&)>
    static void nameWith(KaLayout& screen, const char* recordName)
    {
        (of(screen).*nameOperation)(recordName);
    }
    static void enter(KaLayout& screen) { of(screen).enter(); }

    PuzzleEntry m_entry;
};
