// The puzzles' elements of a saved game: the time records of the
// "PuzzleTimeHandler" element, the countdown's "PuzzleTimer" and the
// puzzles' own elements ("PuzzleColonne", "PuzzleTurner",
// "PuzzleBibliotheque", "PuzzleBoussole", "PuzzleSerrureCoffre",
// "PuzzlePorte", "PuzzleMonteCharge", "PuzzleMonteChargeCommande",
// "PuzzleTableEcoute", "PuzzleEngrenage", "PuzzleCircuit",
// "PuzzleChambreForte", "PuzzleDiapo", "PuzzleKaragoz", "PuzzleKaragozFull", "PuzzleBras",
// "PuzzleBasRelief", "PuzzleCaisse", "PuzzleGueridon", "PuzzlePentacle"), the telephone's
// "Telephone", whose called keys never hold ":", and the geiger counter's
// "PuzzleGeiger", whose battery saves as "1" or "0". Any bytes give
// records that save and read back to the same records, and counts that stay
// within the number of records; a countdown that runs or not, with seconds left within its
// duration (at least one while it runs); pins within their four positions,
// the safe's dials within their six symbols, the wheel door's stones within
// three and its rings at resting angles (multiples of 30 below 360), a
// compass angle within a turn, and played seconds of 0 or more, which save
// and read back the same; the painting's found ids each once and never
// empty, which save and read back the same; a library document whose
// characters are listed once each and whose state saves and reads back the
// same; the lift's levers within -1 to 1 and the panel's tiles each on its
// own slot or at home, which save and read back the same; the listening
// table's potards within 0 to 2, potard 1 at 0, which save and read back the
// same; the gear train's boat at a quarter turn and its gears' places on the
// screen, which save and read back the same; the circuit's pieces at quarter
// turns, at most as many as its board holds, and its tiles on the board's
// slots, at most ten, which save and read back the same; the strong room's
// ring empty or of twelve names, and the bas-relief's 24 parts, which save
// and read back the same; the shadow theatre's element, named after the
// element read, with a dervish that saves and reads back the same; the
// crate's tiles, one state per "Tile" child; the slide viewer's
// orientation within its four; the pedestal table's wheels
// each unset (-1) or within a turn; the painted arm's zones each within its
// seven colours; the pentacle's arrangement empty (-99) or each point empty
// or holding one of the five elements; each of which saves and reads back
// the same. The read back is one walk over the game's catalogue: every
// element of a puzzle's entry that the input holds is read, saved, read by
// a puzzle built afresh and saved again, and both saves are the same text
// under the name read.
#include <cstdlib>
#include <string>

#include <tinyxml.h>

#include "KaFuzz.h"
#include "KaTestXml.h"
#include "app/PuzzleTable.h"
#include "base/RecordingContext.h"
#include "core/KaXml.h"
#include "media/KaSoundManager.h"
#include "puzzlekit/PuzzleTimeHandler.h"
#include "puzzlekit/PuzzleTimer.h"
#include "puzzles/PuzzleBibliotheque.h"
#include "puzzles/PuzzleCaisse.h"
#include "puzzles/PuzzleBoussole.h"
#include "puzzles/PuzzleCircuit.h"
#include "puzzles/PuzzleColonne.h"
#include "puzzles/PuzzleDiapo.h"
#include "puzzles/PuzzleEngrenage.h"
#include "puzzles/PuzzleGueridon.h"
#include "puzzles/PuzzleBasRelief.h"
#include "puzzles/PuzzleChambreForte.h"
#include "puzzles/PuzzleKaragoz.h"
#include "puzzles/PuzzleBras.h"
#include "puzzles/PuzzlePentacle.h"
#include "puzzles/PuzzlePorte.h"
#include "puzzles/PuzzleMonteCharge.h"
#include "puzzles/PuzzleMonteChargeCommande.h"
#include "puzzles/PuzzleSerrureCoffre.h"
#include "puzzles/PuzzleTableEcoute.h"
#include "puzzles/PuzzleGeiger.h"
#include "puzzles/PuzzleTelephone.h"
#include "puzzles/PuzzleTurner.h"

