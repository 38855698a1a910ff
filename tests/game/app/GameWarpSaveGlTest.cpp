// The saved game on fixture warps: the document a game writes, what a load
// restores from one, the saves that must not be played, and the names and
// moments under which nothing is written.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KaTestXml.h"
#include "WarpGameFixture.h"
#include "core/KaXml.h"
#include "katools/SoundWriter.h"
#include "ui/KaSpriteLayout.h"
#include "puzzles/PuzzleBasRelief.h"
#include "puzzles/PuzzleBibliotheque.h"
#include "puzzles/PuzzleBoussole.h"
#include "puzzles/PuzzleBras.h"
#include "puzzles/PuzzleCaisse.h"
#include "puzzles/PuzzleChambreForte.h"
#include "puzzles/PuzzleCircuit.h"
#include "puzzles/PuzzleColonne.h"
#include "puzzles/PuzzleCrochetage.h"
#include "puzzles/PuzzleDataBase.h"
#include "puzzles/PuzzleDiapo.h"
#include "puzzles/PuzzleEngrenage.h"
#include "puzzles/PuzzleGeiger.h"
#include "puzzles/PuzzleGueridon.h"
#include "puzzles/PuzzleKaragoz.h"
#include "puzzles/PuzzleMonteCharge.h"
#include "puzzles/PuzzleMonteChargeCommande.h"
#include "puzzles/PuzzlePasseur.h"
#include "puzzles/PuzzlePentacle.h"
#include "puzzles/PuzzlePhoto.h"
#include "puzzles/PuzzlePistonsSang.h"
#include "puzzles/PuzzlePorte.h"
#include "puzzles/PuzzleSang.h"
#include "puzzles/PuzzleSerrureCoffre.h"
#include "puzzles/PuzzleTableEcoute.h"
#include "puzzles/PuzzleTelephone.h"
#include "puzzles/PuzzleTurner.h"

namespace {

using katest::scriptNotes;

// A save's top-level nodes as text, in order, and its script globals apart,
// sorted: the order in which a Lua state lists its globals is its own.
struct SavedDocument
{
    // Printed text of the top-level nodes that aren't script globals, the XML declaration
    // included, in document order. The puzzle tests step from one entry to its neighbours to check
    // what is written before and after an element.
    std::vector<std::string> nodes;
    std::vector<std::string> globals;
};

// Parses the text and prints each top-level node again with TinyXML's own printer, so indentation
// and quoting in the source don't matter when two saves are compared. A parse error is recorded
// without stopping: the nodes read up to that point are still returned. Printed nodes end with a
// newline, which is why the expected strings in the tests do too.
SavedDocument readDocument(const std::string& text)
{
    TiXmlDocument document;
    EXPECT_TRUE(KaXmlParse(document, text.c_str())) << document.ErrorDesc();
    SavedDocument saved;
    for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling()) {
        // A new printer for each node, as a TiXmlPrinter keeps appending to its buffer and would
        // otherwise return the earlier nodes again with this one.
        TiXmlPrinter printer;
        node->Accept(&printer);
        const std::string value = node->Value();
        // The ToElement check comes first because Value() of a comment or text node is its
        // content: a comment reading "Number" would otherwise be sorted among the globals.
        const bool global = node->ToElement() && (value == "Boolean" || value == "Number" || value == "String");
        (global ? saved.globals : saved.nodes).push_back(printer.CStr());
    }
    // Sorting keeps duplicates, so a global written twice still differs from one written once.
    std::sort(saved.globals.begin(), saved.globals.end());
    return saved;
}

// Compares nodes in their order and globals as a sorted list. Where the globals stand among the
// other nodes isn't compared. The full text of the actual save is printed on a mismatch, since the
// vectors alone don't show its layout.
void expectSameDocument(const std::string& actual, const std::string& expected)
{
    const SavedDocument a = readDocument(actual);
    const SavedDocument e = readDocument(expected);
    EXPECT_EQ(a.nodes, e.nodes) << actual;
    EXPECT_EQ(a.globals, e.globals) << actual;
}

// KA_TEST_DATA must be set in the environment: getenv returns null without it, and a std::string
// can't be built from null.
std::string goldenSave()
{
    return katest::readFile(std::string(std::getenv("KA_TEST_DATA")) + "/GoldenSave.xml");
}

// A save in the hall with the given elements after its warp's name.
std::string saveWith(const std::string& elements)
{
    // The elements are appended as raw text with no element around them: a save is a row of
    // top-level elements, not a single root. Malformed, nested or oversized content therefore
    // reaches the parser exactly as the test wrote it.
    return "<?xml version=\"1.0\" ?>\n<WarpName name=\"3D/Hall.wp\" />\n" + elements;
}

// Adds save and music helpers to the warp fixture. The usual cycle is to write a save, open the
// in-game screen, load, check, then call leaveGame, so that the next case starts outside a game.
// Tests that must look at or change the state between the screen and the load make these calls
// themselves instead of using loadSave.
class GameWarpSaveGlTest : public katest::WarpGameTest
{
protected:
    // The in-game screen and the load of "save.xml" holding the text; the
    // load's result.
    bool loadSave(const std::string& text)
    {
        // The file must exist before the load, and the in-game screen must be open, because a load
        // outside a game is refused. Opening the screen also clears the puzzles' state from the
        // game before. Its failure is recorded without stopping, so the result returned is that of
        // the load alone.
        writeProfileFile("save.xml", text);
        EXPECT_TRUE(game().loadInGameGui(false, false));
        return game().load("save.xml");
    }

    // A short tone under the data folder.
    void writeMusic(const std::string& name)
    {
        // 11025 samples at 22050 per second make half a second, which at 440 Hz is 220 whole
        // periods. The factor 0.5 keeps the peaks at half of full scale.
        std::vector<float> samples(11025);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * std::sin(6.2831853f * 440.0f * float(i) / 22050.0f);
        katest::writeFile(folders.data + "/" + name, katools::encodeVorbis(1, 22050, samples));
    }

    // The channel is looked up on each call, so the result stays right when starting or loading a
    // piece of music makes another channel current.
    KaMusic& music() { return app().musicChannel(app().currentMusicChannel()); }

    // A missing sprite gives "(none)", so a comparison fails with a readable text instead of
    // dereferencing null.
    std::string spriteImage(const char* name)
    {
        KaSpriteLayout* sprite = game().inventoryMenu.gui.spriteLayout(name);
        return sprite ? std::string(sprite->surface->path().c_str()) : std::string("(none)");
    }
};

