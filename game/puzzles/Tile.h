#pragma once
// A tile of the circuit's second board: a code on each of its four edges,
// a mark per coded edge (lit when the edge matches what it faces) and a
// highlight while it is selected, all from its own GUI script
// "Puzzles/PuzzleCircuit/PuzzleCircuitTile.lua". It fills the slot that
// holds it and hears presses in an area twice its size, which it lets
// through to the widgets beneath.
#include "foundation/KaString.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"
#include "ui/KaSpriteLayout.h"

class Tile : public KaButtonLayout
{
public:
    static const char* const kScript;

    // codes: "%d:%d:%d:%d", up, right, down, left.
    Tile(int id, const KaString& imagePath, int stockIndex, const KaString& codes);
    // Safe at any time: the tile leaves its slot and unloads its GUI.
    ~Tile() override;

    // Codes that do not scan keep their values.
    void setEdgeCodes(const KaString& text);
    // "up", "right", "down" or "left"; 0 for anything else.
    int edgeCode(const KaString& side) const;
    // The side's mark shown as matched (on) or not; an edge coded other
    // than 1 or 2 shows none.
    void setEdgeLight(bool on, const KaString& side);
    void setSelected(bool b);

    KaString imagePath;
    KaLuaGUI gui;
    KaSpriteLayout imageSprite;
    KaLayout hitZone;
    int id;
    // Board row, or the stock index while col is -1.
    int row;
    int col;
    int left;
    int up;
    int right;
    int down;
    // The slot holding the tile; while it is dragged, the one it left.
    KaI3DObject2* restingLayout;
    bool selected;

private:
    KaLayout* m_tileLayout;
};
