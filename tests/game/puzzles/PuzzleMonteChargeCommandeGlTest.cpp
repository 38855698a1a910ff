// The lift's control panel over the lift, on a window of its own: tiles
// dragged into strict slot rectangles (edges outside, the lowest of two
// overlapping slots, back onto the slot of origin, swaps from a slot and
// from home), a second press and another tile's release during a drag; the
// tap scheme's four exchanges, its slot and home taps; the victory only
// while the generator runs, then 2 s to the win that powers the lift, the
// skip that powers it too, the quit that does not; the places kept and
// saved, from a broken file at home; scripts with seven tiles or an order
// that is no order; the tiles gone with the screen.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "MonteChargeFixture.h"

namespace {

using katest::capturedStdout;

class PuzzleMonteChargeCommandeGlTest : public katest::MonteChargeFixture
{
protected:
    // The lift up without power and the panel opened over it.
    void open()
    {
        enterLift();
        openPanel();
        ASSERT_TRUE(panel->isRunning());
        ASSERT_EQ(panel->tiles.size(), 6u);
    }
    bool enabled(const char* name)
    {
        KaButtonLayout* b = panel->gui.buttonLayout(name);
        return b && b->isEnabled();
    }
};

TEST_F(PuzzleMonteChargeCommandeGlTest, ItOpensOverTheLiftWithItsSixTilesAtHome)
{
    open();
    const int ids[] = {3, 1, 5, 0, 2, 4};
    for (unsigned int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(panel->tiles[i]->id, ids[i]);
        EXPECT_EQ(std::string(panel->tiles[i]->imagePath.c_str()), "M/tile" + std::to_string(ids[i]) + ".png");
        EXPECT_FALSE(panel->tiles[i]->selectedSprite.visible());
    }
    EXPECT_EQ(places(), "-1:-1:-1:-1:-1:-1");
    expectTilesConsistent();
    EXPECT_FALSE(shows(panel->gui, "diodeInit"));
    EXPECT_FALSE(shows(panel->gui, "diode"));
    EXPECT_EQ(timeHandler.parent(), static_cast<KaI3DObject2*>(panel.get()));
    EXPECT_EQ(timeHandler.currentPuzzle, "PuzzleMonteChargeCommande");
}

TEST_F(PuzzleMonteChargeCommandeGlTest, ADroppedTileLandsOnlyStrictlyInsideASlot)
{
    open();
    // Slot 0 spans x 20 to 60, y 60 to 100.
    struct Case
    {
        int x;
        int y;
        int slot;
    };
    const Case cases[] = {{20, 80, -1}, {21, 80, 0}, {59, 80, 0}, {60, 80, -1}, {40, 60, -1},
                          {40, 61, 0},  {40, 99, 0}, {40, 100, -1}, {5, 5, -1}, {300, 230, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const std::string log = dragTileTo(0, c.x, c.y);
        EXPECT_EQ(panel->tiles[0]->slot, c.slot);
        EXPECT_EQ(panel->draggedTile, nullptr);
        EXPECT_NE(log.find("[PuzzleMonteChargeCommande] onTileDown id: 3"), std::string::npos) << log;
        EXPECT_NE(log.find("[PuzzleMonteChargeCommande] onTileUp id: 3"), std::string::npos) << log;
        expectTilesConsistent();
    }
}

TEST_F(PuzzleMonteChargeCommandeGlTest, WhereSlotsOverlapTheLowestTakesTheTile)
{
    katest::PanelScript script;
    script.overlapping = true;
    writePanel(script);
    open();
    // Slot 4 spans x 220 to 260, slot 5 240 to 280.
    const struct
    {
        int x;
        int slot;
    } cases[] = {{245, 4}, {259, 4}, {260, 5}, {275, 5}, {230, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        dragTileTo(2, c.x, slotY());
        EXPECT_EQ(panel->tiles[2]->slot, c.slot);
        expectTilesConsistent();
    }
}

TEST_F(PuzzleMonteChargeCommandeGlTest, DropsOnTheSlotOfOriginAndOnTakenSlots)
{
    struct Move
    {
        int tile;
        int slot;
    };
    struct Case
    {
        const char* what;
        std::vector<Move> setup;
        Move move;
        const char* places;
    };
    const Case cases[] = {
        {"back on the slot of origin", {{0, 2}}, {0, 2}, "2:-1:-1:-1:-1:-1"},
        {"from a slot onto a taken slot: a swap", {{0, 1}, {1, 2}}, {0, 2}, "2:1:-1:-1:-1:-1"},
        {"from home onto a taken slot: the other goes home", {{0, 1}}, {1, 1}, "-1:1:-1:-1:-1:-1"},
        {"from a slot onto an empty one", {{4, 5}}, {4, 0}, "-1:-1:-1:-1:0:-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        for (const Move& m : c.setup)
            dragTile(m.tile, m.slot);
        dragTile(c.move.tile, c.move.slot);
        EXPECT_EQ(places(), c.places);
        expectTilesConsistent();
        // Tiles stay the size of a slot wherever they lie.
        for (unsigned int i = 0; i < 6; ++i)
            EXPECT_NEAR(panel->tiles[i]->size().x, 40.0f, 0.01f) << i;
        capturedStdout([&] { click(panel->gui, "quit"); });
        capturedStdout([&] { click(lift->gui, "quit"); });
        panel->reset();
        KaObject::deletePendingObjects();
    }
}

TEST_F(PuzzleMonteChargeCommandeGlTest, ASecondPressOrAnotherTilesReleaseDuringADragChangesNothing)
{
    open();
    moveTo(homeX(0), homeY());
    button(true);
    moveTo(slotX(3), slotY());
    MonteChargeTile* dragged = panel->draggedTile;
    ASSERT_EQ(dragged, panel->tiles[0]);
    // The tile follows the pointer on the background.
    EXPECT_EQ(dragged->parent(), dynamic_cast<KaI3DObject2*>(panel->gui.layout("background")));
    EXPECT_NEAR(dragged->userPosition().x, slotX(3) / 320.0f, 0.01f);
    EXPECT_NEAR(dragged->userPosition().y, slotY() / 240.0f, 0.01f);
    capturedStdout([&] {
        panel->onTileDown(panel->tiles[1]->id);
        panel->onTileUp(panel->tiles[1]->id);
        panel->onTileUp(42);
    });
    EXPECT_EQ(panel->draggedTile, dragged);
    EXPECT_TRUE(panel->tiles[1]->atHome);
    EXPECT_EQ(panel->tiles[0]->slot, -1);
    capturedStdout([&] { button(false); });
    EXPECT_EQ(places(), "3:-1:-1:-1:-1:-1");
    expectTilesConsistent();
}

TEST_F(PuzzleMonteChargeCommandeGlTest, TappedTilesExchangeTheirPlaces)
{
    KaCore::instance()->setTag("platform", "iPhone");
    struct Case
    {
        const char* what;
        // Tiles 0 and 1 placed first (-1: at home).
        int s;
        int t;
        const char* places;
    };
    const Case cases[] = {
        {"both at home: they stay", -1, -1, "-1:-1:-1:-1:-1:-1"},
        {"selected at home, tapped on slot 4: the selected takes it", -1, 4, "4:-1:-1:-1:-1:-1"},
        {"selected on slot 2, tapped at home: the tapped takes it", 2, -1, "-1:2:-1:-1:-1:-1"},
        {"both on slots: they swap", 2, 4, "4:2:-1:-1:-1:-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        // Placed by taps: the tile, then the empty slot.
        const int placed[2] = {c.s, c.t};
        for (int i = 0; i < 2; ++i) {
            if (placed[i] < 0)
                continue;
            tapTile(i);
            tap(slotX(placed[i]), slotY());
        }
        ASSERT_EQ(panel->tiles[0]->slot, c.s);
        ASSERT_EQ(panel->tiles[1]->slot, c.t);
        tapTile(0);
        EXPECT_TRUE(panel->tiles[0]->selected);
        EXPECT_TRUE(panel->tiles[0]->selectedSprite.visible());
        tapTile(1);
        EXPECT_EQ(places(), c.places);
        EXPECT_EQ(panel->findSelectedTile(), nullptr);
        EXPECT_FALSE(panel->tiles[0]->selectedSprite.visible());
        expectTilesConsistent();
        capturedStdout([&] { click(panel->gui, "quit"); });
        capturedStdout([&] { click(lift->gui, "quit"); });
        panel->reset();
        KaObject::deletePendingObjects();
    }
}

TEST_F(PuzzleMonteChargeCommandeGlTest, TapsOnTheSelectedTileOnSlotsAndOnHomes)
{
    KaCore::instance()->setTag("platform", "Android");
    open();
    // Tapped twice: selected, then not.
    tapTile(2);
    EXPECT_TRUE(panel->tiles[2]->selected);
    tapTile(2);
    EXPECT_EQ(panel->findSelectedTile(), nullptr);
    // A slot tapped with nothing selected: nothing.
    tap(slotX(0), slotY());
    EXPECT_EQ(places(), "-1:-1:-1:-1:-1:-1");
    tapTile(2);
    tap(slotX(0), slotY());
    tapTile(3);
    // Off every slot, or (the tile on it taking no tap) on a taken slot:
    // the selected tile stays where it is.
    tap(slotX(0), slotY() - 30);
    moveTo(slotX(0), slotY());
    capturedStdout([&] { panel->onPanelTapped(); });
    EXPECT_EQ(places(), "-1:-1:0:-1:-1:-1");
    EXPECT_TRUE(panel->tiles[3]->selected);
    // An empty slot takes it.
    tap(slotX(5), slotY());
    EXPECT_EQ(places(), "-1:-1:0:5:-1:-1");
    // Any empty home sends the selected tile to its own home.
    tapTile(2);
    tap(homeX(3), homeY());
    EXPECT_EQ(places(), "-1:-1:-1:5:-1:-1");
    EXPECT_EQ(panel->findSelectedTile(), nullptr);
    expectTilesConsistent();
    // No drag in this scheme: a tile pressed and moved stays.
    drag(homeX(0), homeY(), slotX(1), slotY());
    EXPECT_EQ(places(), "-1:-1:-1:5:-1:-1");
    EXPECT_EQ(panel->draggedTile, nullptr);
}

TEST_F(PuzzleMonteChargeCommandeGlTest, TheArrangementWinsOnlyWhileTheGeneratorRuns)
{
    open();
    solvePanel();
    EXPECT_EQ(places(), "3:1:5:0:2:4");
    run(3000);
    EXPECT_TRUE(panel->isRunning());
    EXPECT_TRUE(enabled("quit"));
    EXPECT_EQ(scriptCalls(), "");
    // The generator started: the next move tests again.
    setGenerator(true);
    dragTile(5, 4);
    EXPECT_FALSE(enabled("quit"));
    for (unsigned int i = 0; i < 6; ++i)
        EXPECT_FALSE(panel->tiles[i]->isEnabled()) << i;
    EXPECT_TRUE(shows(panel->gui, "diode"));
    EXPECT_EQ(std::string(panel->positionsText().c_str()), "3:1:5:0:2:4");
    run(1990);
    EXPECT_TRUE(panel->isRunning());
    run(20);
    EXPECT_FALSE(panel->isRunning());
    EXPECT_EQ(scriptCalls(), "PuzzleMonteChargeCommandeWin;");
    EXPECT_TRUE(timeHandler.findRecord("PuzzleMonteChargeCommande")->won);
    // The lift, still up, has power: trap door disabled, skip offered.
    EXPECT_TRUE(lift->power);
    EXPECT_TRUE(lift->isRunning());
    EXPECT_EQ(lift->gui.buttonLayout("trappe")->state(), KaButtonLayout::Disabled);
    EXPECT_EQ(timeHandler.parent(), static_cast<KaI3DObject2*>(lift.get()));
    run(5100);
    EXPECT_TRUE(shows(timeHandler.gui, "skip"));
}

TEST_F(PuzzleMonteChargeCommandeGlTest, ARightArrangementLoadedWinsOnlyAfterAMove)
{
    setGenerator(true);
    TiXmlElement element("PuzzleMonteChargeCommande");
    element.SetAttribute("pos", "3:1:5:0:2:4");
    panel->load(&element);
    open();
    expectTilesConsistent();
    EXPECT_TRUE(shows(panel->gui, "diodeInit"));
    run(3000);
    EXPECT_TRUE(panel->isRunning());
    dragTile(0, 3);
    run(2010);
    EXPECT_FALSE(panel->isRunning());
    EXPECT_TRUE(lift->power);
}

TEST_F(PuzzleMonteChargeCommandeGlTest, SkipPowersTheLiftAndQuitKeepsThePlacesWithoutPower)
{
    open();
    dragTile(0, 2);
    run(5010);
    skip();
    EXPECT_FALSE(panel->isRunning());
    EXPECT_EQ(scriptCalls(), "PuzzleMonteChargeCommandeSkip;");
    EXPECT_TRUE(timeHandler.findRecord("PuzzleMonteChargeCommande")->skipped);
    EXPECT_TRUE(lift->power);
    EXPECT_EQ(lift->gui.buttonLayout("trappe")->state(), KaButtonLayout::Disabled);

    lift->reset();
    clearCalls();
    capturedStdout([&] { click(lift->gui, "quit"); });
    open();
    EXPECT_EQ(places(), "2:-1:-1:-1:-1:-1");
    dragTile(3, 5);
    capturedStdout([&] { click(panel->gui, "quit"); });
    EXPECT_EQ(scriptCalls(), "PuzzleMonteChargeExit;PuzzleMonteChargeCommandeExit;");
    EXPECT_FALSE(lift->power);
    EXPECT_EQ(std::string(panel->positionsText().c_str()), "2:-1:-1:5:-1:-1");
    TiXmlDocument document;
    panel->save(&document);
    ASSERT_NE(document.FirstChildElement("PuzzleMonteChargeCommande"), nullptr);
    EXPECT_STREQ(document.FirstChildElement("PuzzleMonteChargeCommande")->Attribute("pos"), "2:-1:-1:5:-1:-1");
    openPanel();
    EXPECT_EQ(places(), "2:-1:-1:5:-1:-1");
    expectTilesConsistent();
}

TEST_F(PuzzleMonteChargeCommandeGlTest, LoadedPlacesOffTheSlotsOrTakenTwiceAreAtHome)
{
    struct Case
    {
        const char* pos;
        const char* read;
        bool logged;
    };
    const Case cases[] = {
        {nullptr, "-1:-1:-1:-1:-1:-1", false},
        {"3:1", "3:1:-1:-1:-1:-1", false},
        {"9:-3:1", "-1:-1:1:-1:-1:-1", true},
        {"2:2:0:0:5:5", "2:-1:0:-1:5:-1", true},
        {"0:1:2:3:4:5", "0:1:2:3:4:5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        TiXmlElement element("PuzzleMonteChargeCommande");
        element.SetAttribute("playedTime", "7");
        if (c.pos)
            element.SetAttribute("pos", c.pos);
        const std::string log = capturedStdout([&] { panel->load(&element); });
        EXPECT_EQ(std::string(panel->positionsText().c_str()), c.read);
        EXPECT_EQ(panel->playedTime, 7);
        EXPECT_EQ(log.find("[PuzzleMonteChargeCommande] load - pos") != std::string::npos, c.logged) << log;
        open();
        EXPECT_EQ(places(), c.read);
        expectTilesConsistent();
        capturedStdout([&] { click(panel->gui, "quit"); });
        capturedStdout([&] { click(lift->gui, "quit"); });
        KaObject::deletePendingObjects();
    }
}

TEST_F(PuzzleMonteChargeCommandeGlTest, ScriptsWithSevenTilesOrNoOrderOfTheTiles)
{
    katest::PanelScript seven;
    seven.tiles = 7;
    writePanel(seven);
    enterLift();
    std::string log = openPanel();
    EXPECT_EQ(panel->tiles.size(), 6u);
    EXPECT_NE(log.find("more than six tiles"), std::string::npos) << log;
    capturedStdout([&] { click(panel->gui, "quit"); });

    for (const char* order : {"0:0:1:2:3:4", "1:2:3", "0:1:2:3:4:6", "x"}) {
        SCOPED_TRACE(order);
        katest::PanelScript broken;
        broken.correspondance = order;
        writePanel(broken);
        const int triesBefore = tries("PuzzleMonteChargeCommande");
        log = openPanel();
        EXPECT_NE(log.find("is no order of the tiles 0 to 5"), std::string::npos) << log;
        EXPECT_FALSE(panel->isRunning());
        EXPECT_TRUE(panel->tiles.isEmpty());
        EXPECT_EQ(panel->childCount(), 0);
        EXPECT_EQ(tries("PuzzleMonteChargeCommande"), triesBefore);
        // The lift goes on, its own clock still running.
        EXPECT_TRUE(lift->isRunning());
        EXPECT_EQ(timeHandler.currentPuzzle, "PuzzleMonteCharge");
    }
}

TEST_F(PuzzleMonteChargeCommandeGlTest, TheTilesAndTapHandlersGoWithTheScreen)
{
    for (const char* platform : {"PC", "iPhone"}) {
        SCOPED_TRACE(platform);
        KaCore::instance()->setTag("platform", platform);
        open();
        std::vector<KaObject*> made;
        for (unsigned int i = 0; i < panel->tiles.size(); ++i)
            made.push_back(panel->tiles[i]);
        for (unsigned int i = 0; i < panel->homeButtons.size(); ++i)
            made.push_back(panel->homeButtons[i]);
        EXPECT_EQ(made.size(), std::string(platform) == "PC" ? 6u : 12u);
        capturedStdout([&] { click(panel->gui, "quit"); });
        EXPECT_TRUE(panel->tiles.isEmpty());
        EXPECT_TRUE(panel->homeButtons.isEmpty());
        const KaArray<KaObject*>& pending = KaObject::pendingObjects();
        for (KaObject* object : made) {
            bool queued = false;
            for (unsigned int i = 0; i < pending.size(); ++i)
                queued = queued || pending[i] == object;
            EXPECT_TRUE(queued);
        }
        KaObject::deletePendingObjects();
        capturedStdout([&] { click(lift->gui, "quit"); });
        // No handler is left on the input: a move after the visit reaches
        // nothing of it.
        moveTo(10, 10);
    }
}

} // namespace
