#pragma once
// The freight lift and its control panel on a window of their own (320 x
// 240), the panel over the lift as the game lays them, with GUI scripts the
// tests write, the pointer moved and pressed as the window reports it, and
// a warp script that records the outcomes and the diodes' reports.
//
// The lift: four levers, the trap door, "paper", "diods", "quit", diodes 0
// to 3 whose codes are given by the test. The panel: "background" covers
// the window, shifted half a pixel so that a pointer's pixel falls on whole
// coordinates of it (a pointer lies on a slot's edge exactly); the slots
// "tile0" … "tile5" are 40 x 40 with their corners at
// (20 + 50 k, 60), slot 5 at (240, 60) over slot 4 when asked; the homes
// "cartouchePos0" … "cartouchePos5" are 40 x 40 centred on (40 + 50 i, 180).
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <lua.hpp>

#include "PuzzleGlFixture.h"
#include "puzzles/PuzzleMonteCharge.h"
#include "puzzles/PuzzleMonteChargeCommande.h"
#include "ui/KaInputMgr.h"
#include "ui/KaSpriteLayout.h"

namespace katest {

struct LiftScript
{
    std::string init = "0:0:0:0:0:0:0:0";
    std::vector<std::string> diodes = {"1:0:0:0:0:0:0:0", "0:1:0:0:0:0:0:0", "", "0:0:0:0:0:0:0:0"};
    int levers = 4;
    std::string skipDelay = "5";
};

struct PanelScript
{
    std::string correspondance = "3:1:5:0:2:4";
    int tiles = 6;
    bool overlapping = false;
    std::string skipDelay = "5";
};

inline std::string liftScript(const LiftScript& s)
{
    std::string script = "init = '" + s.init + "'\n";
    for (size_t i = 0; i < s.diodes.size(); ++i)
        script += "diode" + std::to_string(i) + " = '" + s.diodes[i] + "'\n";
    script += "text = 'LIFT_REMARK'\npaper = 'LIFT_PAPER'\ndiods = 'LIFT_DIODS'\nskipDelay = '" + s.skipDelay +
              "'\n"
              "local function button(name, x, y, child)\n"
              "  return KaButtonLayout{name = name, size = {40, 40}, positionType = Pixel, position = {x, y}, child}\n"
              "end\n"
              "local items = {name = 'puzzleMonteCharge', sizeType = Percent, size = {1, 1},\n"
              "  button('trappe', -120, 60), button('paper', 0, 60), button('diods', 60, 60),\n"
              "  button('quit', 120, -90), KaSpriteLayout{name = 'diodeTrappe'}}\n";
    script += "for i = 0, " + std::to_string(s.levers - 1) +
              " do\n"
              "  items[#items + 1] = button('lever' .. i, -120 + 50 * i, 0,\n"
              "    KaSpriteLayout{name = 'lever' .. i .. 'Sprite', positionType = Percent, position = {0.5, 0.5}})\n"
              "end\n"
              "for i = 0, 3 do items[#items + 1] = KaSpriteLayout{name = 'diod' .. i} end\n"
              "KaButtonLayout(items)\n";
    return script;
}

inline std::string panelScript(const PanelScript& s)
{
    std::string script = "correspondance = '" + s.correspondance + "'\nselected = 'M/selected.png'\n"
                         "soundClick = ''\nskipDelay = '" + s.skipDelay + "'\n";
    for (int i = 0; i < s.tiles; ++i)
        script += "tile" + std::to_string(i) + " = 'M/tile" + std::to_string(i) + ".png'\n";
    script += "local slots = {name = 'background', sizeType = Percent, size = {1, 1}, positionType = Pixel,\n"
              "  position = {-0.5, -0.5}}\n"
              "for k = 0, 5 do\n"
              "  local x = 20 + 50 * k\n";
    if (s.overlapping)
        script += "  if k == 5 then x = 240 end\n";
    script += "  slots[#slots + 1] = KaLayout{name = 'tile' .. k, size = {40, 40}, anchor = {0, 0},\n"
              "    positionType = Percent, position = {x / 320, 60 / 240}}\n"
              "end\n"
              "local items = {name = 'PuzzleMonteChargeCommande', sizeType = Percent, size = {1, 1},\n"
              "  KaLayout(slots),\n"
              "  KaButtonLayout{name = 'quit', size = {30, 30}, positionType = Pixel, position = {140, 100}},\n"
              "  KaSpriteLayout{name = 'diodeInit'}, KaSpriteLayout{name = 'diode', visible = false}}\n"
              "for i = 0, 5 do\n"
              "  items[#items + 1] = KaButtonLayout{name = 'cartouchePos' .. i, size = {40, 40},\n"
              "    positionType = Percent, position = {(40 + 50 * i) / 320, 180 / 240},\n"
              "    KaSpriteLayout{name = 'cartouchePos' .. i .. 'Sprite', sizeType = Percent, size = {1, 1}}}\n"
              "end\n"
              "KaButtonLayout(items)\n";
    return script;
}

// The outcomes of both screens and the diodes' reports join "calls".
const char* const kLiftScript = "function PuzzleMonteChargeDiodeOn(n) calls = calls .. 'DiodeOn' .. n .. ';' end\n"
                                "for _, p in ipairs({'PuzzleMonteCharge', 'PuzzleMonteChargeCommande'}) do\n"
                                "  for _, o in ipairs({'Win', 'Skip', 'Exit'}) do\n"
                                "    _G[p .. o] = function() calls = calls .. p .. o .. ';' end\n"
                                "  end\n"
                                "end\n";

class MonteChargeFixture : public PuzzleGlFixture
{
protected:
    void SetUp() override
    {
        PuzzleGlFixture::SetUp();
        if (HasFatalFailure())
            return;
        KaCore::instance()->setTag("platform", "PC");
        writeLift(LiftScript());
        writePanel(PanelScript());
        lift.reset(new PuzzleMonteCharge(context, timeHandler));
        panel.reset(new PuzzleMonteChargeCommande(context, timeHandler, *lift));
        puzzleLayout.addChild(lift.get());
        puzzleLayout.addChild(panel.get());
        startScript();
        ASSERT_EQ(luaL_dostring(lua.luaState(), kLiftScript), 0);
    }
    void TearDown() override
    {
        if (lift) {
            quietly([&] { lift->leave(); });
            quietly([&] { panel->leave(); });
            KaObject::deletePendingObjects();
            puzzleLayout.removeChild(panel.get());
            puzzleLayout.removeChild(lift.get());
        }
        panel.reset();
        lift.reset();
        KaCore::instance()->setTag("platform", "PC");
        PuzzleGlFixture::TearDown();
    }

