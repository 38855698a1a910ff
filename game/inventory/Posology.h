#pragma once
// The dosage page of the in-game menu bar: the medicine combinations the
// player has found, one line each. Its list lives as long as the page and
// goes into the saved game; a new game empties it, unless the game goes on
// from the prologue. Saved as
//   <Posology><Combination value="-2"><in name="aspirin"/>...</Combination>...
//
// Here: the list, its saved form, the page's GUI and the menu pages'
// shared behaviour. The lines and the scrolling come with the page itself.
#include "base/GameContext.h"
#include "base/MenuPage.h"
#include "foundation/KaArray.h"
#include "Combination.h"

class TiXmlElement;
class TiXmlNode;

class Posology : public MenuPage
{
public:
    explicit Posology(GameContext& context);
    ~Posology() override;

    // Builds the page, hidden, from "Posology/Posology.lua".
    void Load();
    // Takes the GUI down; the list stays. Nothing while it is not loaded.
    void unload();
    // The arrows pressed: the tutorial event, then the scrolling.
    bool onUp();
    bool onDown();

    // Appends the element "Posology" with the list, in its order.
    void saveState(TiXmlNode* parent);
    // Replaces the list by the element's combinations, each listed.
    void loadState(const TiXmlElement* element);

    // The page's voice lines, shown in its "text".
    PuzzleNotify notify;
    // The found combinations, in display order.
    KaArray<Combination> combinations;

private:
    Posology(const Posology&) = delete;
    Posology& operator=(const Posology&) = delete;
};