// Fills the running game by hand with mostly non-default values, saves once and compares with the
// golden file. The state is set after startGame, since a new game clears the puzzles. A value
// changed here must be changed in the golden file too, and in the next test, which loads that file
// and checks many of the same values.
TEST_F(GameWarpSaveGlTest, AGameInTheHallSavesEveryElementInItsOrder)
{
    startGame();
    // Both angles have an exact binary form, so the next test can compare them with plain equality
    // after their trip through text.
    game().setYaw(30.5f);
    game().setPitch(-10.25f);
    Combination found;
    found.names.pushBack("aspirin");
    found.names.pushBack("water");
    found.value = -2;
    found.posology = true;
    game().inventoryMenu.posology.combinations.pushBack(found);
    // The arguments are the puzzle's name, the seconds played, the number of tries and, if there
    // is one, the outcome. For most puzzles this record is what lets the element be written: with
    // no record, or one with 0 tries, the state set below would be left out of the save.
    addTimeRecord("PuzzleTurner", 75, 2, Won);
    PuzzleTurner& painting = game().puzzle<PuzzleTurner>();
    painting.playedTime = 75;
    // The ids are pushed out of numerical order, 1140 before 1138, so a writer that sorted them
    // would not match the golden file.
    painting.foundIds.pushBack("1140");
    painting.foundIds.pushBack("1138");
    painting.frameOut = true;
    painting.frontShown = false;
    for (bool& nail : painting.nailPulled)
        nail = true;
    // The listening table as a loaded game keeps it: potard 1 at 0.
    addTimeRecord("PuzzleTableEcoute", 64, 3, Won);
    PuzzleTableEcoute& table = game().puzzle<PuzzleTableEcoute>();
    table.playedTime = 64;
    // The loop below runs to kPotards, so this array needs at least that many entries. The same
    // holds for the levers and the tiles further down.
    const uint32_t potards[] = {0, 0, 1, 1, 0, 0};
    for (int i = 0; i < PuzzleTableEcoute::kPotards; ++i)
        table.potardValues[i] = potards[i];
    // The telephone's called contacts, written with no time record.
    game().puzzle<PuzzleTelephone>().calledKeys.pushBack("k1");
    game().puzzle<PuzzleTelephone>().calledKeys.pushBack("k2");
    // So is the geiger counter's battery.
    game().puzzle<PuzzleGeiger>().battery = true;
    addTimeRecord("PuzzleBoussole", 20, 1);
    game().puzzle<PuzzleBoussole>().playedTime = 20;
    game().puzzle<PuzzleBoussole>().dialAngle = 45;
    addTimeRecord("PuzzleSerrureCoffre", 33, 3, Won);
    PuzzleSerrureCoffre& safe = game().puzzle<PuzzleSerrureCoffre>();
    safe.playedTime = 33;
    safe.states[0] = 2;
    safe.states[1] = 0;
    safe.states[2] = 4;
    addTimeRecord("PuzzlePorte", 12, 2, Skipped);
    PuzzlePorte& door = game().puzzle<PuzzlePorte>();
    door.playedTime = 12;
    door.stones = 3;
    door.wheelAngles[0] = 30;
    door.wheelAngles[1] = 330;
    door.wheelAngles[2] = 90;
    addTimeRecord("PuzzleMonteCharge", 41, 2);
    addTimeRecord("PuzzleMonteChargeCommande", 19, 1, Won);
    PuzzleMonteCharge& lift = game().puzzle<PuzzleMonteCharge>();
    lift.playedTime = 41;
    lift.power = true;
    // The last two levers hold -1 beside the 0 and 1 of the others, so the negative value goes
    // through the save as well: the text read back is "1:0:1:1:0:0:-1:-1".
    const int levers[] = {1, 0, 1, 1, 0, 0, -1, -1};
    for (int i = 0; i < PuzzleMonteCharge::kLevers; ++i)
        lift.levers[i] = levers[i];
    PuzzleMonteChargeCommande& panel = game().puzzle<PuzzleMonteChargeCommande>();
    panel.playedTime = 19;
    // A permutation of 0 to 5 in which no tile keeps its own index, so a writer that listed the
    // tile numbers instead of their positions would show.
    const int places[] = {3, 1, 5, 0, 2, 4};
    for (int i = 0; i < PuzzleMonteChargeCommande::kTiles; ++i)
        panel.positions[i] = places[i];
    // The picked lock keeps its time record and no element of its own.
    addTimeRecord("PuzzleCrochetage", 12, 2, Skipped);
    game().puzzle<PuzzleCrochetage>().playedTime = 12;
    // Set away from its starting value of 0. An element written for it would be one node too many
    // beside the golden file.
    game().puzzle<PuzzleCrochetage>().tensionStep = 3;
    // So does the ferry, whose crossing is never saved.
    addTimeRecord("PuzzlePasseur", 8, 3, Won);
    game().puzzle<PuzzlePasseur>().playedTime = 8;
    game().puzzle<PuzzlePasseur>().stoneCount = 1;
    game().puzzle<PuzzlePasseur>().waterHigh = false;
    // The blood analysis board keeps only its time record too.
    addTimeRecord("PuzzleSang", 21, 4, Won);
    game().puzzle<PuzzleSang>().playedTime = 21;
    // So does the database terminal: its search and help lines are never
    // saved.
    addTimeRecord("PuzzleDataBase", 25, 2, Won);
    game().puzzle<PuzzleDataBase>().playedTime = 25;
    // The help and search values are set for the same purpose: if a writer took them up, the
    // document would no longer match.
    game().puzzle<PuzzleDataBase>().helpStage = 2;
    game().puzzle<PuzzleDataBase>().searchTicks = 7;
    addTimeRecord("PuzzleEngrenage", 8, 1);
    PuzzleEngrenage& train = game().puzzle<PuzzleEngrenage>();
    train.playedTime = 8;
    train.boatPosition = false;
    train.boatAngle = 180;
    train.levier = true;
    // The gear with the higher number goes first, so the order of the list itself is tested. The
    // coordinates are multiples of one eighth, which are exact in a float and survive the text
    // unchanged.
    train.storedPositions.pushBack(EngrenageData{"EngrenageMobile1", 0.25f, 0.625f});
    train.storedPositions.pushBack(EngrenageData{"EngrenageMobile0", 0.75f, 0.125f});
    addTimeRecord("PuzzleCircuit", 27, 2);
    PuzzleCircuit& circuit = game().puzzle<PuzzleCircuit>();
    circuit.playedTime = 27;
    // The fields are row, column and rotation here, but id, row and column in TileData below. The
    // second piece, {4, 3, 270}, is the one read back field by field after the load.
    circuit.savedPieces.pushBack(PieceData{0, 0, 90});
    circuit.savedPieces.pushBack(PieceData{4, 3, 270});
    circuit.savedTiles.pushBack(TileData{7, 2, 1});
    addTimeRecord("PuzzleChambreForte", 27, 2, Won);
    PuzzleChambreForte& strongRoom = game().puzzle<PuzzleChambreForte>();
    strongRoom.playedTime = 27;
    strongRoom.medalPlaced = true;
    // Splitting at "-" gives twelve entries. The first four are rotated, t3 leading, and the other
    // eight stand in their plain order; the load must return this same text.
    strongRoom.tileStates = KaString("t3-t0-t1-t2-t4-t5-t6-t7-t8-t9-t10-t11").split("-");
    // The slide viewer turned right, its lines said, the digicode seen.
    addTimeRecord("PuzzleDiapo", 14, 2, Won);
    game().puzzle<PuzzleDiapo>().playedTime = 14;
    game().puzzle<PuzzleDiapo>().state = 0;
    game().puzzle<PuzzleDiapo>().digicode = true;
    game().puzzle<PuzzleDiapo>().first = false;
    addTimeRecord("PuzzleBasRelief", 15, 1);
    PuzzleBasRelief& relief = game().puzzle<PuzzleBasRelief>();
    relief.playedTime = 15;
    // Spreads one running index over wheels and parts: i / kParts picks the wheel, i % kParts the
    // part. The values fall from 24 at i = 0 to 1 at i = 23, so no two are equal and a swapped row
    // or column changes the text.
    for (int i = 0; i < PuzzleBasRelief::kWheels * PuzzleBasRelief::kParts; ++i)
        relief.mIndex[i / PuzzleBasRelief::kParts][i % PuzzleBasRelief::kParts] = 24 - i;
    // The pedestal table's wheels, one of them never snapped.
    addTimeRecord("PuzzleGueridon", 22, 2);
    PuzzleGueridon& pedestalTable = game().puzzle<PuzzleGueridon>();
    pedestalTable.playedTime = 22;
    pedestalTable.wheelAngles[0] = 40;
    pedestalTable.wheelAngles[1] = 320;
    pedestalTable.wheelAngles[2] = -1;
    // The pistons keep their time record and no element of their own.
    addTimeRecord("PuzzlePistonsSang", 9, 1, Won);
    game().puzzle<PuzzlePistonsSang>().playedTime = 9;
    // The shadow theatre, played broken then repaired: one element, named
    // after its last visit.
    addTimeRecord("PuzzleKaragoz", 30, 2);
    // Two time records belong to one puzzle object. puzzleName decides which name its single
    // element takes, and playedTime holds the 50 seconds of that visit, not the 30 of the other.
    addTimeRecord("PuzzleKaragozFull", 50, 1, Won);
    game().puzzle<PuzzleKaragoz>().puzzleName = "PuzzleKaragozFull";
    game().puzzle<PuzzleKaragoz>().playedTime = 50;
    // The element states the opposite of this flag: a dervish that isn't broken is saved as
    // derviche="1".
    game().puzzle<PuzzleKaragoz>().dervicheBroken = false;
    // The crate keeps one state per tile, here three of them.
    addTimeRecord("PuzzleCaisse", 21, 2);
    game().puzzle<PuzzleCaisse>().playedTime = 21;
    // This list has no fixed length, so the number of entries is part of what the save must keep:
    // the load has to bring back three.
    for (bool down : {true, false, true})
        game().puzzle<PuzzleCaisse>().downStates.pushBack(down);
    // The painted arm, painted and its dervish repaired; its brush is not
    // saved.
    addTimeRecord("PuzzleBras", 42, 1);
    PuzzleBras& arm = game().puzzle<PuzzleBras>();
    arm.playedTime = 42;
    arm.mancheCouleur = 4;
    arm.mainCouleur = 6;
    arm.poignetCouleur = 2;
    arm.pinceauCouleur = 3;
    arm.derviche = true;
    // The pentacle's arrangement, kept from its last visit.
    addTimeRecord("PuzzlePentacle", 17, 2, Won);
    PuzzlePentacle& star = game().puzzle<PuzzlePentacle>();
    star.playedTime = 17;
    // The array is sized by kPoints so that the copy below fills savedPositions exactly. The -1 is
    // a value an arrangement may hold and must be saved as it is.
    const int arrangement[PuzzlePentacle::kPoints] = {4, -1, 0, 2, 1};
    std::copy(arrangement, arrangement + PuzzlePentacle::kPoints, star.savedPositions);
    game().inventoryMenu.trophiesBrowser.mWonTrophies.pushBack("I_trophy_001");
    game().playedTime = 3600.5;
    game().setScore(42);
    game().currentTutorialId = "intro";
    game().tutorialPlaying = true;
    game().inGameGui.layout("inventoryButton")->setVisible(false);
    game().globalWarp.setMarker("lamp", 2, 0, true);
    // The file must exist before it is played. The call then asks for 3 plays at volume 0.75,
    // which is the music state the save records.
    writeMusic("Music/Theme.ogg");
    app().playMusic("Music/Theme.ogg", 3, 0.75f);

    // No frame runs between the set-up and this call, so playedTime is still exactly 3600.5 and
    // the music has no play used up.
    game().saveAs("golden.xml");
    expectSameDocument(readProfileFile("golden.xml"), goldenSave());
    // Trophies go to a file of their own, written by the same saveAs. It is compared character by
    // character, so a change of indentation or of the version element fails here, unlike in the
    // golden comparison.
    EXPECT_EQ(readProfileFile("trophies.xml"), "<?xml version=\"1.0\" ?>\n<GameVersion major=\"1\" minor=\"0\" />\n"
                                               "<TrophiesBrowser>\n    <Trophy id=\"I_trophy_001\" />\n"
                                               "</TrophiesBrowser>\n");
}

