#pragma once
// The dosage page of the in-game menu bar: the medicine combinations the
// player has found, one line each. Its list lives as long as the page and
// goes into the saved game; a new game empties it, unless the game goes on
// from the prologue. Saved as
//   <Posology><Combination value="-2"><in name="aspirin"/>...</Combination>...
//
// Here: the list, its saved form and the page's GUI. The lines, the
// scrolling and the page family's texts come with the page itself.
#include "foundation/KaArray.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"
#include "Combination.h"

class TiXmlElement;
class TiXmlNode;

class Posology : public KaLayout
{
public:
    Posology();
    ~Posology() override;

    // Builds the page, hidden, from "Posology/Posology.lua".
    void Load();
    // Takes the GUI down; the list stays. Nothing while it is not loaded.
    void unload();

    // Appends the element "Posology" with the list, in its order.
    void saveState(TiXmlNode* parent);
    // Replaces the list by the element's combinations, each listed.
    void loadState(const TiXmlElement* element);

    KaLuaGUI gui;
    // The found combinations, in display order.
    KaArray<Combination> combinations;

private:
    Posology(const Posology&) = delete;
    Posology& operator=(const Posology&) = delete;
};