namespace {

template <class Saved>
std::string saved(Saved& object)
{
    TiXmlDocument document;
    object.save(&document);
    return katest::printedXml(document);
}

void checkCountdown(katest::RecordingContext& context, const TiXmlElement* element)
{
    PuzzleTimer timer(context);
    timer.load(element);
    if (timer.running != 0 && timer.running != 1)
        std::abort(); // a running flag that is no flag
    if (timer.duration < 1)
        std::abort(); // a gauge that divides by nothing
    const TiXmlElement* left = element->FirstChildElement("TimeLeft");
    if (left && left->Attribute("value") && (timer.timeLeft < timer.running || timer.timeLeft > timer.duration))
        std::abort(); // seconds left beyond the countdown
    timer.stop();
}

// A puzzle of numbered pieces (the column's pins, the safe's dials): its
// seconds, each piece within its positions; then what it saves reads back
// the same.
template <class P>
void checkPieces(katest::RecordingContext& context, PuzzleTimeHandler& handler, const TiXmlElement* element,
                 int positions)
{
    P puzzle(context, handler);
    puzzle.load(element);
    if (puzzle.playedTime < 0)
        std::abort(); // negative seconds for the time records
    for (int state : puzzle.states)
        if (state < 0 || state >= positions)
            std::abort(); // a piece beyond its positions
}

// An clue puzzle's element: its seconds and its found ids, each once
// and never empty; then what it saves reads back the same.
template <class WithClues>
void checkCluePuzzle(katest::RecordingContext& context, PuzzleTimeHandler& handler, const TiXmlElement* element)
{
    WithClues puzzle(context, handler);
    puzzle.load(element);
    if (puzzle.playedTime < 0)
        std::abort(); // negative seconds for the time records
    for (unsigned int i = 0; i < puzzle.foundIds.size(); ++i) {
        if (puzzle.foundIds[i].isEmpty())
            std::abort(); // an empty id
        for (unsigned int j = 0; j < i; ++j)
            if (puzzle.foundIds[j] == puzzle.foundIds[i])
                std::abort(); // an id listed twice
    }
}

void checkCompass(katest::RecordingContext& context, PuzzleTimeHandler& handler, const TiXmlElement* element)
{
    PuzzleBoussole compass(context, handler);
    compass.load(element);
    if (compass.playedTime < 0)
        std::abort(); // negative seconds for the time records
    if (compass.dialAngle < 0 || compass.dialAngle >= 360)
        std::abort(); // an angle beyond a turn
}

void checkDoor(katest::RecordingContext& context, PuzzleTimeHandler& handler, const TiXmlElement* element)
{
    PuzzlePorte door(context, handler);
    door.load(element);
    if (door.playedTime < 0)
        std::abort(); // negative seconds for the time records
    if (door.stones > PuzzlePorte::kMaxStones)
        std::abort(); // more stones than slots
    for (int angle : door.wheelAngles)
        if (angle < 0 || angle >= 360 || angle % 30 != 0)
            std::abort(); // a ring that could not rest there
}

void checkStrongRoom(katest::RecordingContext& context, PuzzleTimeHandler& handler, const TiXmlElement* element)
{
    PuzzleChambreForte room(context, handler);
    room.load(element);
    if (room.playedTime < 0)
        std::abort(); // negative seconds for the time records
    if (!room.tileStates.isEmpty() && room.tileStates.size() != unsigned(PuzzleChambreForte::kSlots))
        std::abort(); // a ring the next visit would read past
}

void checkSlideViewer(katest::RecordingContext& context, PuzzleTimeHandler& handler, const TiXmlElement* element)
{
    PuzzleDiapo viewer(context, handler);
    viewer.load(element);
    if (viewer.playedTime < 0)
        std::abort(); // negative seconds for the time records
    if (viewer.state < 0 || viewer.state > 3)
        std::abort(); // an orientation with no red point nor zoom
}

void checkBasRelief(katest::RecordingContext& context, PuzzleTimeHandler& handler, const TiXmlElement* element)
{
    PuzzleBasRelief relief(context, handler);
    relief.load(element);
    if (relief.playedTime < 0)
        std::abort(); // negative seconds for the time records
}

void checkPedestal(katest::RecordingContext& context, PuzzleTimeHandler& handler, const TiXmlElement* element)
{
    PuzzleGueridon table(context, handler);
    table.load(element);
    if (table.playedTime < 0)
        std::abort(); // negative seconds for the time records
    for (int angle : table.wheelAngles)
        if (angle < -1 || angle >= 360)
            std::abort(); // a wheel turned past a turn
}

void checkListeningTable(katest::RecordingContext& context, PuzzleTimeHandler& handler, const TiXmlElement* element)
{
    PuzzleTableEcoute table(context, handler);
    table.load(element);
    if (table.playedTime < 0)
        std::abort(); // negative seconds for the time records
    for (uint32_t value : table.potardValues)
        if (value > 2)
            std::abort(); // a potard off the table's rows
    if (table.potardValues[1] != 0)
        std::abort(); // potard 1 reads back as 0
}

void checkGears(katest::RecordingContext& context, PuzzleTimeHandler& handler, const TiXmlElement* element)
{
    PuzzleEngrenage train(context, handler);
    train.load(element);
    if (train.playedTime < 0)
        std::abort(); // negative seconds for the time records
    if (train.boatAngle < 0 || train.boatAngle >= 360 || train.boatAngle % 90 != 0)
        std::abort(); // a boat turned where no quarter turn takes it
    for (unsigned int i = 0; i < train.storedPositions.size(); ++i) {
        const EngrenageData& place = train.storedPositions[i];
        if (!(place.x >= 0.0f && place.x <= 1.0f && place.y >= 0.0f && place.y <= 1.0f))
            std::abort(); // a gear off the screen
    }
}

void checkCircuit(katest::RecordingContext& context, PuzzleTimeHandler& handler, const TiXmlElement* element)
{
    PuzzleCircuit circuit(context, handler);
    circuit.load(element);
    if (circuit.playedTime < 0)
        std::abort(); // negative seconds for the time records
    if (circuit.savedPieces.size() > unsigned(PuzzleCircuit::kRows * PuzzleCircuit::kColumns))
        std::abort(); // more pieces than the board holds
    for (unsigned int i = 0; i < circuit.savedPieces.size(); ++i) {
        const int rotation = circuit.savedPieces[i].rotation;
        if (rotation < 0 || rotation >= 360 || rotation % 90 != 0)
            std::abort(); // a piece no click turns back to a quarter
    }
    if (circuit.savedTiles.size() > unsigned(PuzzleCircuit::kTiles))
        std::abort(); // more tiles than the stock holds
    for (unsigned int i = 0; i < circuit.savedTiles.size(); ++i) {
        const TileData& tile = circuit.savedTiles[i];
        if (tile.row < 0 || tile.row >= PuzzleCircuit::kRows || tile.col < 0 ||
            tile.col >= PuzzleCircuit::kTileColumns)
            std::abort(); // a tile off the board
    }
}

void checkLift(katest::RecordingContext& context, PuzzleTimeHandler& handler, const TiXmlElement* element)
{
    PuzzleMonteCharge lift(context, handler);
    lift.load(element);
    if (lift.playedTime < 0)
        std::abort(); // negative seconds for the time records
    for (int lever : lift.levers)
        if (lever < -1 || lever > 1)
            std::abort(); // a lever beyond its two positions
}

void checkPanel(katest::RecordingContext& context, PuzzleTimeHandler& handler, const TiXmlElement* element)
{
    PuzzleMonteCharge lift(context, handler);
    PuzzleMonteChargeCommande panel(context, handler, lift);
    panel.load(element);
    if (panel.playedTime < 0)
        std::abort(); // negative seconds for the time records
    bool taken[PuzzleMonteChargeCommande::kTiles] = {};
    for (int slot : panel.positions) {
        if (slot < -1 || slot >= PuzzleMonteChargeCommande::kTiles)
            std::abort(); // a tile on no slot
        if (slot >= 0 && taken[slot])
            std::abort(); // two tiles on one slot
        if (slot >= 0)
            taken[slot] = true;
    }
}

void checkTelephone(katest::RecordingContext& context, const TiXmlElement* element)
{
    PuzzleTelephone telephone(context);
    telephone.load(element);
    for (unsigned int i = 0; i < telephone.calledKeys.size(); ++i)
        if (telephone.calledKeys[i].find(":"))
            std::abort(); // a key that would save as two
}

void checkGeiger(katest::RecordingContext& context, const TiXmlElement* element)
{
    PuzzleGeiger geiger(context);
    geiger.battery = true;
    geiger.load(element);
    const std::string text = saved(geiger);
    if (text != "<PuzzleGeiger battery=\"" + std::string(geiger.battery ? "1" : "0") + "\" />")
        std::abort(); // a battery saved as neither
}

void checkTheatre(katest::RecordingContext& context, PuzzleTimeHandler& handler, const TiXmlElement* element)
{
    PuzzleKaragoz theatre(context, handler);
    theatre.load(element);
    if (theatre.playedTime < 0)
        std::abort(); // negative seconds for the time records
    if (theatre.puzzleName != element->Value() || theatre.settings().name != theatre.puzzleName)
        std::abort(); // saved under another name than the one read
}

void checkCrate(katest::RecordingContext& context, PuzzleTimeHandler& handler, const TiXmlElement* element)
{
    PuzzleCaisse crate(context, handler);
    crate.load(element);
    if (crate.playedTime < 0)
        std::abort(); // negative seconds for the time records
    unsigned int children = 0;
    for (const TiXmlElement* tile = element->FirstChildElement("Tile"); tile; tile = tile->NextSiblingElement("Tile"))
        ++children;
    if (crate.downStates.size() != children || !crate.tiles.isEmpty())
        std::abort(); // a state for no "Tile", or a tile made by a load
}

void checkArm(katest::RecordingContext& context, PuzzleTimeHandler& handler, const TiXmlElement* element)
{
    PuzzleBras arm(context, handler);
    arm.load(element);
    if (arm.playedTime < 0)
        std::abort(); // negative seconds for the time records
    for (int colour : {arm.mancheCouleur, arm.mainCouleur, arm.poignetCouleur})
        if (colour < 0 || colour > PuzzleBras::kClean)
            std::abort(); // a zone with no sprite of its colour
}

void checkPentacle(katest::RecordingContext& context, PuzzleTimeHandler& handler, const TiXmlElement* element)
{
    PuzzlePentacle star(context, handler);
    star.load(element);
    if (star.playedTime < 0)
        std::abort(); // negative seconds for the time records
    bool empty = true;
    for (int value : star.savedPositions)
        empty = empty && value == PuzzlePentacle::kNoRecord;
    if (!empty && !PuzzlePentacle::isArrangement(star.savedPositions))
        std::abort(); // a point the next visit would read the element names past
}

// Each saved element of the catalogue's puzzles that the input holds, read
// by its puzzle of the first table and saved, is read back by the same
// puzzle of the second and saved again to the same text, under the name it
// was read from.
void checkRoundTrips(const PuzzleTable& first, const PuzzleTable& second, const TiXmlDocument& document)
{
    const KaArray<PuzzleTable::Row>& rows = first.rows();
    for (unsigned int i = 0; i < rows.size(); ++i) {
        const PuzzleEntry& entry = *rows[i].entry;
        if (entry.keeps == PuzzleEntry::KeepsNothing)
            continue;
        for (const char* name : entry.elements) {
            const TiXmlElement* element = name ? document.FirstChildElement(name) : nullptr;
            if (!element)
                continue;
            entry.load(*rows[i].layout, element);
            TiXmlDocument once;
            entry.save(*rows[i].layout, &once);
            const TiXmlElement* written = once.FirstChildElement();
            if (!written || std::string(written->Value()) != name)
                std::abort(); // saved under another name than the one read
            const std::string text = katest::printedXml(once);
            TiXmlDocument again;
            KaXmlParse(again, text.c_str(), text.size());
            KaLayout& copy = *second.rows()[i].layout;
            entry.load(copy, again.FirstChildElement());
            TiXmlDocument twice;
            entry.save(copy, &twice);
            if (katest::printedXml(twice) != text)
                std::abort(); // the save does not read back
        }
    }
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    // Some puzzles listen to the sound manager once built: its device is
    // silent and closes before the process ends, as in KaFuzzApp.h.
    static katest::RecordingContext* context = [] {
        setenv("ALSOFT_DRIVERS", "null", 1);
        std::atexit([] { KaSoundManager::deleteInstance(); });
        return new katest::RecordingContext;
    }();
    TiXmlDocument document;
    KaXmlParse(document, reinterpret_cast<const char*>(data), size);
    PuzzleTimeHandler handler(*context);
    if (const TiXmlElement* countdown = document.FirstChildElement("PuzzleTimer"))
        checkCountdown(*context, countdown);
    if (const TiXmlElement* column = document.FirstChildElement("PuzzleColonne"))
        checkPieces<PuzzleColonne>(*context, handler, column, PuzzleColonne::kPositions);
    if (const TiXmlElement* painting = document.FirstChildElement("PuzzleTurner"))
        checkCluePuzzle<PuzzleTurner>(*context, handler, painting);
    if (const TiXmlElement* library = document.FirstChildElement("PuzzleBibliotheque"))
        checkCluePuzzle<PuzzleBibliotheque>(*context, handler, library);
    if (const TiXmlElement* safe = document.FirstChildElement("PuzzleSerrureCoffre"))
        checkPieces<PuzzleSerrureCoffre>(*context, handler, safe, PuzzleSerrureCoffre::kSymbols);
    if (const TiXmlElement* crate = document.FirstChildElement("PuzzleCaisse"))
        checkCrate(*context, handler, crate);
    if (const TiXmlElement* compass = document.FirstChildElement("PuzzleBoussole"))
        checkCompass(*context, handler, compass);
    if (const TiXmlElement* door = document.FirstChildElement("PuzzlePorte"))
        checkDoor(*context, handler, door);
    if (const TiXmlElement* room = document.FirstChildElement("PuzzleChambreForte"))
        checkStrongRoom(*context, handler, room);
    if (const TiXmlElement* slides = document.FirstChildElement("PuzzleDiapo"))
        checkSlideViewer(*context, handler, slides);
    if (const TiXmlElement* relief = document.FirstChildElement("PuzzleBasRelief"))
        checkBasRelief(*context, handler, relief);
    if (const TiXmlElement* pedestal = document.FirstChildElement("PuzzleGueridon"))
        checkPedestal(*context, handler, pedestal);
    if (const TiXmlElement* arm = document.FirstChildElement("PuzzleBras"))
        checkArm(*context, handler, arm);
    if (const TiXmlElement* star = document.FirstChildElement("PuzzlePentacle"))
        checkPentacle(*context, handler, star);
    if (const TiXmlElement* table = document.FirstChildElement("PuzzleTableEcoute"))
        checkListeningTable(*context, handler, table);
    if (const TiXmlElement* gears = document.FirstChildElement("PuzzleEngrenage"))
        checkGears(*context, handler, gears);
    if (const TiXmlElement* circuit = document.FirstChildElement("PuzzleCircuit"))
        checkCircuit(*context, handler, circuit);
    if (const TiXmlElement* lift = document.FirstChildElement("PuzzleMonteCharge"))
        checkLift(*context, handler, lift);
    if (const TiXmlElement* panel = document.FirstChildElement("PuzzleMonteChargeCommande"))
        checkPanel(*context, handler, panel);
    if (const TiXmlElement* telephone = document.FirstChildElement("Telephone"))
        checkTelephone(*context, telephone);
    if (const TiXmlElement* geiger = document.FirstChildElement("PuzzleGeiger"))
        checkGeiger(*context, geiger);
    for (const char* name : {PuzzleKaragoz::kBrokenName, PuzzleKaragoz::kRepairedName})
        if (const TiXmlElement* theatre = document.FirstChildElement(name))
            checkTheatre(*context, handler, theatre);
    {
        PuzzleTable first(*context, handler);
        PuzzleTable second(*context, handler);
        checkRoundTrips(first, second, document);
    }
    const TiXmlElement* element = document.FirstChildElement("PuzzleTimeHandler");
    if (!element)
        return 0;
    handler.load(element);
    const int count = int(handler.records.size());
    for (int limit : {-1, 0, 60, 2147483647}) {
        const int won = handler.nbPuzzleWon(limit);
        const int inTime = handler.nbPuzzleWonInTime(limit);
        if (won < 0 || won > count || inTime < 0 || inTime > won)
            std::abort(); // a count beyond the records
    }
    const std::string text = saved(handler);
    TiXmlDocument again;
    KaXmlParse(again, text.c_str(), text.size());
    PuzzleTimeHandler copy(*context);
    copy.load(again.FirstChildElement("PuzzleTimeHandler"));
    if (saved(copy) != text)
        std::abort(); // the save does not read back
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("records.xml", std::string("<PuzzleTimeHandler><Puzzle name=\"PuzzleCadenas\" played=\"12\" try=\"2\""
                                         " skip=\"0\" win=\"1\"/><Puzzle name=\"PuzzleColonne\" played=\"40\""
                                         " try=\"1\" skip=\"1\" win=\"0\"/></PuzzleTimeHandler>"));
    seeds.add("odd.xml", std::string("<PuzzleTimeHandler><Puzzle played=\"-5\" try=\"99999999999\" win=\"x\"/>"
                                     "<Other name=\"a\"/><Puzzle name=\"a\" played=\"2147483647\" win=\"1\"/>"
                                     "<Puzzle name=\"b\" played=\"2147483647\" win=\"1\"/>text</PuzzleTimeHandler>"));
    // The ferry keeps only its record: an element of its name is not read.
    seeds.add("ferry.xml", std::string("<PuzzleTimeHandler><Puzzle name=\"PuzzlePasseur\" played=\"8\" try=\"3\""
                                       " skip=\"0\" win=\"1\"/></PuzzleTimeHandler><PuzzlePasseur playedTime=\"x\""
                                       " stoneCount=\"9\"/>"));
    // So does the blood analysis board.
    seeds.add("blood.xml", std::string("<PuzzleTimeHandler><Puzzle name=\"PuzzleSang\" played=\"21\" try=\"4\""
                                       " skip=\"0\" win=\"1\"/></PuzzleTimeHandler><PuzzleSang playedTime=\"7\"/>"));
    // So does the database terminal.
    seeds.add("terminal.xml", std::string("<PuzzleTimeHandler><Puzzle name=\"PuzzleDataBase\" played=\"25\""
                                          " try=\"2\" skip=\"0\" win=\"1\"/></PuzzleTimeHandler>"
                                          "<PuzzleDataBase playedTime=\"7\" helpStage=\"9\"/>"));
    seeds.add("countdown.xml", std::string("<PuzzleTimer><PuzzleEnCours value=\"1\"/><TimeLeft value=\"4\"/>"
                                           "</PuzzleTimer>"));
    seeds.add("countdown-odd.xml", std::string("<PuzzleTimer><TimeLeft value=\"-5\"/><PuzzleEnCours value=\"7\"/>"
                                               "<TimeLeft value=\"2147483647\"/><TimeLeft value=\"x\"/>"
                                               "<TimeLeft value=\"0\"/></PuzzleTimer>"));
    seeds.add("painting.xml", std::string("<PuzzleTurner playedTime=\"12\"><Clues value=\"1138:1142:\"/>"
                                          "<CadreOut value=\"1\"/><Front value=\"0\"/><Nails value=\"1:0:1:1:\"/>"
                                          "</PuzzleTurner>"));
    seeds.add("painting-odd.xml", std::string("<PuzzleTurner playedTime=\"x\"><Clues value=\"a:::a:b\"/><Clues/>"
                                              "<CadreOut value=\"99999999999\"/><Front value=\"-0\"/>"
                                              "<Nails value=\"1:1:1:1:1:1:x\"/><Other value=\"1\"/>text"
                                              "</PuzzleTurner>"));
    seeds.add("safe.xml", std::string("<PuzzleSerrureCoffre playedTime=\"33\" states=\"2-0-4\"/>"));
    seeds.add("safe-odd.xml", std::string("<PuzzleSerrureCoffre playedTime=\"-1\" states=\"9-x-4\"/>"
                                          "<PuzzleSerrureCoffre states=\"-1-0-4\"/>"));
    seeds.add("safe-wide.xml", std::string("<PuzzleSerrureCoffre playedTime=\"7\" states=\"2147483648-6--7\"/>"));
    seeds.add("crate.xml", std::string("<PuzzleCaisse playedTime=\"21\"><Tile down=\"1\"/><Tile down=\"0\"/>"
                                       "<Tile down=\"1\"/></PuzzleCaisse>"));
    seeds.add("crate-odd.xml", std::string("<PuzzleCaisse playedTime=\"-2\"><Tile down=\"2\"/><Tile down=\"yes\"/>"
                                           "<tile down=\"1\"/>text<Tile/><Other/><Tile down=\"99999999999\"/>"
                                           "</PuzzleCaisse>"));
    seeds.add("table.xml", std::string("<PuzzleTableEcoute playedTime=\"64\"><Potards value=\"0:2:1:1:0:0:\"/>"
                                       "</PuzzleTableEcoute>"));
    seeds.add("table-odd.xml", std::string("<PuzzleTableEcoute playedTime=\"x\">"
                                           "<Potards value=\"9:-1:x:1:1:1:1:1:1:\"/>"
                                           "<Potards value=\"::4294967298:1e3: 1\"/><Potards/></PuzzleTableEcoute>"));
    seeds.add("telephone.xml", std::string("<Telephone><Called value=\"k1:k2:\"/></Telephone>"));
    seeds.add("geiger.xml", std::string("<PuzzleGeiger battery=\"1\"/>"));
    seeds.add("geiger-odd.xml", std::string("<PuzzleGeiger battery=\" 1junk\"/><PuzzleGeiger battery=\"2\"/>"));
    seeds.add("telephone-odd.xml", std::string("<Telephone><Called value=\"::a::\"/><Called/><Other value=\"b\"/>"
                                               "text<Called value=\"x:\"/></Telephone>"));
    seeds.add("strongroom.xml", std::string("<PuzzleChambreForte playedTime=\"27\" medal=\"1\""
                                            " tiles=\"t3-t0-t1-t2-t4-t5-t6-t7-t8-t9-t10-t11\"/>"));
    seeds.add("strongroom-odd.xml", std::string("<PuzzleChambreForte playedTime=\"x\" medal=\"-3\""
                                                " tiles=\"a-b--c-d-e-f-g-h-i-j-k-l\"/>"
                                                "<PuzzleChambreForte medal=\"yes\" tiles=\"a-b\"/>"));
    seeds.add("slides.xml", std::string("<PuzzleDiapo playedTime=\"14\" state=\"0\" digicode=\"1\" first=\"0\"/>"));
    seeds.add("slides-odd.xml", std::string("<PuzzleDiapo playedTime=\"-4\" state=\"-1\" digicode=\"x\""
                                            " first=\"99999999999\"/><PuzzleDiapo state=\"4\"/>"));
    seeds.add("basrelief.xml", std::string("<PuzzleBasRelief playedTime=\"15\" tiles=\"24-23-22-21-20-19-18-17-"
                                           "16-15-14-13-12-11-10-9-8-7-6-5-4-3-2-1\"/>"));
    seeds.add("basrelief-odd.xml", std::string("<PuzzleBasRelief playedTime=\"-5\" tiles=\"1-2-x-4-5-6-7-8-9-10-"
                                               "11-12-13-14-15-16-17-18-19-20-21-22-23-99999999999\"/>"
                                               "<PuzzleBasRelief tiles=\"1-2-3\"/>"));
    seeds.add("pedestal.xml", std::string("<PuzzleGueridon playedTime=\"22\" w0=\"40\" w1=\"320\" w2=\"-1\"/>"));
    seeds.add("pedestal-odd.xml", std::string("<PuzzleGueridon playedTime=\"-3\" w0=\"x\" w1=\"720\""
                                              " w2=\"99999999999\"/><PuzzleGueridon w0=\"-20\"/>"));
    seeds.add("door.xml", std::string("<PuzzlePorte playedTime=\"12\" stones=\"3\" w0=\"30\" w1=\"330\" w2=\"90\"/>"));
    seeds.add("door-odd.xml", std::string("<PuzzlePorte playedTime=\"-1\" stones=\"-1\" w0=\"abc\" w1=\"44\""
                                          " w2=\"-2147483648\"/><PuzzlePorte stones=\"7\"/>"));
    seeds.add("door-wide.xml", std::string("<PuzzlePorte stones=\"99999999999\" w0=\"1000\" w1=\"-30\" w2=\"\"/>"));
    seeds.add("lift.xml", std::string("<PuzzleMonteCharge playedTime=\"41\" levers=\"1:0:1:1:0:0:-1:-1\" "
                                      "power=\"1\"/>"));
    seeds.add("lift-odd.xml", std::string("<PuzzleMonteCharge playedTime=\"x\" levers=\"7:-2:1:2147483648\" "
                                          "power=\"2\"/><PuzzleMonteCharge levers=\"\"/>"));
    seeds.add("panel.xml", std::string("<PuzzleMonteChargeCommande playedTime=\"19\" pos=\"3:1:5:0:2:4\"/>"));
    seeds.add("panel-odd.xml", std::string("<PuzzleMonteChargeCommande playedTime=\"-4\" pos=\"9:-3:1:1:x\"/>"));
    seeds.add("gears.xml", std::string("<PuzzleEngrenage playedTime=\"8\" boatPosition=\"0\" boatAngle=\"180\""
                                       " levier=\"1\"><Engrenage id=\"EngrenageMobile1\" x=\"0.250000\""
                                       " y=\"0.625000\"/><Engrenage id=\"EngrenageMobile0\" x=\"0.75\""
                                       " y=\"0.125\"/></PuzzleEngrenage>"));
    seeds.add("gears-odd.xml", std::string("<PuzzleEngrenage playedTime=\"-3\" boatPosition=\"x\" boatAngle=\"45\""
                                           " levier=\"7\"><Engrenage x=\"0.5\"/><Engrenage id=\"a\" x=\"nan\""
                                           " y=\"inf\"/>text<Other/><Engrenage id=\"%s%n\" x=\"1e39\""
                                           " y=\"-0\"/></PuzzleEngrenage>"));
    seeds.add("gears-wide.xml", std::string("<PuzzleEngrenage boatAngle=\"2147483647\" levier=\"-1\">"
                                            "<Engrenage id=\"EngrenageMobile0\" x=\"0.1234567\" y=\"1\"/>"
                                            "</PuzzleEngrenage>"));
    seeds.add("circuit.xml", std::string("<PuzzleCircuit playedTime=\"27\"><Piece row=\"0\" col=\"0\""
                                         " rotation=\"90\"/><Piece row=\"4\" col=\"3\" rotation=\"270\"/>"
                                         "<Tile id=\"7\" row=\"2\" col=\"1\"/></PuzzleCircuit>"));
    seeds.add("circuit-odd.xml", std::string("<PuzzleCircuit playedTime=\"x\"><Tile id=\"1\" row=\"7\" col=\"0\"/>"
                                             "<Tile id=\"2\" row=\"0\" col=\"-1\"/><Tile id=\"3\" row=\"1\""
                                             " col=\"1\"/><Tile id=\"4\" row=\"1\" col=\"1\"/><Piece row=\"0\""
                                             " col=\"0\"/><Piece row=\"1\" col=\"1\" rotation=\"2147483647\"/>"
                                             "<Tile row=\"0\" col=\"0\"/>text<Other/></PuzzleCircuit>"));
    seeds.add("column.xml", std::string("<PuzzleColonne playedTime=\"12\" states=\"0-1-2-3-0-1-2-3\"/>"));
    seeds.add("document.xml", std::string("<PuzzleBibliotheque playedTime=\"9\"><Clues value=\"F:0:I:\"/>"
                                          "<Diapo value=\"0\"/><Scotch value=\"1:1:0:0:\"/></PuzzleBibliotheque>"));
    seeds.add("document-odd.xml", std::string("<PuzzleBibliotheque playedTime=\"x\"><Clues value=\"F:I:F::Q\"/>"
                                              "<Diapo value=\"2\"/><Scotch value=\"1:0:1\"/><Diapo/>"
                                              "<Scotch value=\"9:1:x:1:1:1\"/><Clues/></PuzzleBibliotheque>"));
    seeds.add("arm.xml", std::string("<PuzzleBras playedTime=\"42\" manche=\"4\" main=\"6\" poignet=\"2\""
                                     " derviche=\"1\"/>"));
    seeds.add("arm-odd.xml", std::string("<PuzzleBras playedTime=\"-4\" manche=\"7\" main=\"x\""
                                         " poignet=\"-2147483648\" derviche=\"2\"/><PuzzleBras manche=\"3\"/>"));
    seeds.add("theatre.xml", std::string("<PuzzleKaragoz playedTime=\"30\" derviche=\"0\"/>"
                                         "<PuzzleKaragozFull playedTime=\"50\" derviche=\"1\"/>"));
    seeds.add("theatre-odd.xml", std::string("<PuzzleKaragozFull playedTime=\"-1\" derviche=\"1x\"/>"
                                             "<PuzzleKaragoz derviche=\"-2147483648\" playedTime=\"99999999999\"/>"));
    seeds.add("compass.xml", std::string("<PuzzleBoussole playedTime=\"30\" angle=\"271\"/>"));
    seeds.add("compass-odd.xml", std::string("<PuzzleBoussole playedTime=\"x\" angle=\"-2147483648\"/>"
                                             "<PuzzleBoussole angle=\"99999999999\"/>"));
    seeds.add("pentacle.xml", std::string("<PuzzlePentacle playedTime=\"17\" positions=\"4:-1:0:2:1\"/>"));
    seeds.add("pentacle-odd.xml", std::string("<PuzzlePentacle playedTime=\"x\" positions=\"9:0:0:0:0\"/>"
                                              "<PuzzlePentacle positions=\"-99\"/>"));
    seeds.add("pentacle-wide.xml", std::string("<PuzzlePentacle playedTime=\"-1\""
                                               " positions=\"-1:-2147483648:4:5:2147483648\"/>"));
    // Each value in range, the whole never solvable: kept as read here, the
    // puzzles start again from their script's "init" when next opened.
    seeds.add("hostile-records.xml", std::string("<PuzzleTimeHandler><Puzzle name=\"PuzzlePentacle\""
                                                 " played=\"2147483647\" try=\"2147483647\" skip=\"0\""
                                                 " win=\"0\"/></PuzzleTimeHandler>"
                                                 "<PuzzlePentacle playedTime=\"5\" positions=\"0:0:0:0:0\"/>"));
    seeds.add("hostile-pentacle.xml",
              std::string("<PuzzlePentacle playedTime=\"5\" positions=\"-1:-1:-1:-1:-1\"/>"));
    seeds.add("hostile-basrelief.xml", std::string("<PuzzleBasRelief playedTime=\"6\" tiles=\"0-99999-25-"
                                                   "2147483647-1-1-1-1-9-10-11-12-13-14-15-16-17-18-19-20-21-22-"
                                                   "23-24\"/>"));
    seeds.add("hostile-strongroom.xml", std::string("<PuzzleChambreForte playedTime=\"7\" medal=\"1\" tiles=\""
                                                    "solution-solution-solution-solution-solution-solution-"
                                                    "solution-solution-solution-solution-solution-solution\"/>"));
    seeds.add("hostile-strongroom-init.xml", std::string("<PuzzleChambreForte medal=\"1\""
                                                         " tiles=\"init-init-init-init-init-init-init-init-init-"
                                                         "init-init-init\"/>"));
    seeds.add("hostile-strongroom-empty.xml", std::string("<PuzzleChambreForte medal=\"0\" tiles=\"-----------\"/>"));
    seeds.add("column-odd.xml", std::string("<PuzzleColonne playedTime=\"-5\" states=\"4--1-2147483647-x\"/>"
                                            "<PuzzleColonne playedTime=\"99999999999\"/>"));
}
