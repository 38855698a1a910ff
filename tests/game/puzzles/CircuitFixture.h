#pragma once
// The circuit on a window of its own (320 x 240), with the board's and the
// tile's GUI scripts the tests write; the screen's start lays the boards
// from the script's values, on these places, corners from the window's
// top-left:
// - piece (r, c): 20 x 20 at (10 + 22 c, 10 + 22 r);
// - middle diode i: 12 x 12 at (110, 14 + 22 i), "On" yellow, "Off" blue;
// - right diode: 12 x 12 at (300, 10);
// - board slot (r, c): 30 x 30 at (140 + 32 c, 10 + 32 r);
// - stock slot (r, c): 30 x 30 at (220 + 32 c, 10 + 32 r);
// - "quit", "leftArrow", "rightArrow": 20 x 20 along y 200.
// A tile's edge marks lie inside its edges, a fifth of its size deep, in
// the middle third: "on" green, "off" red; the tile's picture is grey.
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <lua.hpp>

#include "KaTestFiles.h"
#include "PuzzleGlFixture.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "puzzles/PuzzleCircuit.h"

namespace katest {

const KaColor kDiodeOn(230, 230, 0, 255);
const KaColor kDiodeOff(0, 0, 160, 255);
const KaColor kMarkOn(0, 200, 0, 255);
const KaColor kMarkOff(200, 0, 0, 255);
const KaColor kTileGrey(100, 100, 100, 255);

inline Bytes flatPng(const KaColor& c)
{
    PngLayout layout{4, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, false};
    Bytes rows;
    for (int i = 0; i < 16; ++i) {
        rows.push_back(c.r);
        rows.push_back(c.g);
        rows.push_back(c.b);
        rows.push_back(c.a);
    }
    return makePng(layout, rows);
}

// A board: five rows of four "type:rotation" entries joined by "-", as the
// script's values "row0" … "row4" give them; a shorter row leaves the
// positions at its end empty.
typedef std::vector<std::string> Board;

inline Board straightBoard()
{
    return Board(5, "1:0-1:0-1:0-1:0");
}

struct CircuitScript
{
    Board board = straightBoard();
    // Four edge codes per tile, up, right, down, left.
    std::vector<std::string> tiles;
    std::string left = "1:2:0:1:2";
    std::string right = "2:1:1:0:2";
    // Board slots the script leaves out, as "r,c".
    std::vector<std::string> missingSlots;
};

struct TileScript
{
    // Marks the script leaves out, and whether it has "selected".
    std::vector<std::string> missing;
    bool selected = true;
};

inline std::string circuitScript(const CircuitScript& s)
{
    std::string script = "soundClick = 'C/click.ogg'\nskipDelay = '5'\n"
                         "TileLeftDiods = '" + s.left + "'\nTileRightDiods = '" + s.right + "'\n";
    for (int t = 0; t < 3; ++t)
        script += "Piece" + std::to_string(t) + " = 'C/piece.png'\n";
    for (size_t r = 0; r < s.board.size(); ++r)
        script += "row" + std::to_string(r) + " = '" + s.board[r] + "'\n";
    for (size_t k = 0; k < s.tiles.size(); ++k)
        script += "Tile" + std::to_string(k) + " = 'C/tile.png'\nTile" + std::to_string(k) + "Diods = '" +
                  s.tiles[k] + "'\n";
    script += "local missing = {";
    for (const std::string& m : s.missingSlots)
        script += "['" + m + "'] = true, ";
    script += "}\n"
              "local function at(x, y, w, h, t)\n"
              "  t.size = {w, h}; t.anchor = {0, 0}; t.positionType = Percent; t.position = {x / 320, y / 240}\n"
              "  return t\n"
              "end\n"
              "local items = {name = 'PuzzleCircuit', sizeType = Percent, size = {1, 1},\n"
              "  KaButtonLayout(at(10, 200, 20, 20, {name = 'quit'})),\n"
              "  KaButtonLayout(at(40, 200, 20, 20, {name = 'leftArrow'})),\n"
              "  KaButtonLayout(at(70, 200, 20, 20, {name = 'rightArrow'})),\n"
              "  KaSpriteLayout(at(300, 10, 12, 12, {name = 'rightDiodOn', image = 'C/on.png', visible = false})),\n"
              "  KaSpriteLayout(at(300, 10, 12, 12, {name = 'rightDiodOff', image = 'C/off.png'}))}\n"
              "for r = 0, 4 do\n"
              "  for c = 0, 3 do\n"
              "    items[#items + 1] = KaLayout(at(10 + 22 * c, 10 + 22 * r, 20, 20,\n"
              "      {name = 'pieceRow' .. r .. 'Col' .. c}))\n"
              "  end\n"
              "  for _, s in ipairs({'On', 'Off'}) do\n"
              "    items[#items + 1] = KaSpriteLayout(at(110, 14 + 22 * r, 12, 12,\n"
              "      {name = 'middleDiod' .. r .. s, image = 'C/' .. string.lower(s) .. '.png'}))\n"
              "  end\n"
              "  for c = 0, 1 do\n"
              "    if not missing[r .. ',' .. c] then\n"
              "      items[#items + 1] = KaLayout(at(140 + 32 * c, 10 + 32 * r, 30, 30,\n"
              "        {name = 'tileRow' .. r .. 'Col' .. c}))\n"
              "    end\n"
              "  end\n"
              "  local stock = at(220, 10 + 32 * r, 62, 30, {name = 'cartouchePos' .. r})\n"
              "  for c = 0, 1 do\n"
              "    stock[#stock + 1] = KaLayout{name = 'cartouchePos' .. r .. 'child' .. c, size = {30, 30},\n"
              "      anchor = {0, 0}, positionType = Percent, position = {c * 32 / 62, 0}}\n"
              "  end\n"
              "  items[#items + 1] = KaLayout(stock)\n"
              "end\n"
              "KaButtonLayout(items)\n";
    return script;
}

inline std::string tileScript(const TileScript& s)
{
    std::string script = "local missing = {";
    for (const std::string& m : s.missing)
        script += "['" + m + "'] = true, ";
    script += "}\n"
              "local places = {up = {0.35, 0, 0.3, 0.2}, right = {0.8, 0.35, 0.2, 0.3},\n"
              "  down = {0.35, 0.8, 0.3, 0.2}, left = {0, 0.35, 0.2, 0.3}}\n"
              "local items = {name = 'tile', sizeType = Percent, size = {1, 1}}\n";
    if (s.selected)
        script += "items[#items + 1] = KaSpriteLayout{name = 'selected', image = 'C/on.png', sizeType = Percent,\n"
                  "  size = {1, 1}, visible = false}\n";
    script += "for _, side in ipairs({'up', 'right', 'down', 'left'}) do\n"
              "  local p = places[side]\n"
              "  for n = 1, 2 do\n"
              "    for _, state in ipairs({'on', 'off'}) do\n"
              "      local name = side .. n .. state\n"
              "      if not missing[name] then\n"
              "        items[#items + 1] = KaSpriteLayout{name = name, image = 'C/mark' .. state .. '.png',\n"
              "          sizeType = Percent, size = {p[3], p[4]}, anchor = {0, 0}, positionType = Percent,\n"
              "          position = {p[1], p[2]}}\n"
              "      end\n"
              "    end\n"
              "  end\n"
              "end\n"
              "KaLayout(items)\n";
    return script;
}

// The tiles of a solved board: tile r on (r, 0), tile 5 + r on (r, 1);
// the row's middle codes {1, 0, 2, 1, 2} (row 1 two blank edges), the
// columns' vertical codes chained.
inline std::vector<std::string> solvedTiles()
{
    const int left[5] = {1, 2, 0, 1, 2};
    const int right[5] = {2, 1, 1, 0, 2};
    const int middle[5] = {1, 0, 2, 1, 2};
    const int down0[6] = {1, 2, 1, 0, 2, 1};
    const int down1[6] = {2, 0, 1, 2, 1, 2};
    std::vector<std::string> tiles(10);
    for (int r = 0; r < 5; ++r) {
        tiles[r] = std::to_string(down0[r]) + ":" + std::to_string(middle[r]) + ":" + std::to_string(down0[r + 1]) +
                   ":" + std::to_string(left[r]);
        tiles[5 + r] = std::to_string(down1[r]) + ":" + std::to_string(right[r]) + ":" +
                       std::to_string(down1[r + 1]) + ":" + std::to_string(middle[r]);
    }
    return tiles;
}

const char* const kCircuitOutcomes =
    "for _, o in ipairs({'Win', 'Skip', 'Exit'}) do\n"
    "  _G['PuzzleCircuit' .. o] = function() calls = calls .. 'PuzzleCircuit' .. o .. ';' end\n"
    "end\n";

class CircuitFixture : public PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        if (HasFatalFailure())
            return;
        writeFile(work + "C/piece.png", flatPng(KaColor(150, 150, 150, 255)));
        writeFile(work + "C/tile.png", flatPng(kTileGrey));
        writeFile(work + "C/on.png", flatPng(kDiodeOn));
        writeFile(work + "C/off.png", flatPng(kDiodeOff));
        writeFile(work + "C/markon.png", flatPng(kMarkOn));
        writeFile(work + "C/markoff.png", flatPng(kMarkOff));
        CircuitScript s;
        s.tiles = solvedTiles();
        writeCircuit(s);
        writeTile(TileScript());
        circuit.reset(new PuzzleCircuit(context, timeHandler));
        puzzleLayout.addChild(circuit.get());
        startScript();
        ASSERT_EQ(luaL_dostring(lua.luaState(), kCircuitOutcomes), 0);
    }
    void TearDown() override
    {
        if (circuit) {
            quietly([&] { circuit->leave(); });
            KaObject::deletePendingObjects();
            puzzleLayout.removeChild(circuit.get());
        }
        circuit.reset();
        PuzzleGlFixture::TearDown();
    }

    void writeCircuit(const CircuitScript& s)
    {
        script = s;
        writeFile(work + "Puzzles/PuzzleCircuit/PuzzleCircuit.lua", circuitScript(s));
    }
    void writeTile(const TileScript& s)
    {
        writeFile(work + "Puzzles/PuzzleCircuit/PuzzleCircuitTile.lua", tileScript(s));
    }

    KaLayout* node(const std::string& name) { return dynamic_cast<KaLayout*>(circuit->gui.layout(name.c_str())); }
    static std::string grid(const char* stem, int r, const char* middle, int c)
    {
        return stem + std::to_string(r) + middle + std::to_string(c);
    }

    // Opens the screen, which lays the script's pieces and tiles; the log.
    std::string open()
    {
        return capturedStdout([&] { circuit->enter(); });
    }
    // Tile k onto board slot (r, c) (it keeps the place even when the
    // script lacks the slot).
    void place(int k, int r, int c)
    {
        Tile* tile = circuit->findTileById(k);
        ASSERT_NE(tile, nullptr);
        if (KaI3DObject2* parent = tile->parent())
            parent->removeChild(tile);
        tile->row = r;
        tile->col = c;
        KaLayout* slot = node(grid("tileRow", r, "Col", c));
        if (slot)
            slot->addChild(tile);
        tile->restingLayout = slot;
    }
    // Every tile on its slot of the solved board.
    void placeAll()
    {
        for (int k = 0; k < 10; ++k)
            place(k, k % 5, k / 5);
    }
    // The piece at (r, c) clicked; the log.
    std::string clickPiece(int r, int c)
    {
        return capturedStdout([&] {
            Piece* piece = circuit->findPieceAt(r, c);
            ASSERT_NE(piece, nullptr);
            ASSERT_TRUE(piece->isEnabled());
            piece->onValidatedSignal.call();
        });
    }
    // Middle diodes as "1" shown on, "0" shown off, "?" neither or both.
    std::string diodes()
    {
        std::string s;
        for (int i = 0; i < 5; ++i) {
            const bool on = shows(circuit->gui, ("middleDiod" + std::to_string(i) + "On").c_str());
            const bool off = shows(circuit->gui, ("middleDiod" + std::to_string(i) + "Off").c_str());
            s += on && !off ? "1" : !on && off ? "0" : "?";
        }
        return s;
    }
    // A tile's mark on that side: "on", "off" or "" for none, "?" for more.
    static std::string mark(Tile& tile, const char* side)
    {
        std::string found;
        int shown = 0;
        for (int n = 1; n <= 2; ++n)
            for (const char* state : {"on", "off"}) {
                const std::string name = side + std::to_string(n) + state;
                KaILayout* layout = tile.gui.layout(name.c_str());
                if (layout && layout->visible()) {
                    found = state;
                    ++shown;
                }
            }
        return shown > 1 ? "?" : found;
    }
    int clickSounds()
    {
        int n = 0;
        const KaLinkedList<KaSFX*>& all = KaSoundManager::instance()->sounds();
        for (auto it = all.begin(); it != all.end(); ++it)
            n += (*it)->filePath() == "C/click.ogg" ? 1 : 0;
        return n;
    }

    CircuitScript script;
    std::unique_ptr<PuzzleCircuit> circuit;
};

} // namespace katest
