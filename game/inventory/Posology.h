#pragma once
// The dosage page of the in-game menu bar: the medicine combinations the
// player knows, one line each (the medicines' pictures joined by plus
// signs, an equals sign and the effect on health). It lists the kit's
// recipes marked for it and every combination the player has applied; held
// arrows scroll the list. The list lives as long as the page and goes into
// the saved game; a new game empties it, unless the game goes on from the
// prologue. Saved as
//   <Posology><Combination value="-2"><in name="aspirin"/>...</Combination>...
#include "base/ArrowScroll.h"
#include "base/GameContext.h"
#include "base/MenuPage.h"
#include "core/KaResourceHold.h"
#include "core/KaTimer.h"
#include "foundation/KaArray.h"
#include "Combination.h"

class KaScrollingLayout;
class PosologyLine;
class TiXmlElement;
class TiXmlNode;

class Posology : public MenuPage, private ArrowScroll
{
public:
    // A saved list is read up to this many combinations (logged beyond).
    static constexpr unsigned int maxSavedCombinations = 256;
    // The arrows move the list by this share of its range per tick, a tick
    // at least this many microseconds after the one before.
    static constexpr float scrollStep = 0.02f;
    static constexpr uint64_t scrollDelay = ArrowScroll::kStepDelay;

    explicit Posology(GameContext& context);
    ~Posology() override;

    // Builds the page, hidden, from "Posology/Posology.lua".
    void Load();
    // Lists the lines again, starts the arrows' timer and shows the page.
    void enter();
    // Nothing while hidden; else the lines go, the timer stops, the page
    // hides. The list stays.
    void leave();
    // Takes the GUI and the lines down; the list stays. Nothing while it is
    // not loaded.
    void unload();

    // Lists a copy of the combination first, flagged for the page, unless
    // one with the same names in the same order and the same value is
    // listed already (false then, nothing changes).
    bool addCombination(const Combination& combination, bool rebuild);
    // The kit's flagged recipes and the list, merged into the list again
    // (each new entry goes first, so the applied ones come out reversed,
    // before the recipes), then one line per combination.
    void rebuildLines();

    // Arrows: pressed starts their scrolling, clicked ends it.
    bool onUp();
    bool onDown();
    bool onUpReleased();
    bool onDownReleased();
    // The list moved: the arrows at its ends are disabled, the others up.
    bool onScrollChanged();
    bool onScrollTick();

    // Appends the element "Posology" with the list, in its order.
    void saveState(TiXmlNode* parent);
    // Replaces the list by the element's combinations, each listed.
    void loadState(const TiXmlElement* element);

    KaTimer scrollTimer;
    // Held arrows: scrolling from the next tick on.
    using ArrowScroll::scrollingDown;
    using ArrowScroll::scrollingUp;
    // Owned; the first hangs in "Cadre", each next one in the one before.
    KaArray<PosologyLine*> lines;
    // In display order.
    KaArray<Combination> combinations;
    // The pictures of the lines last taken down, for the next build; let
    // go at the next take-down and at the unload.
    KaResourceHold linePictures;
    // The page's voice lines, shown in its "text".
    PuzzleNotify notify;
    // The first-aid kit's recipes, which the menu bar hands over; none
    // without it.
    const KaArray<Combination>* kitRecipes;

private:
    Posology(const Posology&) = delete;
    Posology& operator=(const Posology&) = delete;

    KaScrollingLayout* scrollArea() const;
    void deleteLines();
    // The first line's height from the screen's definition, then "Cadre"
    // as high as the lines in "clipLayout" units.
    void sizeLines();

    // The scroll timer's ticks; the arrows' and the list's while loaded.
    KaConnections m_own;
    KaConnections m_arrows;
};
