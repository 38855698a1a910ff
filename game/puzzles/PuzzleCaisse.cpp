/*
 * Runs a five by five board of two-state tiles that must match a solution text picked by a variant
 * number. A tile's click flips that tile and calls back into the crate, which writes the board as
 * "0" and "1" tokens, compares line signatures to light the indicators, and compares whole texts
 * to decide the win. The tile widgets last for one visit, while downStates carries their states on
 * to the next visit and the save: readValues() copies it into new tiles and teardown() copies it
 * back. The variant is set before Puzzle::enter(), because the names of the background, solution
 * and indicators are built from it.
 */
#include "PuzzleCaisse.h"

#include <tinyxml.h>

#include "base/GuiLookup.h"
#include "base/WholeNumber.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "media/KaSoundManager.h"
#include "puzzlekit/PuzzleScreen.h"
#include "warp/KaWarpAttributes.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

const char* const kName = "PuzzleCaisse";

Puzzle::Settings crateSettings()
{
    Puzzle::Settings settings;
    settings.name = kName;
    settings.clearsInGame = true;
    settings.victoryDelay = 2;
    // The player may still leave the solved crate; the win is then lost.
    settings.victoryDisablesQuit = false;
    return settings;
}

// Tile n of line k: rows run left to right, columns top to bottom.
int tileOfLine(int k, int i, bool column)
{
    // With kSide 5, tile 2 of row 1 is 1 * 5 + 2 = 7, and tile 2 of column 1 is 1 + 2 * 5 = 11.
    return column ? k + i * PuzzleCaisse::kSide : k * PuzzleCaisse::kSide + i;
}

bool isDownToken(const KaArray<KaString>& tokens, int n)
{
    // The sign is tested first, as the cast would turn -1 into a huge index. A token beyond the
    // text is not down.
    return n >= 0 && unsigned(n) < tokens.size() && tokens[n] == "1";
}

// Not the plain opposite of isDownToken(): a token such as "x" is neither up nor down, so a down
// token beside it may count as neither joined nor single.
bool isUpToken(const KaArray<KaString>& tokens, int n)
{
    // A token the text lacks reads as "0".
    return n < 0 || unsigned(n) >= tokens.size() || tokens[n] == "0";
}

} // namespace

// ------------------------------------------------------------------ a tile

PuzzleCaisseTile::PuzzleCaisseTile(PuzzleCaisse& crate, int tileId, const KaString& up, const KaString& downFace)
    : id(tileId), upPath(up), downPath(downFace), down(false), m_crate(crate)
{
    setSizeType(KaILayout::Percent);
    setSize(KaVector3f32(1.0f, 1.0f, userSize().z));
    // Sized before their pictures, which then keep that size.
    upSprite.setSizeType(KaILayout::Percent);
    upSprite.setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    downSprite.setSizeType(KaILayout::Percent);
    downSprite.setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    upSprite.load(KaPath(upPath));
    downSprite.load(KaPath(downPath));
    setUpLayout(&upSprite);
    setDownLayout(&downSprite);
}

PuzzleCaisseTile::~PuzzleCaisseTile()
{
    // The two faces are members, destroyed before the base class's destructor runs, so the button
    // lets go of them here while they still exist.
    setUpLayout(nullptr);
    setDownLayout(nullptr);
}

bool PuzzleCaisseTile::onClick()
{
    // The state must change before refresh(), which reads it through boardText().
    setDown(!down);
    m_crate.refresh();
    return false;
}

// Changes the state and the pictures but does not refresh the crate, so readValues() can restore a
// whole board without a sound or a victory test for each tile.
void PuzzleCaisseTile::setDown(bool d)
{
    down = d;
    // A down tile shows its down face at rest and its up face pressed.
    upSprite.load(KaPath(d ? downPath : upPath));
    downSprite.load(KaPath(d ? upPath : downPath));
}

// -------------------------------------------------------------- the crate

PuzzleCaisse::PuzzleCaisse(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, crateSettings()), variant(0)
{
}

PuzzleCaisse::~PuzzleCaisse()
{
    // Outside any click: the tiles a closing never reached go now.
    for (unsigned int i = 0; i < tiles.size(); ++i) {
        // Taken out of its slot first, so that the slot does not keep a pointer to a deleted tile.
        // After a teardown() the list is already empty.
        if (KaI3DObject2* slot = tiles[i]->parent())
            slot->removeChild(tiles[i]);
        delete tiles[i];
    }
    tiles.clear();
}

void PuzzleCaisse::enter(int v)
{
    // A new number in an open crate would make the indicator names and the end's argument disagree
    // with the solution already read.
    if (!isRunning())
        variant = v;
    Puzzle::enter();
}