    void writeLift(const LiftScript& s)
    {
        writeFile(work + "Puzzles/PuzzleMonteCharge/PuzzleMonteCharge.lua", liftScript(s));
    }
    void writePanel(const PanelScript& s)
    {
        writeFile(work + "Puzzles/PuzzleMonteChargeCommande/PuzzleMonteChargeCommande.lua", panelScript(s));
    }
    void setGenerator(bool on)
    {
        lua_pushboolean(lua.luaState(), on ? 1 : 0);
        lua_setglobal(lua.luaState(), PuzzleMonteCharge::kGeneratorGlobal);
    }
    void clearCalls() { ASSERT_EQ(luaL_dostring(lua.luaState(), "calls = ''"), 0); }

    std::string enterLift()
    {
        const std::string log = capturedStdout([&] { lift->enter(); });
        window->render();
        // The clocks count from the first frame after their start.
        run(10);
        return log;
    }
    // Through the trap door, as the player opens it.
    std::string openPanel()
    {
        const std::string log = capturedStdout([&] { click(lift->gui, "trappe"); });
        window->render();
        run(10);
        return log;
    }

    static void moveTo(int x, int y) { KaInputMgr::instance()->setWindowPosition(KaVector2s32(x, y), 0); }
    static void button(bool down) { KaInputMgr::instance()->setButtonState(down, 0); }
    // Pressed at one point, moved in two steps, released at the other.
    std::string drag(int x0, int y0, int x1, int y1)
    {
        return capturedStdout([&] {
            moveTo(x0, y0);
            button(true);
            moveTo((x0 + x1) / 2, (y0 + y1) / 2);
            moveTo(x1, y1);
            button(false);
            window->render();
        });
    }
    std::string tap(int x, int y)
    {
        return capturedStdout([&] {
            moveTo(x, y);
            button(true);
            button(false);
            window->render();
        });
    }
    // Window centres of a slot and of a home.
    static int slotX(int k) { return 40 + 50 * k; }
    static int slotY() { return 80; }
    static int homeX(int i) { return 40 + 50 * i; }
    static int homeY() { return 180; }

    // Where tile i (made i-th) lies on the window.
    int tileX(int i)
    {
        const MonteChargeTile* tile = panel->tiles[unsigned(i)];
        if (tile->atHome)
            return homeX(i);
        KaILayout* slot = panel->gui.layout(KaString().format("tile%d", tile->slot));
        return int(slot->userPosition().x * 320.0f) + 20;
    }
    int tileY(int i) { return panel->tiles[unsigned(i)]->atHome ? homeY() : slotY(); }
    // Tile i from wherever it lies to that point, or onto slot k.
    std::string dragTileTo(int i, int x, int y) { return drag(tileX(i), tileY(i), x, y); }
    void dragTile(int i, int k) { dragTileTo(i, slotX(k), slotY()); }
    std::string tapTile(int i) { return tap(tileX(i), tileY(i)); }
    // Every tile dragged onto the slot of its id.
    void solvePanel()
    {
        for (int i = 0; i < PuzzleMonteChargeCommande::kTiles; ++i)
            dragTile(i, panel->tiles[unsigned(i)]->id);
    }
    // The slots of the tiles made first to last.
    std::string places()
    {
        std::string text;
        for (unsigned int i = 0; i < panel->tiles.size(); ++i)
            text += (i ? ":" : "") + std::to_string(panel->tiles[i]->slot);
        return text;
    }
    // Whether each tile lies where its slot says, as the player sees it.
    void expectTilesConsistent()
    {
        for (unsigned int i = 0; i < panel->tiles.size(); ++i) {
            MonteChargeTile* t = panel->tiles[i];
            SCOPED_TRACE(i);
            KaString holder = t->slot >= 0 ? KaString().format("tile%d", t->slot)
                                           : KaString().format("cartouchePos%d", int(i));
            EXPECT_EQ(t->parent(), dynamic_cast<KaI3DObject2*>(panel->gui.layout(holder)));
            EXPECT_EQ(t->atHome, t->slot < 0);
            EXPECT_EQ(t->imageSprite.visible(), t->slot >= 0);
            EXPECT_EQ(shows(panel->gui, KaString().format("cartouchePos%dSprite", int(i)).c_str()), t->slot < 0)
                << "home picture";
        }
    }
    int tries(const char* name)
    {
        PuzzleTimeHandler::PuzzleTimeData* record = timeHandler.findRecord(name);
        return record ? record->tries : 0;
    }
    // The skip button is offered and the player confirms it.
    void skip()
    {
        ASSERT_TRUE(shows(timeHandler.gui, "skip"));
        capturedStdout([&] { timeHandler.skipSignal.call(); });
    }

    std::unique_ptr<PuzzleMonteCharge> lift;
    std::unique_ptr<PuzzleMonteChargeCommande> panel;
};

} // namespace katest