// Loads the golden file into a fresh game, checks the restored fields, then saves again and
// expects the same document. The field checks tell which value was lost; the final comparison also
// covers elements that no field check looks at.
TEST_F(GameWarpSaveGlTest, ALoadedGameSavesTheSameDocumentAgain)
{
    // The trophy differs from the one the first test wins, so the check near the end shows that
    // the won trophies come from trophies.xml.
    writeProfileFile("trophies.xml", "<TrophiesBrowser><Trophy id=\"I_trophy_002\"/></TrophiesBrowser>");
    ASSERT_TRUE(loadSave(goldenSave()));
    EXPECT_EQ(game().currentWarpName(), "3D/Hall.wp");
    EXPECT_EQ(game().yaw, 30.5f);
    EXPECT_EQ(game().pitch, -10.25f);
    EXPECT_EQ(game().score, 42u);
    EXPECT_EQ(game().playedTime, 3600.5);
    ASSERT_EQ(game().inventoryMenu.posology.combinations.size(), 1u);
    // findRecord returns null for an unknown name, so the test must stop here before the pointer
    // is used. The same guard stands before the other records below.
    ASSERT_NE(game().puzzleTimeHandler.findRecord("PuzzleTurner"), nullptr);
    EXPECT_EQ(game().puzzleTimeHandler.findRecord("PuzzleTurner")->played, 75);
    EXPECT_EQ(game().puzzle<PuzzleBoussole>().dialAngle, 45);
    // The separators differ between puzzles and are part of the saved text: the potards end with a
    // trailing colon, the levers have colons without a trailing one, and the safe uses dashes.
    EXPECT_EQ(std::string(game().puzzle<PuzzleTableEcoute>().potardsText().c_str()), "0:0:1:1:0:0:");
    EXPECT_EQ(game().puzzle<PuzzleTableEcoute>().playedTime, 64);
    ASSERT_EQ(game().puzzle<PuzzleTelephone>().calledKeys.size(), 3u);
    EXPECT_EQ(game().puzzle<PuzzleTelephone>().calledKeys[1], KaString("k2"));
    EXPECT_TRUE(game().puzzle<PuzzleGeiger>().battery);
    EXPECT_EQ(std::string(game().puzzle<PuzzleSerrureCoffre>().statesText().c_str()), "2-0-4");
    EXPECT_EQ(game().puzzle<PuzzleSerrureCoffre>().playedTime, 33);
    EXPECT_EQ(game().puzzle<PuzzlePorte>().stones, 3u);
    EXPECT_EQ(game().puzzle<PuzzlePorte>().wheelAngles[0], 30);
    EXPECT_EQ(game().puzzle<PuzzlePorte>().wheelAngles[1], 330);
    EXPECT_EQ(game().puzzle<PuzzlePorte>().wheelAngles[2], 90);
    EXPECT_EQ(game().puzzle<PuzzlePorte>().playedTime, 12);
    EXPECT_EQ(std::string(game().puzzle<PuzzleMonteCharge>().leversText().c_str()), "1:0:1:1:0:0:-1:-1");
    EXPECT_TRUE(game().puzzle<PuzzleMonteCharge>().power);
    EXPECT_EQ(game().puzzle<PuzzleMonteCharge>().playedTime, 41);
    EXPECT_EQ(std::string(game().puzzle<PuzzleMonteChargeCommande>().positionsText().c_str()), "3:1:5:0:2:4");
    EXPECT_EQ(game().puzzle<PuzzleMonteChargeCommande>().playedTime, 19);
    EXPECT_TRUE(game().puzzle<PuzzleChambreForte>().medalPlaced);
    EXPECT_EQ(std::string(game().puzzle<PuzzleChambreForte>().tilesText().c_str()),
              "t3-t0-t1-t2-t4-t5-t6-t7-t8-t9-t10-t11");
    EXPECT_EQ(game().puzzle<PuzzleChambreForte>().playedTime, 27);
    EXPECT_EQ(game().puzzle<PuzzleDiapo>().playedTime, 14);
    EXPECT_EQ(game().puzzle<PuzzleDiapo>().state, 0);
    EXPECT_TRUE(game().puzzle<PuzzleDiapo>().digicode);
    EXPECT_FALSE(game().puzzle<PuzzleDiapo>().first);
    EXPECT_EQ(std::string(game().puzzle<PuzzleBasRelief>().tilesText().c_str()),
              "24-23-22-21-20-19-18-17-16-15-14-13-12-11-10-9-8-7-6-5-4-3-2-1");
    EXPECT_EQ(game().puzzle<PuzzleBasRelief>().playedTime, 15);
    ASSERT_EQ(game().puzzle<PuzzleCaisse>().downStates.size(), 3u);
    EXPECT_TRUE(game().puzzle<PuzzleCaisse>().downStates[0]);
    EXPECT_FALSE(game().puzzle<PuzzleCaisse>().downStates[1]);
    EXPECT_TRUE(game().puzzle<PuzzleCaisse>().downStates[2]);
    EXPECT_EQ(game().puzzle<PuzzleCaisse>().playedTime, 21);
    EXPECT_EQ(game().puzzle<PuzzleGueridon>().wheelAngles[0], 40);
    EXPECT_EQ(game().puzzle<PuzzleGueridon>().wheelAngles[1], 320);
    EXPECT_EQ(game().puzzle<PuzzleGueridon>().wheelAngles[2], -1);
    EXPECT_EQ(game().puzzle<PuzzleGueridon>().playedTime, 22);
    ASSERT_NE(game().puzzleTimeHandler.findRecord("PuzzlePistonsSang"), nullptr);
    EXPECT_TRUE(game().puzzleTimeHandler.findRecord("PuzzlePistonsSang")->won);
    // The pistons' seconds are not part of the save.
    EXPECT_EQ(game().puzzle<PuzzlePistonsSang>().playedTime, 0);
    const PuzzleBras& arm = game().puzzle<PuzzleBras>();
    EXPECT_EQ(arm.playedTime, 42);
    EXPECT_EQ(arm.mancheCouleur, 4);
    EXPECT_EQ(arm.mainCouleur, 6);
    EXPECT_EQ(arm.poignetCouleur, 2);
    EXPECT_TRUE(arm.derviche);
    EXPECT_EQ(std::string(PuzzlePentacle::arrangementText(game().puzzle<PuzzlePentacle>().savedPositions).c_str()),
              "4:-1:0:2:1");
    EXPECT_EQ(game().puzzle<PuzzlePentacle>().playedTime, 17);
    // A continued game resumes the saved wheels, not "init".
    EXPECT_FALSE(game().puzzle<PuzzleBasRelief>().pendingInit);
    ASSERT_NE(game().puzzleTimeHandler.findRecord("PuzzleCrochetage"), nullptr);
    EXPECT_TRUE(game().puzzleTimeHandler.findRecord("PuzzleCrochetage")->skipped);
    // The step is back at its starting value although the record above was restored: a record
    // tells that the puzzle was visited, not where its pieces stood. The ferry's stones and water
    // below follow the same rule.
    EXPECT_EQ(game().puzzle<PuzzleCrochetage>().tensionStep, 0);
    ASSERT_NE(game().puzzleTimeHandler.findRecord("PuzzlePasseur"), nullptr);
    EXPECT_EQ(game().puzzleTimeHandler.findRecord("PuzzlePasseur")->played, 8);
    EXPECT_EQ(game().puzzle<PuzzlePasseur>().stoneCount, 0u);
    EXPECT_TRUE(game().puzzle<PuzzlePasseur>().waterHigh);
    ASSERT_NE(game().puzzleTimeHandler.findRecord("PuzzleSang"), nullptr);
    EXPECT_EQ(game().puzzleTimeHandler.findRecord("PuzzleSang")->played, 21);
    EXPECT_TRUE(game().puzzleTimeHandler.findRecord("PuzzleSang")->won);
    ASSERT_NE(game().puzzleTimeHandler.findRecord("PuzzleDataBase"), nullptr);
    EXPECT_EQ(game().puzzleTimeHandler.findRecord("PuzzleDataBase")->played, 25);
    EXPECT_TRUE(game().puzzleTimeHandler.findRecord("PuzzleDataBase")->won);
    // Two separate counters: the record keeps the 25 seconds, while the puzzle's own playedTime
    // would come from an element, which this puzzle doesn't write.
    EXPECT_EQ(game().puzzle<PuzzleDataBase>().playedTime, 0);
    EXPECT_EQ(game().puzzle<PuzzleDataBase>().helpStage, 0);
    EXPECT_EQ(game().puzzle<PuzzleDataBase>().searchTicks, 0u);
    const PuzzleEngrenage& train = game().puzzle<PuzzleEngrenage>();
    EXPECT_EQ(train.playedTime, 8);
    EXPECT_FALSE(train.boatPosition);
    EXPECT_EQ(train.boatAngle, 180);
    EXPECT_TRUE(train.levier);
    // The size is asserted first, since the lines below index into the list.
    ASSERT_EQ(train.storedPositions.size(), 2u);
    EXPECT_EQ(train.storedPositions[0].name, "EngrenageMobile1");
    EXPECT_EQ(train.storedPositions[0].x, 0.25f);
    EXPECT_EQ(train.storedPositions[0].y, 0.625f);
    EXPECT_EQ(train.storedPositions[1].name, "EngrenageMobile0");
    const PuzzleCircuit& circuit = game().puzzle<PuzzleCircuit>();
    EXPECT_EQ(circuit.playedTime, 27);
    ASSERT_EQ(circuit.savedPieces.size(), 2u);
    EXPECT_EQ(circuit.savedPieces[1].row, 4);
    EXPECT_EQ(circuit.savedPieces[1].col, 3);
    EXPECT_EQ(circuit.savedPieces[1].rotation, 270);
    ASSERT_EQ(circuit.savedTiles.size(), 1u);
    EXPECT_EQ(circuit.savedTiles[0].id, 7);
    EXPECT_EQ(circuit.savedTiles[0].row, 2);
    EXPECT_EQ(circuit.savedTiles[0].col, 1);
    EXPECT_EQ(std::string(game().puzzle<PuzzleKaragoz>().puzzleName.c_str()), "PuzzleKaragozFull");
    EXPECT_FALSE(game().puzzle<PuzzleKaragoz>().dervicheBroken);
    EXPECT_EQ(game().puzzle<PuzzleKaragoz>().playedTime, 50);
    EXPECT_EQ(game().globalWarp.markerStates().count("lamp"), 1u);
    // The saved globals were there before the game's entry script ran.
    EXPECT_EQ(scriptNotes()[3], "game entry visits=1");
    ASSERT_EQ(game().inventoryMenu.trophiesBrowser.mWonTrophies.size(), 1u);
    EXPECT_EQ(game().inventoryMenu.trophiesBrowser.mWonTrophies[0], "I_trophy_002");

    // No frame in between: not a microsecond is played.
    game().saveAs("again.xml");
    // A field that a reader ignores would come out here with its default value, so this catches
    // losses the checks above don't name.
    expectSameDocument(readProfileFile("again.xml"), goldenSave());
}