KaString PuzzleCaisse::variantName(const char* stem) const
{
    KaString name;
    // With variant 2, the stem "Solution" gives "Solution2".
    name.format("%s%d", stem, variant);
    return name;
}

void PuzzleCaisse::bindWidgets()
{
    // Clicks reach the tiles until the victory.
    if (KaButtonLayout* block = guiButton(gui, "block"))
        block->clickPassThrough = true;
}

void PuzzleCaisse::readValues()
{
    tiles.clear();
    if (KaSpriteLayout* background = guiSprite(gui, "background"))
        background->load(KaPath(gui.value(variantName("Background")).toString()));

    // Counts up from "tile0" and stops at the first slot the GUI lacks, so a gap ends the board:
    // without "tile7", only tiles 0 to 6 are made.
    for (int n = 0;; ++n) {
        KaLayout* slot = dynamic_cast<KaLayout*>(gui.layout(numberedName("tile", n)));
        if (!slot)
            break;
        PuzzleCaisseTile* tile = new PuzzleCaisseTile(*this, n, gui.value("TileUp").toString(),
                                                      gui.value("TileDown").toString());
        // Held in m_tileClicks so that teardown() can cut all the clicks at once, before the
        // tiles' delayed deletion.
        m_tileClicks.add(tile->onValidatedSignal, tile, &PuzzleCaisseTile::onClick);
        slot->addChild(tile);
        tiles.pushBack(tile);
    }
    if (tiles.size() != unsigned(kTiles))
        KaLog("[PuzzleCaisse] enter - the script has %u tile slots, not %d: the missing tiles count as up\n",
              tiles.size(), kTiles);
    m_solution = gui.value(variantName("Solution")).toString();
    const unsigned int tokens = m_solution.split("-").size();
    if (tokens != unsigned(kTiles))
        KaLog("[PuzzleCaisse] enter - \"%s\" has %u tokens, not %d: the missing ones count as \"0\"\n",
              variantName("Solution").c_str(), tokens, kTiles);

    // The states the last visit or the saved game left, as far as there
    // are tiles for them.
    if (downStates.size() > tiles.size())
        KaLog("[PuzzleCaisse] enter - %u remembered tiles for %u: the others are dropped\n", downStates.size(),
              tiles.size());
    // Stops at the shorter list; a tile with no remembered state stays up, as it was constructed.
    for (unsigned int i = 0; i < downStates.size() && i < tiles.size(); ++i)
        tiles[i]->setDown(downStates[i]);
}

void PuzzleCaisse::drawPieces()
{
    drawIndicators();
}

bool PuzzleCaisse::refresh()
{
    if (!isRunning())
        return false;
    // Drawn before the victory test, so the solving click lights its last lines too.
    drawIndicators();
    if (!isSolved())
        return false;
    testVictory();
    return true;
}

KaString PuzzleCaisse::boardText() const
{
    // Tiles 0 and 2 down give "1-0-1-0-0…". The form must stay that of the script's solution,
    // since isSolved() compares the two as plain texts.
    KaString text;
    for (unsigned int i = 0; i < tiles.size(); ++i) {
        if (i > 0)
            text.append('-');
        text.append(tiles[i]->down ? '1' : '0');
    }
    return text;
}

PuzzleCaisse::LineSignature PuzzleCaisse::lineSignature(const KaArray<KaString>& tokens, int k, bool column)
{
    LineSignature signature;
    for (int i = 0; i < kSide; ++i) {
        if (!isDownToken(tokens, tileOfLine(k, i, column)))
            continue;
        ++signature.count;
        const bool hasBefore = i > 0;
        const bool hasAfter = i < kSide - 1;
        // Neighbours are looked for within the line, with -1 past its ends. Tiles 4 and 5 follow
        // each other in number but lie in different rows, so they never join.
        const int before = hasBefore ? tileOfLine(k, i - 1, column) : -1;
        const int after = hasAfter ? tileOfLine(k, i + 1, column) : -1;
        if ((hasBefore && isDownToken(tokens, before)) || (hasAfter && isDownToken(tokens, after)))
            ++signature.joined;
        else if ((!hasBefore || isUpToken(tokens, before)) && (!hasAfter || isUpToken(tokens, after)))
            ++signature.single;
    }
    return signature;
}

void PuzzleCaisse::drawIndicators()
{
    // The sound belongs to the redraw, so drawPieces() plays it as well as a click. An empty
    // script value means no sound.
    const KaString sound = gui.value("soundClick").toString();
    if (!sound.isEmpty())
        KaSoundManager::instance()->playSound(sound, 1.0f, "sfx");

    const KaArray<KaString> board = boardText().split("-");
    const KaArray<KaString> solution = m_solution.split("-");
    const KaString indicators = variantName("indicators");
    for (int k = 0; k < kSide; ++k) {
        if (KaILayout* layout = guiLayout(gui, indicators))
            if (!layout->visible())
                layout->setVisible(true);
        // The same k is a column for "Up" and a row for "Side"; the last argument of
        // lineSignature() must agree with the name.
        drawLineIndicators(k, "Up", "indicatorUp", lineSignature(solution, k, true), lineSignature(board, k, true));
        drawLineIndicators(k, "Side", "indicatorSide", lineSignature(solution, k, false),
                           lineSignature(board, k, false));
    }
}

void PuzzleCaisse::drawLineIndicators(int k, const char* side, const char* picture, const LineSignature& solution,
                                      const LineSignature& board)
{
    // One result serves the whole line: there is an indicator for each down token of the solution,
    // and they light or go dark together. A solution line without down tokens has none to light.
    const bool matches = solution == board;
    for (int m = 0; m < solution.count; ++m) {
        KaString name;
        name.format("indic%d%s%d-%d", variant, side, k, m);
        // Lines light only as many indicators as the GUI draws.
        KaSpriteLayout* sprite = gui.spriteLayout(name);
        if (!sprite)
            continue;
        // The picture is loaded when the sprite has none yet; later redraws change only its
        // visibility.
        if (KaString(sprite->surface->path()).isEmpty())
            sprite->load(KaPath(gui.value(picture).toString()));
        sprite->setVisible(matches);
    }
}

bool PuzzleCaisse::isSolved() const
{
    // An exact match of the texts: a short solution never equals a full
    // board.
    return boardText() == m_solution;
}

bool PuzzleCaisse::holdsVictoryDelay()
{
    // From here clicks stop at "block" and no longer reach the tiles, so the solved board stays as
    // it is during the delay.
    if (KaButtonLayout* block = guiButton(gui, "block"))
        block->clickPassThrough = false;
    guiSetVisible(gui, "arrowsUp", false);
    guiSetVisible(gui, "arrowsDown", true);
    guiSetVisible(gui, "sanglesUp", false);
    guiSetVisible(gui, "sanglesDown", true);
    return false;
}

void PuzzleCaisse::teardown()
{
    // Emptied before it is rebuilt, because an entry's position is its tile's number and old
    // entries would shift the new ones.
    downStates.clear();
    // Inside the click on "quit": the tiles leave the board and their
    // handler now, and are deleted after the dispatch.
    m_tileClicks.clear();
    for (unsigned int i = 0; i < tiles.size(); ++i) {
        PuzzleCaisseTile* tile = tiles[i];
        if (KaI3DObject2* slot = tile->parent())
            slot->removeChild(tile);
        downStates.pushBack(tile->down);
        tile->setEnable(false);
        tile->deleteLater();
    }
    tiles.clear();
}

void PuzzleCaisse::resetState()
{
    tiles.clear();
    // With no states remembered, the next opening leaves the tiles up, and a save writes no "Tile"
    // element.
    downStates.clear();
}

void PuzzleCaisse::saveState(TiXmlElement& element)
{
    // Written in tile order with no number of its own: loadState() relies on the position of each
    // element.
    for (unsigned int i = 0; i < downStates.size(); ++i) {
        TiXmlElement* tile = new TiXmlElement("Tile");
        tile->SetAttribute("down", downStates[i] ? "1" : "0");
        // The parent element owns the linked child from here on, so it is not deleted here.
        element.LinkEndChild(tile);
    }
}

void PuzzleCaisse::loadState(const TiXmlElement& element)
{
    downStates.clear();
    for (const TiXmlElement* tile = element.FirstChildElement("Tile"); tile; tile = tile->NextSiblingElement("Tile")) {
        int value = 0;
        const KaAttributeRead read = readWholeAttribute(*tile, "down", value);
        if (read == KaAttributeRead::Bad || (read == KaAttributeRead::Read && value != 0 && value != 1))
            KaLog("[PuzzleCaisse] load - Tile %u: down \"%s\" is neither 0 nor 1: up\n", downStates.size(),
                  tile->Attribute("down"));
        // Each element adds one state, even when its value is unusable, so the later ones keep
        // their numbers: down="2" on the third element leaves tile 2 up and does not move tile 3.
        downStates.pushBack(read == KaAttributeRead::Read && value == 1);
    }
}

void PuzzleCaisse::decideEnd(VisitEnd& end)
{
    // Every end tells the script which crate it was.
    end.hasArgument = true;
    end.argument = KaVariant(int32_t(variant));
}

// Its start takes the variant: written by hand in the script interface.
const PuzzleEntry PuzzleCaisse::entry = PuzzleEntryOf<PuzzleCaisse>::kit()
                                        .in("puzzleLayout")
                                        .holding(PuzzleEntry::HoldsScreen)
                                        .keptWhenTried("PuzzleCaisse");