// Each case must fail for its own logged reason, and before anything takes effect: no warp
// entered, no score, no script global. The path checks look at the form of the name, so a path
// that leaves the data folder is refused even if it would come back in.
TEST_F(GameWarpSaveGlTest, SavesThatMustNotBePlayedAreRefusedWithoutEnteringAWarp)
{
    // Cut in half below, this gives a truncated save that starts out well formed.
    const std::string golden = goldenSave();
    struct Case
    {
        const char* what;
        std::string text;
        const char* logged;
    };
    // Two cases keep a valid warp name, so size or depth alone refuses them: 100000 nested
    // elements against a limit of 256, and 5 << 20 = 5242880 blanks. In "3D/../../outside.wp" the
    // first ".." undoes "3D" and the second climbs out. The last case carries a score of 3 and a
    // global with no warp, which would show up if elements were applied before the warp's name was
    // found.
    const Case cases[] = {
        {"malformed", "<WarpName name=\"3D/Hall.wp\"", "[GameWarp::Load] file :"},
        {"truncated", golden.substr(0, golden.size() / 2), "[GameWarp::Load] file :"},
        {"nested", saveWith(katest::nestedXml(100000)), "elements nested deeper than 256 levels"},
        {"oversized", saveWith(std::string(5 << 20, ' ')), "too large"},
        {"absolute", "<WarpName name=\"/tmp/outside.wp\" />", "WarpName \"/tmp/outside.wp\" is not a path inside"},
        {"climbing", "<WarpName name=\"3D/../../outside.wp\" />", "WarpName \"3D/../../outside.wp\" is not"},
        // Paths turn "\" into "/": a warp's name is checked as it will be
        // read, so "..\" climbs as "../" does.
        {"climbing backslashes", "<WarpName name=\"..\\..\\outside\" />",
         "WarpName \"..\\..\\outside\" is not a path inside the data folder"},
        {"climbing backslashes from inside", "<WarpName name=\"3D\\..\\..\\outside.wp\" />",
         "WarpName \"3D\\..\\..\\outside.wp\" is not a path inside the data folder"},
        {"climbing with both", "<WarpName name=\"3D/..\\..\\3D/Hall.wp\" />",
         "WarpName \"3D/..\\..\\3D/Hall.wp\" is not a path inside the data folder"},
        {"up and back in", "<WarpName name=\"..\\data\\3D\\Hall.wp\" />",
         "WarpName \"..\\data\\3D\\Hall.wp\" is not a path inside the data folder"},
        {"absolute backslashes", "<WarpName name=\"\\tmp\\outside.wp\" />",
         "WarpName \"\\tmp\\outside.wp\" is not a path inside the data folder"},
        {"empty", "<WarpName name=\"\" />", "is not a path inside the data folder"},
        {"nameless", "<WarpName path=\"3D/Hall.wp\" />", "error : no WarpName"},
        {"no warp", "<Score value=\"3\" /><Boolean name=\"hacked\" value=\"1\" />", "error : no WarpName"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log grows through the whole test. Remembering its size limits the searches below to
        // what this case logged.
        const size_t before = harness->log().size();
        EXPECT_FALSE(loadSave(c.text));
        const std::string log = logSince(before);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(log.find("entering"), std::string::npos) << log;
        // A null warp is a valid check only because each case leaves its game at the end; a warp
        // left from a case before would be found here.
        EXPECT_EQ(game().globalWarp.currentWarp(), nullptr);
        // Nothing of the save was taken.
        EXPECT_EQ(game().score, 0u);
        // A global that was never defined reads as Empty. Only the last case tries to set this
        // one.
        EXPECT_EQ(game().scriptContext.global("hacked").type(), KaVariant::Empty);
        // Needed after a refused load as well, as loadSave has already opened the in-game screen.
        leaveGame();
    }
}

// Unlike a bad warp name, a bad name inside an element doesn't refuse the save: the load succeeds
// and that one entry is left out. The test checks the refusal in the log, then that the name shows
// up neither elsewhere in the log nor in a new save.
TEST_F(GameWarpSaveGlTest, ANameThatWouldLeadOutOfItsFolderIsSkippedByEveryReader)
{
    // Each reader joins the names it reads to a folder of the data.
    struct Case
    {
        const char* reader;
        const char* element;
        const char* name;
        const char* logged;
    };
    // A name can be refused without climbing: "jar/lid" stays below its folder but holds a
    // separator, and "c:d" holds a colon. The diary's name is searched for with its quotes, so
    // that two dots inside some other text don't count as a match.
    const Case cases[] = {
        {"bag object", "<Inventory><Stack><Object id=\"lamp\" /><Object id=\"../../evil\" /></Stack></Inventory>",
         "../../evil", "[Inventory] loadState - skipping object \"../../evil\""},
        {"bag object's content",
         "<Inventory><Page><Slot><Object id=\"jar\" contentID=\"jar/lid\" /></Slot></Page></Inventory>", "jar/lid",
         "[Inventory] loadState - skipping object \"jar/lid\""},
        {"kit medicine", "<FirstAidKit HP=\"20\"><Stack><Object id=\"c:d\" /></Stack></FirstAidKit>", "c:d",
         "[FirstAidKit] loadState - skipping medicine \"c:d\""},
        {"dosage line",
         "<Posology><Combination value=\"2\"><in name=\"aspirin\" /><in name=\"..\\x\" /></Combination>"
         "</Posology>",
         "..\\x", "[Posology] loadState - skipping medicine \"..\\x\""},
        {"document", "<DocumentsBrowser><Page><Slot><Document id=\"../d\" /></Slot></Page></DocumentsBrowser>",
         "../d", "[DocumentsBrowser] loadState - skipping document \"../d\""},
        {"diary page", "<Diary currentPage=\"0\"><Page id=\"..\" /></Diary>", "\"..\"",
         "[Diary] loadState - skipping page \"..\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        const size_t before = harness->log().size();
        ASSERT_TRUE(loadSave(saveWith(c.element)));
        std::string log = logSince(before);
        const size_t refusal = log.find(c.logged);
        // The test must stop if the refusal isn't there, because erase below throws when given
        // npos as its position.
        ASSERT_NE(refusal, std::string::npos) << log;
        // Named in the refusal alone: no file under that name was looked for.
        log.erase(refusal, std::strlen(c.logged));
        EXPECT_EQ(log.find(c.name), std::string::npos) << log;
        // Nothing the game holds keeps it.
        game().saveAs("again.xml");
        // The save just written lists what the game holds, so a name missing from it was dropped
        // on reading and not merely logged.
        EXPECT_EQ(readProfileFile("again.xml").find(c.name), std::string::npos) << readProfileFile("again.xml");
        leaveGame();
    }
}

// Pins the wording a player or maintainer finds in the log: the path, the parser's message and the
// position. The text breaks off after the attribute, and the position reported is column 11, right
// after the ten characters of "<WarpName ".
TEST_F(GameWarpSaveGlTest, AnUnreadableSaveIsReportedWithItsPathAndTheParserError)
{
    const size_t before = harness->log().size();
    EXPECT_FALSE(loadSave("<WarpName name=\"3D/Hall.wp\""));
    const std::string path = profileFile("save.xml");
    const std::string log = logSince(before);
    // Two searches instead of one: the first stops at the backup reader's "error : " and leaves
    // the rest of that line open, the second pins the lines that follow, with the position.
    // Newlines inside the patterns require the lines to be adjacent.
    EXPECT_NE(log.find("Loading " + path + "\n[KaBackup::load] file :" + path + " error : "), std::string::npos)
        << log;
    EXPECT_NE(log.find("\nFailed to load file \"" + path + "\"\n[GameWarp::Load] file :" + path +
                       " error : Error parsing Element. ligne : 1 colonne : 11\n"),
              std::string::npos)
        << log;
}

// Yaw and pitch are read on their own, so a bad value in one leaves the other intact: "east" gives
// a yaw of 0 while the pitch of -30 beside it is kept.
TEST_F(GameWarpSaveGlTest, TheOrientationIsReadWithinAWholeTurnAndTheViewLimits)
{
    struct Case
    {
        const char* attributes;
        float yaw;
        float pitch;
    };
    // A value of a whole turn or more becomes 0 and isn't wrapped: 400 gives 0, not 40. A pitch
    // within a turn is held to the view limit, so 50 becomes 45, yet -400 gives 0 and not the
    // lower limit, which shows that the turn is checked first. Values that aren't finite numbers
    // and missing ones give 0 too.
    const Case cases[] = {
        {"x=\"120.5\" y=\"-20\"", 120.5f, -20.0f},
        {"x=\"400\" y=\"10\"", 0.0f, 10.0f},
        {"x=\"-360\" y=\"0\"", 0.0f, 0.0f},
        {"x=\"360\" y=\"50\"", 0.0f, 45.0f},
        {"x=\"-90\" y=\"-400\"", -90.0f, 0.0f},
        {"x=\"nan\" y=\"inf\"", 0.0f, 0.0f},
        {"x=\"east\" y=\"-30\"", 0.0f, -30.0f},
        {"", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ASSERT_TRUE(loadSave(saveWith(std::string("<Orientation ") + c.attributes + " />")));
        // Plain equality on floats works here because the expected values are all exact in binary.
        EXPECT_EQ(game().yaw, c.yaw);
        EXPECT_EQ(game().pitch, c.pitch);
        leaveGame();
    }
}

// Music from before the load keeps playing unless the save names a usable path. Without one, the
// count and volume in the element are ignored too: a save with volume 0.5 and no path leaves the
// old 0.25.
TEST_F(GameWarpSaveGlTest, TheMusicIsRequestedAgainOnlyWithAPath)
{
    writeMusic("Music/Theme.ogg");
    writeMusic("Music/Other.ogg");
    struct Case
    {
        const char* element;
        const char* path; // of the current channel after the load
        int remainingPlays;
        float volume;
        const char* logged; // the line logged, if any
    };
    // These two pointers are compared by address further down, so a case must name the variable
    // itself; a string literal with the same words might not count as equal.
    const char* const refused = "is not a path inside the data folder: the music plays on";
    const char* const endless = "is no number: the music loops endlessly";
    // A remaining count of -1 means endless. A missing attribute and an unreadable one differ for
    // the volume: none gives 1, "loud" gives 0. For the count both give -1, but the unreadable one
    // is logged. A count too large for an int stops at INT_MAX and isn't taken for endless, and
    // blanks around a number are accepted.
    const Case cases[] = {
        {"<Music path=\"Music/Other.ogg\" loopCountRemaining=\"2\" volume=\"0.5\" />", "Music/Other.ogg", 2, 0.5f,
         nullptr},
        {"<Music path=\"Music/Other.ogg\" />", "Music/Other.ogg", -1, 1.0f, nullptr},
        // A volume that is not a number is silence, as in the options; one
        // beyond 0 to 1 is brought back within.
        {"<Music path=\"Music/Other.ogg\" volume=\"nan\" />", "Music/Other.ogg", -1, 0.0f, nullptr},
        {"<Music path=\"Music/Other.ogg\" volume=\"loud\" />", "Music/Other.ogg", -1, 0.0f, nullptr},
        {"<Music path=\"Music/Other.ogg\" volume=\"5\" />", "Music/Other.ogg", -1, 1.0f, nullptr},
        {"<Music path=\"Music/Other.ogg\" volume=\"-1\" />", "Music/Other.ogg", -1, 0.0f, nullptr},
        // A count of plays is a whole number, or none: endless.
        {"<Music path=\"Music/Other.ogg\" loopCountRemaining=\"5abc\" />", "Music/Other.ogg", -1, 1.0f, endless},
        {"<Music path=\"Music/Other.ogg\" loopCountRemaining=\"99999999999\" />", "Music/Other.ogg", INT_MAX, 1.0f,
         nullptr},
        {"<Music path=\"Music/Other.ogg\" loopCountRemaining=\"-\" />", "Music/Other.ogg", -1, 1.0f, endless},
        {"<Music path=\"Music/Other.ogg\" loopCountRemaining=\"\" />", "Music/Other.ogg", -1, 1.0f, endless},
        {"<Music path=\"Music/Other.ogg\" loopCountRemaining=\" 7 \" />", "Music/Other.ogg", 7, 1.0f, nullptr},
        // Without a path the music of the game before plays on.
        {"<Music loopCountRemaining=\"2\" volume=\"0.5\" />", "Music/Theme.ogg", 4, 0.25f, nullptr},
        {"", "Music/Theme.ogg", 4, 0.25f, nullptr},
        // So does it with a path that leads out of the data, logged.
        {"<Music path=\"/tmp/Music/Other.ogg\" />", "Music/Theme.ogg", 4, 0.25f, refused},
        {"<Music path=\"../Music/Other.ogg\" volume=\"0.5\" />", "Music/Theme.ogg", 4, 0.25f, refused},
        {"<Music path=\"Music\\..\\..\\Other.ogg\" />", "Music/Theme.ogg", 4, 0.25f, refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // Restarted for each case with 4 plays and volume 0.25, values that none of the saves ask
        // for, so the checks below can tell music that played on from music that was requested
        // again.
        app().playMusic("Music/Theme.ogg", 4, 0.25f);
        const size_t before = harness->log().size();
        ASSERT_TRUE(loadSave(saveWith(c.element)));
        const std::string log = logSince(before);
        // Both messages are looked for in each case, so a case also fails if it logs the wrong
        // one. With a null logged, neither may appear.
        for (const char* line : {refused, endless})
            EXPECT_EQ(log.find(line) != std::string::npos, c.logged == line) << log;
        EXPECT_EQ(std::string(music().filePath().c_str()), c.path);
        EXPECT_EQ(app().remainingPlays(), c.remainingPlays);
        EXPECT_EQ(app().musicVolume(), c.volume);
        leaveGame();
    }
}

// The button is hidden by a value of 0 or below. An element without a value and a save without the
// element both leave it shown.
TEST_F(GameWarpSaveGlTest, TheInventoryButtonIsShownForAPositiveValueOrNone)
{
    struct Case
    {
        const char* element;
        bool visible;
    };
    const Case cases[] = {
        {"<InventoryButtonVisible value=\"1\" />", true},  {"<InventoryButtonVisible value=\"7\" />", true},
        {"<InventoryButtonVisible value=\"0\" />", false}, {"<InventoryButtonVisible value=\"-1\" />", false},
        {"<InventoryButtonVisible />", true},              {"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        ASSERT_TRUE(loadSave(saveWith(c.element)));
        EXPECT_EQ(game().inGameGui.layout("inventoryButton")->visible(), c.visible);
        leaveGame();
    }
}

// The save records how the button will stand once the viewfinder is closed, not how it looks at
// the moment of saving. Otherwise a game saved with the viewfinder up would come back without its
// button, as the viewfinder itself isn't reopened by the load.
TEST_F(GameWarpSaveGlTest, TheInventoryButtonIsSavedAsItComesBackWhenTheViewfinderCloses)
{
    startGame();
    game().setInventoryButtonVisible(false);
    game().saveAs("hidden.xml");
    EXPECT_NE(readProfileFile("hidden.xml").find("<InventoryButtonVisible value=\"0\" />"), std::string::npos);

    // Up, the viewfinder hides the button; closed, it shows it again.
    katest::writeFile(folders.data + "/Puzzles/Viewfinder.lua", "KaLayout{name = 'viewfinder'}\n");
    // A loaded layout in this puzzle's gui is what counts as the viewfinder being up, so a minimal
    // one is enough.
    ASSERT_TRUE(game().puzzle<PuzzlePhoto>().gui.load("Puzzles/Viewfinder.lua"));
    // The button is still hidden by the call at the start of the test, so the 1 expected below
    // comes from the viewfinder being open.
    game().saveAs("viewfinder.xml");
    EXPECT_NE(readProfileFile("viewfinder.xml").find("<InventoryButtonVisible value=\"1\" />"), std::string::npos);
    game().puzzle<PuzzlePhoto>().gui.unload();
    leaveGame();
    // The two steps are called directly because loadSave would write save.xml and load that, while
    // this test needs the file the game has just saved.
    ASSERT_TRUE(game().loadInGameGui(false, false));
    ASSERT_TRUE(game().load("viewfinder.xml"));
    EXPECT_TRUE(game().inGameGui.layout("inventoryButton")->visible());
    leaveGame();
}

// The current tutorial and its playing flag live in the game object, so a load must set both even
// when the save says nothing about them: an empty save has to end with "" and false.
TEST_F(GameWarpSaveGlTest, TheTutorialOfTheGameBeforeNeverCarriesOver)
{
    struct Case
    {
        const char* element;
        const char* current;
        bool playing;
    };
    // Either attribute can be missing on its own: without current the id is empty, without playing
    // the flag is false. A playing value of 2 counts as true here, while the geiger counter's
    // battery accepts 1 alone.
    const Case cases[] = {
        {"", "", false},
        {"<Tutorial current=\"intro\" playing=\"1\" />", "intro", true},
        {"<Tutorial current=\"intro\" playing=\"0\" />", "intro", false},
        {"<Tutorial playing=\"2\" />", "", true},
        {"<Tutorial current=\"map\" />", "map", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        writeProfileFile("save.xml", saveWith(c.element));
        // The load is split in two so that old values can be set after the screen opens. Set
        // before it, they could be cleared by the screen and the load's own reset would go
        // untested.
        ASSERT_TRUE(game().loadInGameGui(false, false));
        // What a script of this game set before the load.
        game().currentTutorialId = "old";
        game().tutorialPlaying = true;
        ASSERT_TRUE(game().load("save.xml"));
        EXPECT_EQ(game().currentTutorialId, c.current);
        EXPECT_EQ(game().tutorialPlaying, c.playing);
        leaveGame();
    }
}

// The digits show a sum that the score itself doesn't contain. In the main game the prologue's
// best score of 40 is added to 42, so the bar shows 082 while game().score stays 42; in the
// prologue the 42 is shown alone.
TEST_F(GameWarpSaveGlTest, TheScoreIsShownInThreeDigitsAfterThePrologueBestInTheMainGame)
{
    writeProfileFile("prologue_best_score.xml", "<BestScore value=\"40\" />");
    struct Case
    {
        bool prologue;
        const char* value;
        uint32_t score;
        const char* digits[3];
    };
    // The picture for the digit 0 is numbered 10, so 082 uses "10", "08", "02" and 042 uses "10",
    // "04", "02". The limit of 999 touches the pictures alone: the score is still 1200.
    const Case cases[] = {
        {false, "42", 42u, {"10", "08", "02"}},
        {true, "42", 42u, {"10", "04", "02"}},
        // The pictures hold one digit each: past 999 the bar shows 999.
        {true, "1200", 1200u, {"09", "09", "09"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The prologue has a save file of its own, and the in-game screen must be opened for the
        // same kind of game that the file belongs to.
        writeProfileFile(c.prologue ? "prologue_save.xml" : "save.xml",
                         saveWith(std::string("<Score value=\"") + c.value + "\" />"));
        ASSERT_TRUE(game().loadInGameGui(c.prologue, false));
        ASSERT_TRUE(game().load(c.prologue ? "prologue_save.xml" : "save.xml"));
        EXPECT_EQ(game().score, c.score);
        const char* const sprites[] = {"scoreCentaine", "scoreDizaine", "scoreUnite"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(spriteImage(sprites[i]), std::string("InventoryMenu/i_chiffre00") + c.digits[i] + ".png");
        leaveGame();
    }
    // The score holds the value's bits.
    ASSERT_TRUE(loadSave(saveWith("<Score value=\"-1\" />")));
    // -1 stored in an unsigned 32-bit score is 4294967295. It isn't refused or brought back to 0.
    EXPECT_EQ(game().score, 0xFFFFFFFFu);
}

// Loads a game with time on it, leaves, and starts a new one in the same game object: the counter
// must restart from 0 and then count the frames that run.
TEST_F(GameWarpSaveGlTest, PlayedTimeRestartsFromZeroInEveryNewGame)
{
    ASSERT_TRUE(loadSave(saveWith("<PlayedTime value=\"500.25\" />")));
    EXPECT_EQ(game().playedTime, 500.25);
    leaveGame();
    // The file is removed so that the 500.25 seconds can't be read from it again; if they appeared
    // below, they would have been left over in memory.
    std::remove(profileFile("save.xml").c_str());
    startGame();
    EXPECT_EQ(game().playedTime, 0.0);
    // The duration is in microseconds: 2000000 of them are the two seconds the save shows as
    // "2.000000".
    ASSERT_TRUE(harness->run(2000000, 250000));
    game().saveAs("1.xml");
    EXPECT_NE(readProfileFile("1.xml").find("<PlayedTime value=\"2.000000\" />"), std::string::npos)
        << readProfileFile("1.xml");
}

// Walks through the conditions for writing one after the other in a single game: a game must run,
// the name must be plain, saves must be enabled for the automatic one, and a profile must be
// chosen. The order matters, because the checks that trophies.xml is absent hold only until the
// first accepted save.
TEST_F(GameWarpSaveGlTest, SavesAreWrittenOnlyInAGameUnderAPlainFileName)
{
    // Before any game, nothing.
    game().saveAs("early.xml");
    EXPECT_FALSE(hasProfileFile("early.xml"));
    EXPECT_FALSE(hasProfileFile("trophies.xml"));

    startGame();
    // Any separator or ".." is refused, even where it does no harm: "a..b.xml" names a file in the
    // folder itself. The empty name is refused as well.
    const char* const refused[] = {"../up.xml", "sub/inner.xml", "sub\\inner.xml", "", "..", "a..b.xml"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        const size_t before = harness->log().size();
        game().saveAs(name);
        EXPECT_NE(logSince(before).find("is not a plain file name: nothing saved"), std::string::npos);
    }
    // "../up.xml" joined to the profile's folder would land here, one level up. The next two lines
    // look for what the "sub" names would have created and for the trophies, which a refused save
    // must not write either.
    EXPECT_FALSE(std::filesystem::exists(folders.saveFolder() + "/up.xml"));
    EXPECT_FALSE(std::filesystem::exists(profileFile("sub")));
    EXPECT_FALSE(hasProfileFile("trophies.xml"));

    game().saveAs("7.xml");
    EXPECT_TRUE(hasProfileFile("7.xml"));
    EXPECT_TRUE(hasProfileFile("trophies.xml"));

    // Saves disabled: the automatic save neither writes nor logs.
    game().savesEnabled = false;
    const size_t before = harness->log().size();
    // save chooses the file name itself: save.xml in the main game and prologue_save.xml in the
    // prologue, as the two checks further down show.
    game().save();
    EXPECT_FALSE(hasProfileFile("save.xml"));
    EXPECT_EQ(logSince(before).find("GameWarp::save"), std::string::npos);
    game().savesEnabled = true;
    game().prologue = true;
    game().save();
    EXPECT_TRUE(hasProfileFile("prologue_save.xml"));
    EXPECT_FALSE(hasProfileFile("save.xml"));

    // Without a profile there is no folder to write in.
    app().setCurrentProfileIndex(-1);
    game().saveAs("8.xml");
    // The name a folder would get if the index -1 were joined to "Profile" unchecked.
    EXPECT_FALSE(std::filesystem::exists(folders.saveFolder() + "/Profile-1"));
}

// Qualifying needs a record with at least one try. The seconds don't count: both records here have
// 0.
TEST_F(GameWarpSaveGlTest, APuzzleElementQualifiesByItsTimeRecordWithATry)
{
    startGame();
    struct Case
    {
        const char* name;
        bool qualifies;
    };
    addTimeRecord("PuzzleTurner", 0, 1);
    addTimeRecord("PuzzleCircuit", 0, 0);
    // One record has a try, one has none and one puzzle has no record. The name must match
    // exactly: other capitals or a trailing blank find nothing.
    const Case cases[] = {
        {"PuzzleTurner", true}, {"PuzzleCircuit", false}, {"PuzzleBras", false}, {"puzzleturner", false},
        {"PuzzleTurner ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(game().savedPuzzleQualifies(c.name), c.qualifies);
    }
}

// The time record a saved puzzle's element is tested against.
std::string recordOf(const char* name, int tries)
{
    // Only the number of tries varies: it decides whether the element is read. The skip and win
    // flags stay 0, so the tests that use this show that a puzzle needn't be finished to be saved.
    return "<PuzzleTimeHandler><Puzzle name=\"" + std::string(name) + "\" played=\"3\" try=\"" +
           std::to_string(tries) + "\" skip=\"0\" win=\"0\"/></PuzzleTimeHandler>\n";
}

// Covers the column in both directions: when its element is written and where, what a new game
// clears, and which records let it be read back. The neighbours are checked because the elements
// have a fixed order in the save.
TEST_F(GameWarpSaveGlTest, TheColumnIsSavedAfterTheCountdownOnlyOnceTriedAndReadOnlyWhenItsRecordQualifies)
{
    startGame();
    // The puzzle object outlasts its game: this reference is used across several leaveGame calls.
    // That is why old values must be cleared when a new game opens and can't be left to a
    // constructor.
    PuzzleColonne& column = game().puzzle<PuzzleColonne>();
    // i % 4 over the eight pins gives 0-1-2-3-0-1-2-3, the text expected in the element below.
    for (int i = 0; i < PuzzleColonne::kPins; ++i)
        column.states[i] = i % 4;
    column.playedTime = 12;
    // Never started: no element.
    game().saveAs("untried.xml");
    EXPECT_EQ(readProfileFile("untried.xml").find("<PuzzleColonne"), std::string::npos);

    // The record has 0 seconds while the element shows 12: the element takes its time from the
    // puzzle, the record only lets it be written.
    addTimeRecord("PuzzleColonne", 0, 1);
    game().saveAs("tried.xml");
    const SavedDocument saved = readDocument(readProfileFile("tried.xml"));
    // The whole node is compared, so an extra attribute or another attribute order would not be
    // found. The test must stop if it isn't there, since the neighbours are reached from this
    // iterator.
    const auto at = std::find(saved.nodes.begin(), saved.nodes.end(),
                              "<PuzzleColonne playedTime=\"12\" states=\"0-1-2-3-0-1-2-3\" />\n");
    ASSERT_NE(at, saved.nodes.end()) << readProfileFile("tried.xml");
    // The telephone's element, always written, comes first among them;
    // the geiger counter's, always written too, after the column.
    EXPECT_EQ((at - 1)->rfind("<Telephone>", 0), 0u);
    // Neighbours are tied down exactly because no other puzzle has a record in this game: geiger
    // counter, then warp name. rfind(text, 0) == 0 is a test for "starts with".
    EXPECT_EQ(*(at + 1), "<PuzzleGeiger battery=\"0\" />\n");
    EXPECT_EQ((at + 2)->rfind("<WarpName ", 0), 0u);

    // A new game clears the pins; the load brings them back.
    leaveGame();
    // Opened on its own, without the load, to see the cleared state in between. With loadSave a
    // value that was never cleared couldn't be told from one that was read back.
    EXPECT_TRUE(game().loadInGameGui(false, false));
    EXPECT_EQ(std::string(column.statesText().c_str()), "0-0-0-0-0-0-0-0");
    EXPECT_EQ(column.playedTime, 0);
    ASSERT_TRUE(game().load("tried.xml"));
    EXPECT_EQ(std::string(column.statesText().c_str()), "0-1-2-3-0-1-2-3");
    EXPECT_EQ(column.playedTime, 12);
    leaveGame();

    struct Case
    {
        const char* what;
        std::string records;
        const char* states;
    };
    // The states in the save, 3-2-1-0 twice, differ from both the cleared ones and those loaded
    // before, so a column that wasn't read shows as zeros. A record for another puzzle doesn't
    // help this one.
    const Case cases[] = {
        {"no record", "", "0-0-0-0-0-0-0-0"},
        {"a record without a try", recordOf("PuzzleColonne", 0), "0-0-0-0-0-0-0-0"},
        {"another puzzle's record", recordOf("PuzzleCadenas", 2), "0-0-0-0-0-0-0-0"},
        {"a record with a try", recordOf("PuzzleColonne", 1), "3-2-1-0-3-2-1-0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(loadSave(saveWith(c.records + "<PuzzleColonne playedTime=\"5\" states=\"3-2-1-0-3-2-1-0\"/>")));
        EXPECT_EQ(std::string(column.statesText().c_str()), c.states);
        leaveGame();
    }
}

// One puzzle object serves two names, PuzzleKaragoz and PuzzleKaragozFull, with a record for each.
// An element is read only if the record of its own name qualifies; if both are read, the later one
// stands. The save then writes one element, under the name that was read or, if none was, the name
// of the record found.
TEST_F(GameWarpSaveGlTest, TheShadowTheatreIsReadUnderEachRecordAndSavedUnderTheNameItWasReadOrFoundBy)
{
    // Both records have a try, so both elements are readable when both are present.
    const std::string both = "<PuzzleTimeHandler><Puzzle name=\"PuzzleKaragoz\" played=\"3\" try=\"2\" skip=\"0\""
                             " win=\"0\"/><Puzzle name=\"PuzzleKaragozFull\" played=\"4\" try=\"1\" skip=\"0\""
                             " win=\"0\"/></PuzzleTimeHandler>\n";
    const std::string broken = "<PuzzleKaragoz playedTime=\"5\" derviche=\"0\"/>";
    const std::string fixed = "<PuzzleKaragozFull playedTime=\"9\" derviche=\"1\"/>";
    struct Case
    {
        const char* what;
        std::string save;
        // Read back, then as a save right after the load writes it.
        bool dervicheBroken;
        int playedTime;
        const char* saved;
    };
    // The attribute is the opposite of dervicheBroken, and nothing but 1 means repaired: "yes", 2
    // and a missing value all leave it broken. With both records but only the first element, the
    // name stays PuzzleKaragoz, since the element read decides before the records do. An element
    // without its own record leaves the time at 0, not its 5.
    const Case cases[] = {
        {"the broken machine", recordOf("PuzzleKaragoz", 1) + "<PuzzleKaragoz playedTime=\"5\" derviche=\"1\"/>", false,
         5, "<PuzzleKaragoz playedTime=\"5\" derviche=\"1\" />"},
        {"the repaired machine", recordOf("PuzzleKaragozFull", 1) + fixed, false, 9,
         "<PuzzleKaragozFull playedTime=\"9\" derviche=\"1\" />"},
        {"both, the second wins", both + broken + fixed, false, 9,
         "<PuzzleKaragozFull playedTime=\"9\" derviche=\"1\" />"},
        {"both, the first alone", both + broken, true, 5, "<PuzzleKaragoz playedTime=\"5\" derviche=\"0\" />"},
        // Not read: named after the record found.
        {"an element without its record", recordOf("PuzzleKaragozFull", 1) + broken, true, 0,
         "<PuzzleKaragozFull playedTime=\"0\" derviche=\"0\" />"},
        {"a record without an element", recordOf("PuzzleKaragoz", 1), true, 0,
         "<PuzzleKaragoz playedTime=\"0\" derviche=\"0\" />"},
        {"no dervish", recordOf("PuzzleKaragoz", 1) + "<PuzzleKaragoz playedTime=\"5\"/>", true, 5,
         "<PuzzleKaragoz playedTime=\"5\" derviche=\"0\" />"},
        {"a dervish that is no number", recordOf("PuzzleKaragoz", 1) + "<PuzzleKaragoz derviche=\"yes\"/>", true, 0,
         "<PuzzleKaragoz playedTime=\"0\" derviche=\"0\" />"},
        {"another number", recordOf("PuzzleKaragoz", 1) + "<PuzzleKaragoz derviche=\"2\"/>", true, 0,
         "<PuzzleKaragoz playedTime=\"0\" derviche=\"0\" />"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(loadSave(saveWith(c.save)));
        EXPECT_EQ(game().puzzle<PuzzleKaragoz>().dervicheBroken, c.dervicheBroken);
        EXPECT_EQ(game().puzzle<PuzzleKaragoz>().playedTime, c.playedTime);
        game().saveAs("theatre.xml");
        const std::string text = readProfileFile("theatre.xml");
        EXPECT_NE(text.find(c.saved), std::string::npos) << text;
        // The element once, under one name.
        const size_t first = text.find("<PuzzleKaragoz");
        ASSERT_NE(first, std::string::npos);
        EXPECT_EQ(text.find("<PuzzleKaragoz", first + 1), std::string::npos) << text;
        // What was written reads back.
        leaveGame();
        // Loads the file the game has just written, where the element may have another name than
        // in the case's save: the values must survive that as well.
        EXPECT_TRUE(game().loadInGameGui(false, false));
        ASSERT_TRUE(game().load("theatre.xml"));
        EXPECT_EQ(game().puzzle<PuzzleKaragoz>().dervicheBroken, c.dervicheBroken);
        EXPECT_EQ(game().puzzle<PuzzleKaragoz>().playedTime, c.playedTime);
        leaveGame();
    }

    // Repaired from the script, the dervish is saved fixed; a new game
    // makes it loose again, and nothing is written before a try.
    ASSERT_TRUE(loadSave(saveWith("")));
    game().saveAs("untried.xml");
    EXPECT_EQ(readProfileFile("untried.xml").find("<PuzzleKaragoz"), std::string::npos);
    addTimeRecord("PuzzleKaragoz", 0, 1);
    game().puzzle<PuzzleKaragoz>().repaired();
    game().saveAs("repaired.xml");
    EXPECT_NE(readProfileFile("repaired.xml").find("<PuzzleKaragoz playedTime=\"0\" derviche=\"1\" />"),
              std::string::npos);
    leaveGame();
    EXPECT_TRUE(game().loadInGameGui(false, false));
    EXPECT_TRUE(game().puzzle<PuzzleKaragoz>().dervicheBroken);
    // Both puzzles know about the dervish, with opposite meanings: dervicheBroken true and
    // derviche false both say that it isn't repaired. A new game must reset the two together.
    EXPECT_FALSE(game().puzzle<PuzzleBras>().derviche);
    leaveGame();
}

// The three painted zones, the time and the dervish are saved; the brush colour isn't. The dervish
// can also reach the arm from the shadow theatre's element, even with no record for the arm.
TEST_F(GameWarpSaveGlTest, ThePaintedArmKeepsItsZonesAndDervishOnceTriedAndANewGameClearsThem)
{
    startGame();
    PuzzleBras& arm = game().puzzle<PuzzleBras>();
    arm.playedTime = 9;
    arm.mancheCouleur = 4;
    arm.mainCouleur = 1;
    arm.poignetCouleur = 5;
    // Given a colour so that it can show a leak: the exact element expected below has no attribute
    // for it, and it must be clean after the load.
    arm.pinceauCouleur = 2;
    arm.setDerviche();
    game().saveAs("untried.xml");
    EXPECT_EQ(readProfileFile("untried.xml").find("<PuzzleBras"), std::string::npos);
    addTimeRecord("PuzzleBras", 0, 1);
    game().saveAs("tried.xml");
    const std::string tried = readProfileFile("tried.xml");
    // The exact text fixes the attribute names, which are shorter than the fields: manche, main
    // and poignet.
    EXPECT_NE(tried.find("<PuzzleBras playedTime=\"9\" manche=\"4\" main=\"1\" poignet=\"5\" derviche=\"1\" />"),
              std::string::npos)
        << tried;
    leaveGame();

    // A new game: bare zones, a clean brush, no dervish.
    EXPECT_TRUE(game().loadInGameGui(false, false));
    EXPECT_EQ(arm.mancheCouleur, PuzzleBras::kClean);
    EXPECT_EQ(arm.pinceauCouleur, PuzzleBras::kClean);
    EXPECT_FALSE(arm.derviche);
    EXPECT_EQ(arm.playedTime, 0);
    leaveGame();

    // Read back: the five attributes; the brush stays as it was.
    writeProfileFile("save.xml", tried);
    EXPECT_TRUE(game().loadInGameGui(false, false));
    ASSERT_TRUE(game().load("save.xml"));
    EXPECT_EQ(arm.playedTime, 9);
    EXPECT_EQ(arm.mancheCouleur, 4);
    EXPECT_EQ(arm.mainCouleur, 1);
    EXPECT_EQ(arm.poignetCouleur, 5);
    EXPECT_TRUE(arm.derviche);
    EXPECT_EQ(arm.pinceauCouleur, PuzzleBras::kClean);
    leaveGame();

    // Not read without a try.
    ASSERT_TRUE(loadSave(saveWith(recordOf("PuzzleBras", 0) +
                                  "<PuzzleBras playedTime=\"9\" manche=\"4\" main=\"1\" poignet=\"5\" derviche=\"1\"/>")));
    EXPECT_EQ(arm.mancheCouleur, PuzzleBras::kClean);
    EXPECT_FALSE(arm.derviche);
    leaveGame();

    // The machine repaired before the arm's first visit: the arm hears of
    // it from the machine's element; a loose dervish tells it nothing.
    for (const char* derviche : {"1", "0"}) {
        SCOPED_TRACE(derviche);
        ASSERT_TRUE(loadSave(saveWith(recordOf("PuzzleKaragozFull", 1) + "<PuzzleKaragozFull playedTime=\"3\" derviche=\"" +
                                      derviche + "\"/>")));
        EXPECT_EQ(arm.derviche, std::string(derviche) == "1");
        leaveGame();
    }
}

// Covers what the painting reads from its child elements, which of their values count, and where
// the element stands in the save.
TEST_F(GameWarpSaveGlTest, ThePaintingIsReadWhenItsRecordQualifiesAndANewGameClearsIt)
{
    PuzzleTurner& painting = game().puzzle<PuzzleTurner>();
    // Packs the whole state into one line, as ids|frame|side|nails|seconds, so a case needs a
    // single expected text. A cleared painting gives "|in|front|0:0:0:0:|0". It captures by
    // reference, so each call reads the current values.
    auto state = [&] {
        return std::string(painting.foundIdsText().c_str()) + "|" + (painting.frameOut ? "out" : "in") + "|" +
               (painting.frontShown ? "front" : "back") + "|" +
               CluePuzzle::flagsText(painting.nailPulled, PuzzleTurner::kNails).c_str() + "|" +
               std::to_string(painting.playedTime);
    };
    struct Case
    {
        const char* what;
        std::string records;
        std::string element;
        const char* state;
    };
    // An id met twice keeps its last place: 1138, 1142, 1138 becomes 1142, 1138. A flag needs
    // exactly 1, so a frame value of 2 and nails "0:2:x" change nothing. Children that are missing
    // keep their new-game values. Without a try the seconds stay 0 too, so the element as a whole
    // is passed over.
    const Case cases[] = {
        {"as saved", recordOf("PuzzleTurner", 1),
         "<Clues value=\"1138:1142:\"/><CadreOut value=\"1\"/><Front value=\"0\"/><Nails value=\"1:0:1:1:\"/>",
         "1138:1142:|out|back|1:0:1:1:|5"},
        {"an id twice", recordOf("PuzzleTurner", 1), "<Clues value=\"1138:1142:1138:\"/>",
         "1142:1138:|in|front|0:0:0:0:|5"},
        {"values that change nothing", recordOf("PuzzleTurner", 1),
         "<CadreOut value=\"2\"/><Front value=\"1\"/><Nails value=\"0:2:x\"/>", "|in|front|0:0:0:0:|5"},
        {"no try", recordOf("PuzzleTurner", 0), "<Clues value=\"1138:\"/>", "|in|front|0:0:0:0:|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(loadSave(saveWith(c.records + "<PuzzleTurner playedTime=\"5\">" + c.element + "</PuzzleTurner>")));
        EXPECT_EQ(state(), c.state);
        leaveGame();
    }
    // Saved right after the countdown, and a new game starts it afresh.
    ASSERT_TRUE(loadSave(saveWith(recordOf("PuzzleTurner", 1) + "<PuzzleTurner playedTime=\"5\"><Nails value=\"1:\"/>"
                                                                "</PuzzleTurner>")));
    game().saveAs("painting.xml");
    const SavedDocument saved = readDocument(readProfileFile("painting.xml"));
    // Searched by its beginning, since the node's text includes its children. The blank after the
    // name makes sure the name ends there.
    const auto at = std::find_if(saved.nodes.begin(), saved.nodes.end(),
                                 [](const std::string& node) { return node.rfind("<PuzzleTurner ", 0) == 0; });
    ASSERT_NE(at, saved.nodes.end()) << readProfileFile("painting.xml");
    EXPECT_EQ((at - 1)->rfind("<PuzzleTimer>", 0), 0u);
    // One flag was given and four are written: the nails missing from the list count as 0.
    EXPECT_NE(at->find("<Nails value=\"1:0:0:0:\" />"), std::string::npos) << *at;
    leaveGame();
    EXPECT_TRUE(game().loadInGameGui(false, false));
    EXPECT_EQ(state(), "|in|front|0:0:0:0:|0");
    leaveGame();
}

// The characters found, the slide and the cut tapes are saved; boatNameSeen isn't. It is set to
// true before saving, so finding it false after the load shows that it was left out.
TEST_F(GameWarpSaveGlTest, TheLibraryDocumentKeepsItsCharactersSlideAndTapesButNotTheBoatName)
{
    startGame();
    PuzzleBibliotheque& document = game().puzzle<PuzzleBibliotheque>();
    // Neither sorted nor of one kind, letters around a digit, so the text "F:0:I:" shows that the
    // order found is kept.
    for (const char* id : {"F", "0", "I"})
        document.foundIds.pushBack(id);
    document.slidePresent = false;
    document.tapeCut[0] = document.tapeCut[1] = true;
    document.boatNameSeen = true;
    document.playedTime = 7;
    game().saveAs("untried.xml");
    EXPECT_EQ(readProfileFile("untried.xml").find("<PuzzleBibliotheque"), std::string::npos);

    addTimeRecord("PuzzleBibliotheque", 0, 1);
    game().saveAs("tried.xml");
    const SavedDocument saved = readDocument(readProfileFile("tried.xml"));
    // The expected text includes the printer's four-blank indentation of the children. The slide
    // is written as 0 because it is no longer present, and the two cut tapes as "1:1:0:0:".
    const auto at = std::find(saved.nodes.begin(), saved.nodes.end(),
                              "<PuzzleBibliotheque playedTime=\"7\">\n    <Clues value=\"F:0:I:\" />\n"
                              "    <Diapo value=\"0\" />\n    <Scotch value=\"1:1:0:0:\" />\n"
                              "</PuzzleBibliotheque>\n");
    ASSERT_NE(at, saved.nodes.end()) << readProfileFile("tried.xml");
    // The telephone's element, always written, comes first among them.
    EXPECT_EQ((at - 1)->rfind("<Telephone>", 0), 0u);

    // A new game clears it all; the load brings all back but the boat's
    // name, which is found again.
    leaveGame();
    EXPECT_TRUE(game().loadInGameGui(false, false));
    EXPECT_EQ(std::string(document.foundIdsText().c_str()), "");
    EXPECT_TRUE(document.slidePresent);
    EXPECT_EQ(std::string(PuzzleBibliotheque::flagsText(document.tapeCut, 4).c_str()), "0:0:0:0:");
    EXPECT_FALSE(document.boatNameSeen);
    ASSERT_TRUE(game().load("tried.xml"));
    EXPECT_EQ(std::string(document.foundIdsText().c_str()), "F:0:I:");
    EXPECT_FALSE(document.slidePresent);
    EXPECT_EQ(std::string(PuzzleBibliotheque::flagsText(document.tapeCut, 4).c_str()), "1:1:0:0:");
    EXPECT_FALSE(document.boatNameSeen);
    EXPECT_EQ(document.playedTime, 7);
    leaveGame();

    struct Case
    {
        const char* what;
        std::string records;
        const char* element;
        const char* clues;
        bool slide;
        const char* tapes;
    };
    const std::string tried = recordOf("PuzzleBibliotheque", 1);
    // Tapes are read by position and need exactly 1: in "2:x:-1:1:1" the fourth alone counts, and
    // the fifth value has no tape. For the slide, 0 removes it, a following 7 leaves it removed,
    // but a following "x" puts it back. A repeated character moves to the end, so F, I, F becomes
    // I, F.
    const Case cases[] = {
        {"no record", "", "<Clues value=\"F:\"/><Diapo value=\"0\"/>", "", true, "0:0:0:0:"},
        {"another puzzle's record", recordOf("PuzzleColonne", 1), "<Clues value=\"F:\"/>", "", true, "0:0:0:0:"},
        {"a repeated character", tried, "<Clues value=\"F:I:F:\"/>", "I:F:", true, "0:0:0:0:"},
        {"three tapes", tried, "<Scotch value=\"1:0:1\"/>", "", true, "1:0:1:0:"},
        {"tapes that are not 1", tried, "<Scotch value=\"2:x:-1:1:1\"/>", "", true, "0:0:0:1:"},
        {"a slide of 2", tried, "<Diapo value=\"2\"/>", "", true, "0:0:0:0:"},
        {"the slide off", tried, "<Diapo value=\"0\"/><Diapo value=\"7\"/>", "", false, "0:0:0:0:"},
        {"a slide of no number", tried, "<Diapo value=\"0\"/><Diapo value=\"x\"/>", "", true, "0:0:0:0:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(loadSave(saveWith(c.records + "<PuzzleBibliotheque playedTime=\"5\">" + c.element +
                                      "</PuzzleBibliotheque>")));
        EXPECT_EQ(std::string(document.foundIdsText().c_str()), c.clues);
        EXPECT_EQ(document.slidePresent, c.slide);
        EXPECT_EQ(std::string(PuzzleBibliotheque::flagsText(document.tapeCut, 4).c_str()), c.tapes);
        leaveGame();
    }
}

// The arrangement is written right after the column, and only with a record that has a try. Both
// puzzles get one, so that the column is there to be the neighbour.
TEST_F(GameWarpSaveGlTest, ThePentaclesArrangementFollowsTheColumnOnlyOnceTriedAndComesBack)
{
    startGame();
    PuzzlePentacle& star = game().puzzle<PuzzlePentacle>();
    const int arrangement[PuzzlePentacle::kPoints] = {2, -1, 4, 0, 1};
    std::copy(arrangement, arrangement + PuzzlePentacle::kPoints, star.savedPositions);
    star.playedTime = 14;
    game().saveAs("untried.xml");
    EXPECT_EQ(readProfileFile("untried.xml").find("<PuzzlePentacle"), std::string::npos);

    for (const char* name : {"PuzzleColonne", "PuzzlePentacle"}) {
        addTimeRecord(name, 0, 1);
    }
    game().saveAs("tried.xml");
    const SavedDocument saved = readDocument(readProfileFile("tried.xml"));
    const auto at = std::find(saved.nodes.begin(), saved.nodes.end(),
                              "<PuzzlePentacle playedTime=\"14\" positions=\"2:-1:4:0:1\" />\n");
    ASSERT_NE(at, saved.nodes.end()) << readProfileFile("tried.xml");
    EXPECT_EQ((at - 1)->rfind("<PuzzleColonne ", 0), 0u);

    leaveGame();
    EXPECT_TRUE(game().loadInGameGui(false, false));
    // A new game puts -99 in each point. This differs from the -1 that a saved arrangement may
    // hold, so a cleared state can't be mistaken for a saved one.
    EXPECT_EQ(std::string(PuzzlePentacle::arrangementText(star.savedPositions).c_str()), "-99:-99:-99:-99:-99");
    ASSERT_TRUE(game().load("tried.xml"));
    EXPECT_EQ(std::string(PuzzlePentacle::arrangementText(star.savedPositions).c_str()), "2:-1:4:0:1");
    EXPECT_EQ(star.playedTime, 14);
}

// The compass comes between the telephone and the column in the save. Its angle and time are
// cleared by a new game, restored by the load, and ignored when the save has no record for it.
TEST_F(GameWarpSaveGlTest, TheCompassAngleIsSavedBeforeTheColumnAndANewGameTurnsItBackTo0)
{
    startGame();
    PuzzleBoussole& compass = game().puzzle<PuzzleBoussole>();
    compass.dialAngle = 123;
    compass.playedTime = 9;
    game().saveAs("untried.xml");
    EXPECT_EQ(readProfileFile("untried.xml").find("<PuzzleBoussole"), std::string::npos);

    // The order of these records is not what orders the elements: the test above expects the
    // pentacle after the column, and here the compass goes before it.
    for (const char* name : {"PuzzleBoussole", "PuzzleColonne"}) {
        addTimeRecord(name, 0, 1);
    }
    game().saveAs("tried.xml");
    const SavedDocument saved = readDocument(readProfileFile("tried.xml"));
    const auto at = std::find(saved.nodes.begin(), saved.nodes.end(), "<PuzzleBoussole playedTime=\"9\" angle=\"123\" />\n");
    ASSERT_NE(at, saved.nodes.end()) << readProfileFile("tried.xml");
    // The telephone's element, always written, comes first among them.
    EXPECT_EQ((at - 1)->rfind("<Telephone>", 0), 0u);
    EXPECT_EQ((at + 1)->rfind("<PuzzleColonne ", 0), 0u);

    leaveGame();
    EXPECT_TRUE(game().loadInGameGui(false, false));
    EXPECT_EQ(compass.dialAngle, 0);
    EXPECT_EQ(compass.playedTime, 0);
    // A new game also leaves the compass hidden.
    EXPECT_FALSE(compass.visible());
    ASSERT_TRUE(game().load("tried.xml"));
    EXPECT_EQ(compass.dialAngle, 123);
    EXPECT_EQ(compass.playedTime, 9);
    leaveGame();
    // Without its record the element is not read.
    ASSERT_TRUE(loadSave(saveWith("<PuzzleBoussole playedTime=\"5\" angle=\"77\"/>")));
    EXPECT_EQ(compass.dialAngle, 0);
}

// The battery needs no time record in either direction: it is written in every save made here and
// read from the element alone.
TEST_F(GameWarpSaveGlTest, TheGeigerBatteryIsAlwaysSavedAndNoNewGameInheritsIt)
{
    startGame();
    PuzzleGeiger& geiger = game().puzzle<PuzzleGeiger>();
    EXPECT_FALSE(geiger.battery);
    geiger.battery = true;
    // Written with no time record, after the puzzles before it.
    game().saveAs("battery.xml");
    const SavedDocument saved = readDocument(readProfileFile("battery.xml"));
    const auto at = std::find(saved.nodes.begin(), saved.nodes.end(), "<PuzzleGeiger battery=\"1\" />\n");
    ASSERT_NE(at, saved.nodes.end()) << readProfileFile("battery.xml");
    // With no time record in this game, the telephone and the geiger counter are the only puzzle
    // elements, so they stand next to each other, with the warp's name after them.
    EXPECT_EQ((at - 1)->rfind("<Telephone>", 0), 0u);
    EXPECT_EQ((at + 1)->rfind("<WarpName ", 0), 0u);

    // A new game starts without it; the loaded game has it back.
    leaveGame();
    EXPECT_TRUE(game().loadInGameGui(false, false));
    EXPECT_FALSE(geiger.battery);
    ASSERT_TRUE(game().load("battery.xml"));
    EXPECT_TRUE(geiger.battery);
    leaveGame();

    struct Case
    {
        const char* element;
        bool battery;
    };
    // Nothing but 1 puts the battery in: 2, "on", a missing value and a missing element all leave
    // it out.
    const Case cases[] = {
        {"", false},
        {"<PuzzleGeiger battery=\"1\"/>", true},
        {"<PuzzleGeiger battery=\"0\"/>", false},
        {"<PuzzleGeiger battery=\"2\"/>", false},
        {"<PuzzleGeiger battery=\"on\"/>", false},
        {"<PuzzleGeiger/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // Starts from the opposite of what is expected, so the result can't be a value that was
        // simply left standing from the case before.
        geiger.battery = !c.battery;
        ASSERT_TRUE(loadSave(saveWith(c.element)));
        EXPECT_EQ(geiger.battery, c.battery);
        leaveGame();
    }
}

// The countdown must run only inside its game: it stops when the game is left, keeps quiet in the
// menus, and a later load starts it again from its own saved time.
TEST_F(GameWarpSaveGlTest, ACountdownStopsWithItsGameAndALaterLoadShowsTheSavedOne)
{
    // Written before the load, because loading a running countdown also loads its layout. The 20
    // is the layout's own duration; the time left in the save, 5 and later 3, is what the
    // countdown then shows.
    katest::writeFile(folders.data + "/Puzzles/PuzzleTimer/PuzzleTimer.lua",
                      "TimerDuration = '20'\nKaLayout{name = 'PuzzleTimer', KaSpriteLayout{name = 'JaugeFg'}}\n");
    const std::string running = "<PuzzleTimer><PuzzleEnCours value=\"1\"/><TimeLeft value=\"5\"/></PuzzleTimer>";
    ASSERT_TRUE(loadSave(saveWith(running)));
    // Makes the end callback leave a script note, which the test can then look for.
    defineCallbacks({"PuzzleTimerEnd"});
    PuzzleTimer& countdown = game().puzzleTimer;
    EXPECT_EQ(countdown.running, 1);
    EXPECT_TRUE(countdown.gui.loaded);
    // 1.1 seconds cross one whole second, so the countdown goes from 5 to 4 and no further.
    ASSERT_TRUE(harness->run(1100000));
    EXPECT_EQ(countdown.timeLeft, 4);

    // Left for the menus: no tick there, no end called.
    leaveGame();
    EXPECT_EQ(countdown.running, 0);
    EXPECT_FALSE(countdown.gui.loaded);
    scriptNotes().clear();
    // Six seconds are more than the four left: a countdown still ticking would reach its end in
    // this time, changing timeLeft and leaving a note.
    ASSERT_TRUE(harness->run(6000000));
    EXPECT_EQ(countdown.timeLeft, 4);
    EXPECT_TRUE(scriptNotes().empty());

    ASSERT_TRUE(loadSave(saveWith("<PuzzleTimer><PuzzleEnCours value=\"1\"/><TimeLeft value=\"3\"/></PuzzleTimer>")));
    EXPECT_TRUE(countdown.gui.loaded);
    EXPECT_EQ(countdown.timeLeft, 3);
    // Saved as it runs.
    game().saveAs("running.xml");
    // No frame has run since the load, so the 3 is unchanged. This is searched in the raw text, so
    // the newlines and the indentation are those of the save's own writer.
    EXPECT_NE(readProfileFile("running.xml").find("<PuzzleTimer>\n    <PuzzleEnCours value=\"1\" />\n    <TimeLeft "
                                                  "value=\"3\" />\n</PuzzleTimer>"),
              std::string::npos);
}

// Neither startGame nor loadInGameGui is called first, so no game runs. The load must report that
// and enter no warp.
TEST_F(GameWarpSaveGlTest, ALoadOutsideAGameIsRefused)
{
    const size_t before = harness->log().size();
    EXPECT_FALSE(game().load("save.xml"));
    EXPECT_NE(logSince(before).find("GameWarp::load: no game runs: save.xml not loaded\n"), std::string::npos);
    EXPECT_EQ(game().globalWarp.currentWarp(), nullptr);
}

} // namespace
