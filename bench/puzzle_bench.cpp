// The puzzle screens on the demo data: the demo run to its main menu, a
// game's in-game screen built, then, round after round, each puzzle opened,
// drawn in one loop turn and closed, next to the bare work it stands on:
// its GUI script and the time records' overlay loaded, their pictures put
// on the sprites, one loop turn drawing them, both unloaded. A puzzle costs
// at most 1.25 times its bare work. Each puzzle has its row.
// The tools laid over the panorama (the torch, the sprayer, the
// viewfinder) have no overlay: their bare work is their own script alone;
// the compass has the overlay. The safe lock's bare work puts each dial's
// three pictures on its sprites; the wheel door's names all its pictures in
// its script and lies under the layout that leaves the bag at hand. The
// lift's machinery runs without power, its panel with its six tiles, whose
// bare work puts on each home a button of the tile's picture and highlight.
// The lock to pick's bare work plays its wrench's rest frame (the bag holds
// both its tools, as when it is played). The ferry's bare work plays the
// river's sound its visit plays from the start, stopped before its script
// is unloaded, as the ferry's leave does. The listening table's bare work
// sets its text box to the instructions, as the table shows them at entry.
// The gear train's bare work is its script, whose sprites name their
// pictures, with the overlay. The circuit's bare work loads its board's
// script, the overlay's and its ten tiles' scripts, and lays sprites of the
// twenty pieces' and the ten tiles' pictures on their slots. The strong
// room's bare work puts a sprite of each tile's picture in its slot, under
// the layout that leaves the bag at hand; the bas-relief's puts each part's
// picture on its sprite; the shadow theatre's (the broken machine) is its
// script with the overlay, and so is the blood analysis board's. The
// strong room's, the bas-relief's and the board's opens alone must fit in
// one 60 Hz frame, and so must a bas-relief move, which refreshes its 24
// sprites, and the loop turn that draws it. One tick of the board's run,
// which tests its three drops against its six squares and eighteen round
// buttons, must take under 0.1 ms. The painting runs on a data folder of its own, the
// demo's but for its GUI script, which lists fifteen clue lines, each a GUI
// script of its own. The telephone's row is the warp script's InitCall and
// thirty PushContact, drawn in one loop turn and closed, next to thirty text
// layouts of its format built, drawn and deleted directly; its goal is one
// 60 Hz frame, not the ratio. The crate's bare work (its second pattern)
// puts its background on its sprite and a button of the tile's two faces in
// each of its 25 slots; a crate click (a tile flipped, then the indicators
// of the ten lines looked up and the board compared) must take under 1 ms.
// The floor slabs are a tool: their bare work is their script alone. Both
// opens must fit in one 60 Hz frame. The painted arm opens with its dervish and
// its zones painted, in the cut stage: its bare work is its script with the
// overlay and the mask and dot pictures its code reads; its open must fit
// in one frame, a tracing move (one pixel of the mask read and one dot
// dropped) in a tenth of a millisecond, and the clearing of a trace of 200
// dots in one frame. The database terminal runs on the painting's copied
// folder, where its three lists are twenty entries long: its bare work is
// its script with the overlay and each list's entries as text layouts of
// its entry format; its open must fit in one frame, and one drag step of a
// list (the list following the pointer) is printed. The slide viewer's bare
// work is its script, whose sprites name their pictures, with the overlay
// and its instruction in its text box, as the viewer shows it at entry.
// One tick of the geiger counter, switched on over a table of 360 keys (its
// reading, mean, needle and crackle), must take under 0.05 ms.
// The pentacle's bare work lays a button of each element's picture with
// its hit zone on the points "init" fills and gives the rule's line to the
// dialog presenter, under the layout that leaves the bag at hand; its open
// must fit in one frame.
//
//   puzzle_bench [rounds]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KaBench.h"
#include "KaBenchGame.h"
#include "app/Application.h"
#include "foundation/KaPath.h"
#include "media/KaFormat.h"
#include "media/KaMusic.h"
#include "puzzles/PuzzleBasRelief.h"
#include "puzzles/PuzzleGueridon.h"
#include "puzzles/PuzzlePistonsSang.h"
#include "puzzles/PuzzleBoussole.h"
#include "puzzles/PuzzleBras.h"
#include "puzzles/PuzzleCadenas.h"
#include "puzzles/PuzzleCircuit.h"
#include "puzzles/PuzzleChambreForte.h"
#include "puzzles/PuzzleColonne.h"
#include "puzzles/PuzzleMonteCharge.h"
#include "puzzles/PuzzleMonteChargeCommande.h"
#include "puzzles/PuzzleCrochetage.h"
#include "puzzles/PuzzleSang.h"
#include "puzzles/PuzzleTelephone.h"
#include "script/GameScriptApi.h"
#include "ui/KaTextLayout.h"
#include "puzzles/PuzzlePasseur.h"
#include "puzzles/PuzzlePentacle.h"
#include "puzzles/PuzzleEngrenage.h"
#include "puzzles/PuzzleCaisse.h"
#include "puzzles/PuzzleDalles.h"
#include "puzzles/PuzzleDataBase.h"
#include "puzzles/PuzzleDiapo.h"
#include "puzzles/Selector.h"
#include "puzzles/PuzzleSerrureCoffre.h"
#include "puzzles/PuzzleTableEcoute.h"
#include "puzzles/PuzzleTurner.h"
#include "core/LocFile.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaInputMgr.h"
#include "ui/KaLuaGUI.h"
#include "ui/KaSpriteLayout.h"
#include "puzzles/PuzzleBibliotheque.h"
#include "puzzles/PuzzleGeiger.h"
#include "puzzles/PuzzleKaragoz.h"
#include "puzzles/PuzzlePhoto.h"
#include "puzzles/PuzzlePorte.h"
#include "puzzles/PuzzlePulverisateur.h"
#include "puzzles/PuzzleTorche.h"

namespace {

// The most a puzzle may cost, in its bare work.
const double kRatio = 1.25;

struct Row
{
    std::string name;
    std::vector<double> puzzle;
    std::vector<double> bare;
};

// A tool's bare work: its script under its layout, the picture its value
// names on that sprite (none when the sprite is empty), one turn drawing
// them, unloaded.
void bareTool(KaLayout& parent, const char* script, const char* root, const char* sprite, const char* picture)
{
    KaLuaGUI tool;
    tool.load(script);
    if (KaLayout* layout = dynamic_cast<KaLayout*>(tool.layout(root)))
        parent.addChild(layout);
    if (*sprite) {
        if (KaSpriteLayout* shown = tool.spriteLayout(sprite))
            shown->load(KaPath(tool.value(picture).toString()));
    }
    gameLoopTurn();
    tool.unload();
    gameLoopTurn();
}

// A puzzle's bare work: its script and the overlay's under the puzzles'
// layout, the pictures its code puts on its sprites (none for the puzzles
// whose sprites name theirs in the script), one turn drawing them, both
// unloaded.
void bareWithOverlay(KaLayout& parent, const char* script, const char* rootName,
                     const std::function<void(KaLuaGUI&)>& pictures = nullptr)
{
    KaLuaGUI puzzle;
    KaLuaGUI overlay;
    puzzle.load(script);
    overlay.load("Puzzles/PuzzleTimeHandler/PuzzleTimeHandler.lua");
    if (KaLayout* root = dynamic_cast<KaLayout*>(puzzle.layout(rootName)))
        parent.addChild(root);
    if (KaLayout* skip = dynamic_cast<KaLayout*>(overlay.layout("PuzzleTimeHandler")))
        parent.addChild(skip);
    if (pictures)
        pictures(puzzle);
    gameLoopTurn();
    puzzle.unload();
    overlay.unload();
    gameLoopTurn();
}

// The crate's bare work: its script and the overlay's, its background, a
// button of the tile's two faces in each slot, one turn, all let go.
void bareCrate(KaLayout& parent)
{
    KaLuaGUI crate;
    KaLuaGUI overlay;
    crate.load("Puzzles/PuzzleCaisse/PuzzleCaisse.lua");
    overlay.load("Puzzles/PuzzleTimeHandler/PuzzleTimeHandler.lua");
    if (KaLayout* root = dynamic_cast<KaLayout*>(crate.layout("PuzzleCaisse")))
        parent.addChild(root);
    if (KaLayout* skip = dynamic_cast<KaLayout*>(overlay.layout("PuzzleTimeHandler")))
        parent.addChild(skip);
    if (KaSpriteLayout* background = crate.spriteLayout("background"))
        background->load(KaPath(crate.value("Background1").toString()));
    const KaPath up(crate.value("TileUp").toString());
    const KaPath down(crate.value("TileDown").toString());
    struct Tile
    {
        KaButtonLayout button;
        KaSpriteLayout faces[2];
    };
    std::vector<std::unique_ptr<Tile>> tiles;
    for (int n = 0; n < PuzzleCaisse::kTiles; ++n) {
        KaLayout* slot = dynamic_cast<KaLayout*>(crate.layout(KaString().format("tile%d", n)));
        if (!slot)
            continue;
        tiles.emplace_back(new Tile);
        Tile& tile = *tiles.back();
        tile.faces[0].load(up);
        tile.faces[1].load(down);
        tile.button.setUpLayout(&tile.faces[0]);
        tile.button.setDownLayout(&tile.faces[1]);
        slot->addChild(&tile.button);
    }
    gameLoopTurn();
    for (auto& tile : tiles) {
        if (KaI3DObject2* slot = tile->button.parent())
            slot->removeChild(&tile->button);
        tile->button.setUpLayout(nullptr);
        tile->button.setDownLayout(nullptr);
    }
    tiles.clear();
    crate.unload();
    overlay.unload();
    gameLoopTurn();
}

// The painted arm's: the mask and the dot its code reads as pictures.
void armPictures(KaLuaGUI& arm)
{
    KaImage mask;
    KaImage dot;
    mask.load(KaPath(arm.value("masque").toString()));
    dot.load(KaPath(arm.value("point").toString()));
}

// The window point of the arm's canvas ("masque") at shares of it from its
// top-left corner: the layouts count y downwards, the pointer upwards.
KaVector2s32 onArmCanvas(KaLayout& masque, float x, float y)
{
    const KaVector3f32 origin = masque.mouseToLocal(KaVector2s32(0, 0));
    const KaVector3f32 size = masque.size();
    return KaVector2s32(int((x - 0.5f) * size.x - origin.x + 0.5f), int(origin.y - (y - 0.5f) * size.y + 0.5f));
}

// The padlock's pictures: each wheel's last digit.
void padlockPictures(KaLuaGUI& padlock)
{
    for (int i = 0; i < 4; ++i) {
        const KaString n = KaString().format("%d", i);
        if (KaSpriteLayout* sprite = padlock.spriteLayout("molette" + n + "Sprite"))
            sprite->load(KaPath(padlock.value("molette" + n).toString() + "0010.png"));
    }
}

// The column's: its eight pins' first face.
void columnPictures(KaLuaGUI& column)
{
    const KaString base = column.value("pinBaseFile").toString();
    for (int i = 0; i < PuzzleColonne::kPins; ++i)
        if (KaSpriteLayout* sprite = column.spriteLayout(KaString().format("pin%dSprite", i)))
            sprite->load(KaPath(base + "0001.png"));
}

// The safe lock's: each dial's three symbols.
void safePictures(KaLuaGUI& safe)
{
    const char* const parts[3] = {"SpriteUp", "SpriteMiddle", "SpriteDown"};
    for (int i = 0; i < PuzzleSerrureCoffre::kDials; ++i) {
        const KaString base = safe.value(KaString().format("file%d", i)).toString();
        for (int k = 0; k < 3; ++k)
            if (KaSpriteLayout* sprite = safe.spriteLayout(KaString().format("bouton%d%s", i, parts[k])))
                sprite->load(KaPath(base + KaString().format("%d.png", 4 + k)));
    }
}

// The lift panel's bare work: its script and the overlay's, on each home a
// button holding the picture of the tile that rests there and the
// highlight, one turn drawing them, all unloaded.
void barePanel(KaLayout& parent)
{
    KaLuaGUI panel;
    KaLuaGUI overlay;
    panel.load("Puzzles/PuzzleMonteChargeCommande/PuzzleMonteChargeCommande.lua");
    overlay.load("Puzzles/PuzzleTimeHandler/PuzzleTimeHandler.lua");
    if (KaLayout* root = dynamic_cast<KaLayout*>(panel.layout("PuzzleMonteChargeCommande")))
        parent.addChild(root);
    if (KaLayout* skip = dynamic_cast<KaLayout*>(overlay.layout("PuzzleTimeHandler")))
        parent.addChild(skip);
    int ids[PuzzleMonteChargeCommande::kTiles] = {0, 1, 2, 3, 4, 5};
    const KaString order = panel.value("correspondance").toString();
    order.scanf("%d:%d:%d:%d:%d:%d", &ids[0], &ids[1], &ids[2], &ids[3], &ids[4], &ids[5]);
    std::vector<KaLayout*> made;
    for (int i = 0; i < PuzzleMonteChargeCommande::kTiles; ++i) {
        KaButtonLayout* tile = new KaButtonLayout;
        KaSpriteLayout* image = new KaSpriteLayout;
        KaSpriteLayout* highlight = new KaSpriteLayout;
        image->load(KaPath(panel.value(KaString().format("tile%d", ids[i])).toString()));
        highlight->load(KaPath(panel.value("selected").toString()));
        highlight->setVisible(false);
        tile->addChild(image);
        tile->addChild(highlight);
        if (KaLayout* home = dynamic_cast<KaLayout*>(panel.layout(KaString().format("cartouchePos%d", i))))
            home->addChild(tile);
        made.push_back(highlight);
        made.push_back(image);
        made.push_back(tile);
    }
    gameLoopTurn();
    for (KaLayout* layout : made)
        delete layout;
    panel.unload();
    overlay.unload();
    gameLoopTurn();
}

// The strong room's bare work: its script and the overlay's, in each slot
// a sprite of the picture of the tile "init" puts there, one turn drawing
// them, all unloaded.
void bareStrongRoom(KaLayout& parent)
{
    KaLuaGUI room;
    KaLuaGUI overlay;
    room.load("Puzzles/PuzzleChambreForte/PuzzleChambreForte.lua");
    overlay.load("Puzzles/PuzzleTimeHandler/PuzzleTimeHandler.lua");
    if (KaLayout* root = dynamic_cast<KaLayout*>(room.layout("PuzzleChambreForte")))
        parent.addChild(root);
    if (KaLayout* skip = dynamic_cast<KaLayout*>(overlay.layout("PuzzleTimeHandler")))
        parent.addChild(skip);
    const KaArray<KaString> names = room.value("init").toString().split("-");
    std::vector<KaSpriteLayout*> made;
    for (unsigned int i = 0; i < names.size(); ++i) {
        KaSpriteLayout* tile = new KaSpriteLayout;
        tile->setSizeType(KaILayout::Percent);
        tile->setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
        tile->load(KaPath(room.value(names[i]).toString()));
        if (KaLayout* slot = dynamic_cast<KaLayout*>(room.layout(KaString().format("placeHolder%u", i))))
            slot->addChild(tile);
        made.push_back(tile);
    }
    gameLoopTurn();
    for (KaSpriteLayout* tile : made)
        delete tile;
    room.unload();
    overlay.unload();
    gameLoopTurn();
}

// The bas-relief's: each part's picture, as "init" lays them.
void reliefPictures(KaLuaGUI& relief)
{
    const KaString stem = relief.value("spriteName").toString();
    for (int w = 0; w < PuzzleBasRelief::kWheels; ++w) {
        int parts[PuzzleBasRelief::kParts] = {1, 1, 1, 1, 1, 1, 1, 1};
        relief.value(KaString().format("init%d", w))
            .toString()
            .scanf("%d-%d-%d-%d-%d-%d-%d-%d", &parts[0], &parts[1], &parts[2], &parts[3], &parts[4], &parts[5],
                   &parts[6], &parts[7]);
        for (int k = 0; k < PuzzleBasRelief::kParts; ++k)
            if (KaSpriteLayout* sprite = relief.spriteLayout(KaString().format("wheel%dPart%d", w, k)))
                sprite->load(PuzzleBasRelief::partPicture(stem, parts[k]));
    }
}

// The pentacle's bare work: its script and the overlay's under the layout
// that leaves the bag at hand, on each point "init" fills a button of its
// element's picture with a hit zone twice its size, the rule's line given
// to the dialog presenter, one turn drawing them, all let go.
void barePentacle(KaLayout& parent, Application& app)
{
    KaLuaGUI star;
    KaLuaGUI overlay;
    star.load("Puzzles/PuzzlePentacle/PuzzlePentacle.lua");
    overlay.load("Puzzles/PuzzleTimeHandler/PuzzleTimeHandler.lua");
    if (KaLayout* root = dynamic_cast<KaLayout*>(star.layout("PuzzlePentacle")))
        parent.addChild(root);
    if (KaLayout* skip = dynamic_cast<KaLayout*>(overlay.layout("PuzzleTimeHandler")))
        parent.addChild(skip);
    int init[PuzzlePentacle::kPoints] = {-1, -1, -1, -1, -1};
    star.value("init").toString().scanf("%d:%d:%d:%d:%d", &init[0], &init[1], &init[2], &init[3], &init[4]);
    struct Piece
    {
        KaButtonLayout button;
        KaSpriteLayout picture;
        KaLayout zone;
    };
    std::vector<std::unique_ptr<Piece>> pieces;
    for (int n = 0; n < PuzzlePentacle::kPoints; ++n) {
        KaLayout* point = dynamic_cast<KaLayout*>(star.layout(KaString().format("holder%d", n)));
        if (!point || init[n] < 0 || init[n] >= PuzzlePentacle::kElements)
            continue;
        pieces.emplace_back(new Piece);
        Piece& piece = *pieces.back();
        piece.button.setSizeType(KaILayout::Percent);
        piece.button.setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
        piece.picture.load(KaPath(star.value(PuzzlePentacle::elementNames[init[n]]).toString()));
        piece.picture.setSizeType(KaILayout::Percent);
        piece.picture.setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
        piece.button.addChild(&piece.picture);
        piece.zone.setSizeType(KaILayout::Percent);
        piece.zone.setSize(KaVector3f32(2.0f, 2.0f, 0.0f));
        piece.button.setHitZone(&piece.zone);
        point->addChild(&piece.button);
    }
    const KaString rule = star.value("consigne").toString();
    app.launchDialog(rule, rule + ".ogg", 0, KaString(), KaString(), KaString(), false);
    gameLoopTurn();
    for (auto& piece : pieces) {
        if (KaI3DObject2* point = piece->button.parent())
            point->removeChild(&piece->button);
        piece->button.setHitZone(nullptr);
        piece->button.removeChild(&piece->picture);
    }
    pieces.clear();
    star.unload();
    overlay.unload();
    gameLoopTurn();
}

// The pistons' bare work: its script and the overlay's, each blood bar
// cropped and each piston placed at "init", the pour's and the gears'
// sounds loaded, one turn drawing them, both unloaded.
void barePistons(KaLayout& parent)
{
    KaLuaGUI pistons;
    KaLuaGUI overlay;
    KaMusic pour;
    KaMusic gears;
    pistons.load("Puzzles/PuzzlePistonsSang/PuzzlePistonsSang.lua");
    overlay.load("Puzzles/PuzzleTimeHandler/PuzzleTimeHandler.lua");
    if (KaLayout* root = dynamic_cast<KaLayout*>(pistons.layout("PuzzlePistonsSang")))
        parent.addChild(root);
    if (KaLayout* skip = dynamic_cast<KaLayout*>(overlay.layout("PuzzleTimeHandler")))
        parent.addChild(skip);
    int levels[3] = {0, 0, 0};
    int capacities[3] = {1, 1, 1};
    pistons.value("init").toString().scanf("%d-%d-%d", &levels[0], &levels[1], &levels[2]);
    pistons.value("capacities").toString().scanf("%d-%d-%d", &capacities[0], &capacities[1], &capacities[2]);
    for (int i = 0; i < 3; ++i) {
        const float f = capacities[i] > 0 ? 1.0f - float(levels[i]) / float(capacities[i]) : 1.0f;
        if (KaSpriteLayout* blood = pistons.spriteLayout(KaString().format("blood%d", i)))
            blood->setLeftCropping(f);
        if (KaSpriteLayout* piston = pistons.spriteLayout(KaString().format("piston%d", i)))
            piston->setPosition(KaVector3f32(f, 0.5f, 0.0f));
    }
    pour.setLoop(true);
    pour.load(pistons.value("sonPiston").toString());
    gears.setLoop(true);
    gears.load(pistons.value("sonEngrenage").toString());
    gameLoopTurn();
    pistons.unload();
    overlay.unload();
    gameLoopTurn();
}

// The pedestal table's: its three rings turned to "Init".
void pedestalPictures(KaLuaGUI& table)
{
    int angles[3] = {0, 0, 0};
    table.value("Init").toString().scanf("%d:%d:%d", &angles[0], &angles[1], &angles[2]);
    for (int i = 0; i < 3; ++i)
        if (KaILayout* ring = table.layout(KaString().format("wheel%d", i)))
            ring->setRotation(PuzzleGueridon::wheelRotation(float(angles[i])));
}

// The lock to pick's: the wrench's rest frame played.
void lockPictures(KaLuaGUI& lock)
{
    if (KaSpriteLayout* wrench = lock.spriteLayout("tenseurAnim")) {
        int rest = 0;
        lock.value("TenseurFrames").toString().scanf("%d", &rest);
        wrench->surface->frameAnimation.firstFrame = uint32_t(rest);
        wrench->surface->frameAnimation.frameLimit = 1;
        wrench->play();
    }
}

// The ferry's bare work: its script and the overlay's, the river's sound
// played, one turn drawing them, the sound stopped, both unloaded.
void bareFerry(KaLayout& parent)
{
    KaLuaGUI ferry;
    KaLuaGUI overlay;
    KaMusic river;
    ferry.load("Puzzles/PuzzlePasseur/PuzzlePasseur.lua");
    overlay.load("Puzzles/PuzzleTimeHandler/PuzzleTimeHandler.lua");
    if (KaLayout* root = dynamic_cast<KaLayout*>(ferry.layout("PuzzlePasseur")))
        parent.addChild(root);
    if (KaLayout* skip = dynamic_cast<KaLayout*>(overlay.layout("PuzzleTimeHandler")))
        parent.addChild(skip);
    river.setLoop(true);
    river.load(ferry.value("sonEauBackground").toString());
    river.volume(0.4f);
    river.play();
    gameLoopTurn();
    river.stop();
    ferry.unload();
    overlay.unload();
    gameLoopTurn();
}

// The circuit's bare work: its board's script and the overlay's, a tile
// script for each of its ten tiles and a sprite of each piece's and tile's
// picture on its slot, one turn drawing them, all unloaded.
void bareCircuit(KaLayout& parent)
{
    KaLuaGUI board;
    KaLuaGUI overlay;
    KaLuaGUI tiles[PuzzleCircuit::kTiles];
    KaSpriteLayout pieceSprites[PuzzleCircuit::kRows * PuzzleCircuit::kColumns];
    KaSpriteLayout tileSprites[PuzzleCircuit::kTiles];
    board.load("Puzzles/PuzzleCircuit/PuzzleCircuit.lua");
    overlay.load("Puzzles/PuzzleTimeHandler/PuzzleTimeHandler.lua");
    KaLayout* root = dynamic_cast<KaLayout*>(board.layout("PuzzleCircuit"));
    if (root)
        parent.addChild(root);
    if (KaLayout* skip = dynamic_cast<KaLayout*>(overlay.layout("PuzzleTimeHandler")))
        parent.addChild(skip);
    for (int r = 0; r < PuzzleCircuit::kRows; ++r) {
        const KaArray<KaString> entries = board.value(KaString().format("row%d", r)).toString().split("-");
        for (int c = 0; c < PuzzleCircuit::kColumns && c < int(entries.size()); ++c) {
            int type = 0;
            entries[c].scanf("%d", &type);
            KaSpriteLayout& sprite = pieceSprites[r * PuzzleCircuit::kColumns + c];
            sprite.setSizeType(KaILayout::Percent);
            sprite.setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
            sprite.load(KaPath(board.value(KaString().format("Piece%d", type)).toString()));
            if (KaLayout* place = dynamic_cast<KaLayout*>(board.layout(KaString().format("pieceRow%dCol%d", r, c))))
                place->addChild(&sprite);
        }
    }
    for (int k = 0; k < PuzzleCircuit::kTiles; ++k) {
        tiles[k].load(Tile::kScript);
        tileSprites[k].setSizeType(KaILayout::Percent);
        tileSprites[k].setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
        tileSprites[k].load(KaPath(board.value(KaString().format("Tile%d", k)).toString()));
        if (KaLayout* slot = dynamic_cast<KaLayout*>(
                board.layout(KaString().format("cartouchePos%dchild%d", k % 5, k / 5)))) {
            slot->addChild(&tileSprites[k]);
            if (KaLayout* tile = dynamic_cast<KaLayout*>(tiles[k].layout("tile")))
                slot->addChild(tile);
        }
    }
    gameLoopTurn();
    for (int k = 0; k < PuzzleCircuit::kTiles; ++k) {
        if (KaLayout* tile = dynamic_cast<KaLayout*>(tiles[k].layout("tile")))
            if (KaI3DObject2* slot = tile->parent())
                slot->removeChild(tile);
        tiles[k].unload();
        if (KaI3DObject2* slot = tileSprites[k].parent())
            slot->removeChild(&tileSprites[k]);
    }
    for (KaSpriteLayout& sprite : pieceSprites)
        if (KaI3DObject2* place = sprite.parent())
            place->removeChild(&sprite);
    board.unload();
    overlay.unload();
    gameLoopTurn();
}

// The listening table's: the instructions' texts in the text box.
std::function<void(KaLuaGUI&)> tablePictures(LocFile& texts)
{
    return [&texts](KaLuaGUI& table) {
        const KaArray<KaString> keys = table.value("consigne").toString().split("+");
        KaString joined;
        for (unsigned int i = 0; i < keys.size(); ++i) {
            const KaString* text = texts.text(keys[i]);
            joined = joined + (text ? *text : KaString()) + "<br/>";
        }
        if (KaITextLayout* box = table.textLayout("text"))
            box->setText(KaFillFormat(table.value("textFormat").toString(), joined));
    };
}

// The slide viewer's: its instruction in the text box.
std::function<void(KaLuaGUI&)> slidePictures(LocFile& texts)
{
    return [&texts](KaLuaGUI& viewer) {
        const KaString* text = texts.text(viewer.value("consigne").toString());
        if (KaITextLayout* box = viewer.textLayout("text"))
            box->setText(KaFillFormat(viewer.value("textFormat").toString(), text ? *text : KaString()));
    };
}

const char* const kPaintingScript = "Puzzles/PuzzleTurner/PuzzleTurner.lua";
const int kPaintingLines = 15;

const char* const kTerminalScript = "Puzzles/PuzzleDataBase/PuzzleDataBase.lua";
const int kTerminalEntries = 20;

// The demo's folder linked entry by entry, but for two GUI scripts: the
// painting's with its list made fifteen lines long, and the terminal's with
// each of its three lists made twenty entries long. Empty when it cannot be
// made.
std::string benchData()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path demo(KA_DEMO_DIR);
    const fs::path root(kabench::ownFolder("puzzle_bench-data"));
    fs::remove_all(root, ec);
    const std::string scripts[] = {fs::path(kPaintingScript).generic_string(),
                                   fs::path(kTerminalScript).generic_string()};
    auto rewritten = [&](const std::string& name) {
        return std::find(std::begin(scripts), std::end(scripts), name) != std::end(scripts);
    };
    auto onTheWay = [&](const std::string& name) {
        for (const std::string& script : scripts)
            if (script.rfind(name + "/", 0) == 0)
                return true;
        return false;
    };
    // Linked but for the folders on the way to the scripts.
    std::function<bool(const fs::path&, const fs::path&)> mirror = [&](const fs::path& from, const fs::path& rel) {
        fs::create_directories(root / rel, ec);
        for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
            const fs::path name = rel / entry.path().filename();
            const std::string text = name.generic_string();
            if (rewritten(text))
                continue;
            if (onTheWay(text)) {
                if (!mirror(entry.path(), name))
                    return false;
                continue;
            }
            fs::create_symlink(entry.path(), root / name, ec);
            if (ec)
                return false;
        }
        return !ec;
    };
    if (!mirror(demo, fs::path()))
        return std::string();
    auto copy = [&](const char* script) {
        std::ifstream in(demo / script);
        std::stringstream text;
        text << in.rdbuf();
        auto out = std::make_unique<std::ofstream>(root / script);
        *out << text.str();
        return out;
    };
    const char* more[] = {"front:1140", "front:1141", "front:1142", "front:1143", "front:1144",
                          "front:1145", "front:1146", "front:1149", "back:1151",  "title:painting.clues"};
    std::unique_ptr<std::ofstream> painting = copy(kPaintingScript);
    for (int i = 0; i < 10; ++i)
        *painting << "clue" << (5 + i) << " = \"" << more[i] << "\"\n";
    // The demo's lists hold five entries each; the rest are plain texts.
    std::unique_ptr<std::ofstream> terminal = copy(kTerminalScript);
    for (int k = 0; k < 3; ++k)
        for (int j = 5; j < kTerminalEntries; ++j)
            *terminal << "liste" << k << "_" << j << " = \"entry " << k << "." << j << "\"\n";
    return *painting && *terminal ? root.string() : std::string();
}

// The terminal's bare work: its script and the overlay's, each list's
// entries (the criterion-free one and twenty) as text layouts of its entry
// format in the list's frame, one turn drawing them, all let go.
void bareTerminal(KaLayout& parent, LocFile& texts)
{
    KaLuaGUI terminal;
    KaLuaGUI overlay;
    terminal.load(kTerminalScript);
    overlay.load("Puzzles/PuzzleTimeHandler/PuzzleTimeHandler.lua");
    if (KaLayout* root = dynamic_cast<KaLayout*>(terminal.layout("PuzzleDataBase")))
        parent.addChild(root);
    if (KaLayout* skip = dynamic_cast<KaLayout*>(overlay.layout("PuzzleTimeHandler")))
        parent.addChild(skip);
    const KaString format = terminal.value("DataTextFormat").toString();
    std::vector<std::pair<KaLayout*, KaTextLayout*>> lines;
    for (int k = 0; k < 3; ++k) {
        KaLayout* frame = dynamic_cast<KaLayout*>(terminal.layout(KaString().format("select%d", k)));
        for (int j = -1; j < kTerminalEntries; ++j) {
            const KaString item = j < 0 ? terminal.value("initText").toString()
                                        : terminal.value(KaString().format("liste%d_%d", k, j)).toString();
            const KaString* text = texts.text(item);
            KaTextLayout* line = new KaTextLayout();
            line->setText(KaFillFormat(format, text ? *text : item));
            line->setSizeType(KaILayout::Percent);
            line->setPositionType(KaILayout::Percent);
            line->setSize(KaVector3f32(1.0f, 0.2f, 0.0f));
            line->setPosition(KaVector3f32(0.0f, 0.5f - 0.2f * float(j + 1), 0.0f));
            if (frame)
                frame->addChild(line);
            lines.emplace_back(frame, line);
        }
    }
    gameLoopTurn();
    for (const auto& [frame, line] : lines) {
        if (frame)
            frame->removeChild(line);
        delete line;
    }
    terminal.unload();
    overlay.unload();
    gameLoopTurn();
}

// The painting's bare work: its script and the overlay's, each line's
// script in the list with its text, one turn drawing them, all unloaded.
void barePainting(KaLayout& parent, LocFile& texts)
{
    KaLuaGUI painting;
    KaLuaGUI overlay;
    painting.load(kPaintingScript);
    overlay.load("Puzzles/PuzzleTimeHandler/PuzzleTimeHandler.lua");
    KaLayout* root = dynamic_cast<KaLayout*>(painting.layout("PuzzleTurner"));
    KaLayout* skip = dynamic_cast<KaLayout*>(overlay.layout("PuzzleTimeHandler"));
    KaLayout* list = dynamic_cast<KaLayout*>(painting.layout("clueListContent"));
    if (root)
        parent.addChild(root);
    if (skip)
        parent.addChild(skip);
    const KaString format = painting.value("textFormat").toString();
    std::vector<KaLuaGUI*> lines;
    for (int n = 0;; ++n) {
        const KaString line = painting.value(KaString().format("clue%d", n)).toString();
        if (line.isEmpty())
            break;
        KaLuaGUI* clue = new KaLuaGUI;
        clue->load("Puzzles/PuzzleTurner/PuzzleTurnerClue.lua");
        const KaArray<KaString> tokens = line.split(":");
        const KaString* text = texts.text(tokens[tokens.size() - 1]);
        if (KaITextLayout* layout = clue->textLayout("text"))
            layout->setText(KaFillFormat(format, text ? *text : KaString()));
        if (KaLayout* entry = dynamic_cast<KaLayout*>(clue->layout("Clue")))
            if (list)
                list->addChild(entry);
        lines.push_back(clue);
    }
    const KaString* opening = texts.text(painting.value("help0").toString());
    if (KaITextLayout* hint = painting.textLayout("text"))
        hint->setText(KaFillFormat(painting.value("helpTextFormat").toString(), opening ? *opening : KaString()));
    gameLoopTurn();
    for (KaLuaGUI* clue : lines)
        delete clue;
    painting.unload();
    overlay.unload();
    gameLoopTurn();
}

} // namespace

int main(int argc, char* argv[])
{
    const unsigned rounds = argc > 1 && std::atoi(argv[1]) > 0 ? unsigned(std::atoi(argv[1])) : 15;

    Row padlock{"padlock", {}, {}};
    Row torch{"torch", {}, {}};
    Row sprayer{"sprayer", {}, {}};
    Row column{"column", {}, {}};
    Row safe{"safe lock", {}, {}};
    Row door{"wheel door", {}, {}};
    Row lock{"lock picking", {}, {}};
    Row listening{"listening table", {}, {}};
    Row gears{"gear train", {}, {}};
    Row circuit{"circuit", {}, {}};
    Row library{"library", {}, {}};
    Row compass{"compass", {}, {}};
    Row photo{"photo", {}, {}};
    Row lift{"lift", {}, {}};
    Row liftPanel{"lift panel", {}, {}};
    Row ferry{"ferry", {}, {}};
    Row telephone{"telephone", {}, {}};
    // The telephone's list as the warp script fills it.
    const std::string pushes = "InitCall() for i = 1, 30 do PushContact('bench' .. i, 'speaker', 0) end";
    installGameScriptApi();
    Row strongRoom{"strong room", {}, {}};
    Row basRelief{"bas-relief", {}, {}};
    std::vector<double> strongRoomOpens;
    std::vector<double> basReliefOpens;
    std::vector<double> basReliefMoves;
    Row theatre{"shadow theatre", {}, {}};
    Row crate{"crate", {}, {}};
    Row slabs{"floor slabs", {}, {}};
    std::vector<double> crateOpens;
    std::vector<double> slabsOpens;
    std::vector<double> crateClicks;
    Row blood{"blood analysis", {}, {}};
    std::vector<double> bloodOpens;
    std::vector<double> bloodTicks;
    Row pistons{"pistons", {}, {}};
    Row pedestal{"pedestal", {}, {}};
    std::vector<double> pistonsOpens;
    std::vector<double> pedestalOpens;
    Row arm{"painted arm", {}, {}};
    Row slides{"slide viewer", {}, {}};
    std::vector<double> armOpens;
    Row pentacle{"pentacle", {}, {}};
    std::vector<double> pentacleOpens;
    std::vector<double> armMoves;
    std::vector<double> armClears;
    std::vector<double> geigerTicks;
    const bool ok = kabench::runInGame("puzzle_bench", [&](Application& app, GameWarp& warp) {
        KaLayout* puzzles = dynamic_cast<KaLayout*>(warp.inGameGui.layout("puzzleLayout"));
        if (!puzzles)
            return false;
        KaLayout* withBag = dynamic_cast<KaLayout*>(warp.inGameGui.layout("puzzleWithInventoryAccessLayout"));
        if (!withBag)
            return false;
        // The lock to pick shows both its tools.
        warp.addToBagWithoutNotification("hook");
        warp.addToBagWithoutNotification("wrench");
        bool closed = true;
        lua_State* state = warp.scriptContext.luaState();
        if (!state || luaL_loadbuffer(state, pushes.data(), pushes.size(), "=bench") != LUA_OK)
            return false;
        lua_setglobal(state, "BenchTelephone");
        const KaString format = warp.puzzle<PuzzleTelephone>().gui.value("textFormat").toString();
        for (unsigned r = 0; r < rounds; ++r) {
            telephone.puzzle.push_back(kabench::timed([&] {
                warp.warpScript.execute("BenchTelephone");
                gameLoopTurn();
                warp.puzzle<PuzzleTelephone>().hideCall();
                gameLoopTurn();
            }));
            closed = closed && !warp.puzzle<PuzzleTelephone>().visible();
            telephone.bare.push_back(kabench::timed([&] {
                std::vector<KaTextLayout*> lines;
                for (int i = 1; i <= 30; ++i) {
                    KaTextLayout* line = new KaTextLayout();
                    line->setText(KaFillFormat(format, KaString().format("bench%d", i)));
                    puzzles->addChild(line);
                    lines.push_back(line);
                }
                gameLoopTurn();
                for (KaTextLayout* line : lines) {
                    puzzles->removeChild(line);
                    delete line;
                }
                gameLoopTurn();
            }));
            padlock.puzzle.push_back(kabench::timed([&] {
                warp.puzzle<PuzzleCadenas>().enter();
                gameLoopTurn();
                warp.puzzle<PuzzleCadenas>().leave();
                gameLoopTurn();
            }));
            padlock.bare.push_back(kabench::timed([&] {
                bareWithOverlay(*puzzles, "Puzzles/PuzzleCadenas/PuzzleCadenas.lua", "PuzzleCadenas", padlockPictures);
            }));
            closed = closed && !warp.puzzle<PuzzleCadenas>().isRunning();
            column.puzzle.push_back(kabench::timed([&] {
                warp.puzzle<PuzzleColonne>().enter();
                gameLoopTurn();
                warp.puzzle<PuzzleColonne>().leave();
                gameLoopTurn();
            }));
            column.bare.push_back(kabench::timed([&] {
                bareWithOverlay(*withBag, "Puzzles/PuzzleColonne/PuzzleColonne.lua", "PuzzleColonne", columnPictures);
            }));
            closed = closed && !warp.puzzle<PuzzleColonne>().isRunning();
            safe.puzzle.push_back(kabench::timed([&] {
                warp.puzzle<PuzzleSerrureCoffre>().enter();
                gameLoopTurn();
                warp.puzzle<PuzzleSerrureCoffre>().leave();
                gameLoopTurn();
            }));
            safe.bare.push_back(kabench::timed([&] {
                bareWithOverlay(*puzzles, "Puzzles/PuzzleSerrureCoffre/PuzzleSerrureCoffre.lua", "PuzzleSerrureCoffre",
                                safePictures);
            }));
            closed = closed && !warp.puzzle<PuzzleSerrureCoffre>().isRunning();
            door.puzzle.push_back(kabench::timed([&] {
                warp.puzzle<PuzzlePorte>().enter();
                gameLoopTurn();
                warp.puzzle<PuzzlePorte>().leave();
                gameLoopTurn();
            }));
            door.bare.push_back(kabench::timed(
                [&] { bareWithOverlay(*withBag, "Puzzles/PuzzlePorte/PuzzlePorte.lua", "PuzzlePorte"); }));
            closed = closed && !warp.puzzle<PuzzlePorte>().isRunning();
            lock.puzzle.push_back(kabench::timed([&] {
                warp.puzzle<PuzzleCrochetage>().enter();
                gameLoopTurn();
                warp.puzzle<PuzzleCrochetage>().leave();
                gameLoopTurn();
            }));
            lock.bare.push_back(kabench::timed([&] {
                bareWithOverlay(*puzzles, "Puzzles/PuzzleCrochetage/PuzzleCrochetage.lua", "PuzzleCrochetage",
                                lockPictures);
            }));
            closed = closed && !warp.puzzle<PuzzleCrochetage>().isRunning() && warp.inGame;
            listening.puzzle.push_back(kabench::timed([&] {
                warp.puzzle<PuzzleTableEcoute>().enter();
                gameLoopTurn();
                warp.puzzle<PuzzleTableEcoute>().leave();
                gameLoopTurn();
            }));
            listening.bare.push_back(kabench::timed([&] {
                bareWithOverlay(*puzzles, "Puzzles/PuzzleTableEcoute/PuzzleTableEcoute.lua", "PuzzleTableEcoute",
                                tablePictures(app.locFile()));
            }));
            closed = closed && !warp.puzzle<PuzzleTableEcoute>().isRunning() && warp.inGame;
            gears.puzzle.push_back(kabench::timed([&] {
                warp.puzzle<PuzzleEngrenage>().enter();
                gameLoopTurn();
                warp.puzzle<PuzzleEngrenage>().leave();
                gameLoopTurn();
            }));
            gears.bare.push_back(kabench::timed(
                [&] { bareWithOverlay(*puzzles, "Puzzles/PuzzleEngrenage/PuzzleEngrenage.lua", "PuzzleEngrenage"); }));
            closed = closed && !warp.puzzle<PuzzleEngrenage>().isRunning() && warp.inGame;
            circuit.puzzle.push_back(kabench::timed([&] {
                warp.puzzle<PuzzleCircuit>().enter();
                gameLoopTurn();
                warp.puzzle<PuzzleCircuit>().leave();
                gameLoopTurn();
            }));
            circuit.bare.push_back(kabench::timed([&] { bareCircuit(*puzzles); }));
            closed = closed && !warp.puzzle<PuzzleCircuit>().isRunning() && warp.inGame;
            library.puzzle.push_back(kabench::timed([&] {
                warp.puzzle<PuzzleBibliotheque>().enter();
                gameLoopTurn();
                warp.puzzle<PuzzleBibliotheque>().leave();
                gameLoopTurn();
            }));
            library.bare.push_back(kabench::timed([&] {
                bareWithOverlay(*puzzles, "Puzzles/PuzzleBibliotheque/PuzzleBibliotheque.lua", "PuzzleBibliotheque");
            }));
            closed = closed && !warp.puzzle<PuzzleBibliotheque>().isRunning();
            compass.puzzle.push_back(kabench::timed([&] {
                warp.puzzle<PuzzleBoussole>().enter();
                gameLoopTurn();
                warp.puzzle<PuzzleBoussole>().stop();
                gameLoopTurn();
            }));
            compass.bare.push_back(kabench::timed([&] {
                bareWithOverlay(*puzzles, "Puzzles/PuzzleBoussole/PuzzleBoussole.lua", "PuzzleBoussole");
            }));
            closed = closed && !warp.puzzle<PuzzleBoussole>().isRunning();
            lift.puzzle.push_back(kabench::timed([&] {
                warp.puzzle<PuzzleMonteCharge>().enter();
                gameLoopTurn();
                warp.puzzle<PuzzleMonteCharge>().leave();
                gameLoopTurn();
            }));
            lift.bare.push_back(kabench::timed([&] {
                bareWithOverlay(*puzzles, "Puzzles/PuzzleMonteCharge/PuzzleMonteCharge.lua", "puzzleMonteCharge");
            }));
            closed = closed && !warp.puzzle<PuzzleMonteCharge>().isRunning();
            liftPanel.puzzle.push_back(kabench::timed([&] {
                warp.puzzle<PuzzleMonteChargeCommande>().enter();
                gameLoopTurn();
                warp.puzzle<PuzzleMonteChargeCommande>().leave();
                gameLoopTurn();
            }));
            liftPanel.bare.push_back(kabench::timed([&] { barePanel(*puzzles); }));
            closed = closed && !warp.puzzle<PuzzleMonteChargeCommande>().isRunning();
            ferry.puzzle.push_back(kabench::timed([&] {
                warp.puzzle<PuzzlePasseur>().enter();
                gameLoopTurn();
                warp.puzzle<PuzzlePasseur>().leave();
                gameLoopTurn();
            }));
            ferry.bare.push_back(kabench::timed([&] { bareFerry(*puzzles); }));
            closed = closed && !warp.puzzle<PuzzlePasseur>().isRunning() && warp.inGame;
            slides.puzzle.push_back(kabench::timed([&] {
                warp.puzzle<PuzzleDiapo>().enter();
                gameLoopTurn();
                warp.puzzle<PuzzleDiapo>().leave();
                gameLoopTurn();
            }));
            slides.bare.push_back(kabench::timed([&] {
                bareWithOverlay(*puzzles, "Puzzles/PuzzleDiapo/PuzzleDiapo.lua", "PuzzleDiapo",
                                slidePictures(app.locFile()));
            }));
            closed = closed && !warp.puzzle<PuzzleDiapo>().isRunning() && warp.inGame;
            strongRoom.puzzle.push_back(kabench::timed([&] {
                strongRoomOpens.push_back(kabench::timed([&] { warp.puzzle<PuzzleChambreForte>().enter(); }));
                gameLoopTurn();
                warp.puzzle<PuzzleChambreForte>().leave();
                gameLoopTurn();
            }));
            strongRoom.bare.push_back(kabench::timed([&] { bareStrongRoom(*withBag); }));
            closed = closed && !warp.puzzle<PuzzleChambreForte>().isRunning() && warp.inGame &&
                     warp.puzzle<PuzzleChambreForte>().tileStates.size() == unsigned(PuzzleChambreForte::kSlots);
            basRelief.puzzle.push_back(kabench::timed([&] {
                basReliefOpens.push_back(kabench::timed([&] { warp.puzzle<PuzzleBasRelief>().enter(); }));
                gameLoopTurn();
                warp.puzzle<PuzzleBasRelief>().leave();
                gameLoopTurn();
            }));
            basRelief.bare.push_back(kabench::timed([&] {
                bareWithOverlay(*puzzles, "Puzzles/PuzzleBasRelief/PuzzleBasRelief.lua", "PuzzleBasRelief",
                                reliefPictures);
            }));
            closed = closed && !warp.puzzle<PuzzleBasRelief>().isRunning() && warp.inGame;
            theatre.puzzle.push_back(kabench::timed([&] {
                warp.puzzle<PuzzleKaragoz>().enter(false);
                gameLoopTurn();
                warp.puzzle<PuzzleKaragoz>().leave();
                gameLoopTurn();
            }));
            theatre.bare.push_back(kabench::timed(
                [&] { bareWithOverlay(*puzzles, "Puzzles/PuzzleKaragoz/PuzzleKaragoz.lua", "PuzzleKaragoz"); }));
            closed = closed && !warp.puzzle<PuzzleKaragoz>().isRunning() && warp.inGame;
            crate.puzzle.push_back(kabench::timed([&] {
                crateOpens.push_back(kabench::timed([&] { warp.puzzle<PuzzleCaisse>().enter(1); }));
                gameLoopTurn();
                warp.puzzle<PuzzleCaisse>().leave();
                gameLoopTurn();
            }));
            crate.bare.push_back(kabench::timed([&] { bareCrate(*puzzles); }));
            closed = closed && !warp.puzzle<PuzzleCaisse>().isRunning() && warp.inGame &&
                     warp.puzzle<PuzzleCaisse>().downStates.size() == unsigned(PuzzleCaisse::kTiles);
            slabs.puzzle.push_back(kabench::timed([&] {
                slabsOpens.push_back(kabench::timed([&] { warp.puzzle<PuzzleDalles>().enter(); }));
                gameLoopTurn();
                warp.puzzle<PuzzleDalles>().stop();
                gameLoopTurn();
            }));
            slabs.bare.push_back(kabench::timed(
                [&] { bareTool(*puzzles, "Puzzles/PuzzleDalles/PuzzleDalles.lua", "PuzzleDalles", "", ""); }));
            closed = closed && !warp.puzzle<PuzzleDalles>().isRunning() && warp.inGame;
            blood.puzzle.push_back(kabench::timed([&] {
                bloodOpens.push_back(kabench::timed([&] { warp.puzzle<PuzzleSang>().enter(); }));
                gameLoopTurn();
                warp.puzzle<PuzzleSang>().leave();
                gameLoopTurn();
            }));
            blood.bare.push_back(kabench::timed(
                [&] { bareWithOverlay(*puzzles, "Puzzles/PuzzleSang/PuzzleSang.lua", "PuzzleSang"); }));
            closed = closed && !warp.puzzle<PuzzleSang>().isRunning() && warp.inGame;
            pistons.puzzle.push_back(kabench::timed([&] {
                pistonsOpens.push_back(kabench::timed([&] { warp.puzzle<PuzzlePistonsSang>().enter(); }));
                gameLoopTurn();
                warp.puzzle<PuzzlePistonsSang>().leave();
                gameLoopTurn();
            }));
            pistons.bare.push_back(kabench::timed([&] { barePistons(*puzzles); }));
            closed = closed && !warp.puzzle<PuzzlePistonsSang>().isRunning() && warp.inGame;
            pedestal.puzzle.push_back(kabench::timed([&] {
                pedestalOpens.push_back(kabench::timed([&] { warp.puzzle<PuzzleGueridon>().enter(); }));
                gameLoopTurn();
                warp.puzzle<PuzzleGueridon>().leave();
                gameLoopTurn();
            }));
            pedestal.bare.push_back(kabench::timed([&] {
                bareWithOverlay(*puzzles, "Puzzles/PuzzleGueridon/PuzzleGueridon.lua", "PuzzleGueridon",
                                pedestalPictures);
            }));
            closed = closed && !warp.puzzle<PuzzleGueridon>().isRunning() && warp.inGame;
            warp.puzzle<PuzzleBras>().setDerviche();
            warp.puzzle<PuzzleBras>().mancheCouleur = PuzzleBras::kMancheTarget;
            warp.puzzle<PuzzleBras>().mainCouleur = PuzzleBras::kMainTarget;
            warp.puzzle<PuzzleBras>().poignetCouleur = PuzzleBras::kPoignetTarget;
            arm.puzzle.push_back(kabench::timed([&] {
                armOpens.push_back(kabench::timed([&] { warp.puzzle<PuzzleBras>().enter(); }));
                gameLoopTurn();
                warp.puzzle<PuzzleBras>().leave();
                gameLoopTurn();
            }));
            arm.bare.push_back(kabench::timed([&] {
                bareWithOverlay(*puzzles, "Puzzles/PuzzleBras/PuzzleBras.lua", "PuzzleBras", armPictures);
            }));
            closed = closed && !warp.puzzle<PuzzleBras>().isRunning() && warp.inGame;
        }
        // A crate click: one tile flipped and the board refreshed; two
        // flips bring it back.
        warp.puzzle<PuzzleCaisse>().enter(1);
        for (unsigned r = 0; r < rounds * 8 && warp.puzzle<PuzzleCaisse>().tiles.size() > 0; ++r)
            crateClicks.push_back(kabench::timed([&] { warp.puzzle<PuzzleCaisse>().tiles[0]->onClick(); }));
        warp.puzzle<PuzzleCaisse>().leave();
        closed = closed && !warp.puzzle<PuzzleCaisse>().isRunning() && !crateClicks.empty();
        // A trace round the band, clockwise from its top left corner, one
        // dot every ten pixels: each move reads one pixel of the mask and
        // drops one dot; then the 200 dots cleared. A lap near the band's
        // outer edge, then one near its inner edge, so that the trace never
        // comes back to its start and never closes.
        warp.puzzle<PuzzleBras>().enter();
        KaLayout* masque = dynamic_cast<KaLayout*>(warp.puzzle<PuzzleBras>().gui.layout("masque"));
        if (!masque || !warp.puzzle<PuzzleBras>().masqueActive)
            return false;
        auto lane = [&](float inset, float x, float y) {
            // The band's middle runs 47 and 233 across, 57 and 143 down.
            const float left = (47.0f + inset) / 256.0f, right = (233.0f - inset) / 256.0f;
            const float top = (57.0f + inset) / 192.0f, bottom = (143.0f - inset) / 192.0f;
            return onArmCanvas(*masque, left + x * (right - left), top + y * (bottom - top));
        };
        const KaVector2s32 corners[] = {lane(-5.0f, 0, 0), lane(-5.0f, 1, 0), lane(-5.0f, 1, 1), lane(-5.0f, 0, 1),
                                        lane(-5.0f, 0, 0.5f), lane(5.0f, 0, 0.5f), lane(5.0f, 0, 0),
                                        lane(5.0f, 1, 0), lane(5.0f, 1, 1), lane(5.0f, 0, 1)};
        std::vector<KaVector2s32> path{corners[0]};
        for (size_t side = 1; side < sizeof(corners) / sizeof(corners[0]); ++side) {
            const KaVector2s32 a = corners[side - 1], b = corners[side];
            const int length = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
            for (int d = 1; d <= length; ++d) {
                const KaVector2s32 p(a.x + (b.x - a.x) * d / length, a.y + (b.y - a.y) * d / length);
                const int dx = p.x - path.back().x, dy = p.y - path.back().y;
                if (dx * dx + dy * dy >= 100)
                    path.push_back(p);
            }
        }
        const size_t dots = 200;
        if (path.size() < dots + 5)
            return false;
        KaInputMgr* input = KaInputMgr::instance();
        for (unsigned r = 0; r < rounds; ++r) {
            warp.puzzle<PuzzleBras>().tracing = true;
            warp.puzzle<PuzzleBras>().lastPoint = path[0];
            for (size_t i = 1; i <= dots; ++i) {
                input->setPosition(path[i], 0);
                armMoves.push_back(kabench::timed([&] { warp.puzzle<PuzzleBras>().onMouseMove(0); }));
            }
            closed = closed && warp.puzzle<PuzzleBras>().points.size() == dots;
            armClears.push_back(kabench::timed([&] { warp.puzzle<PuzzleBras>().clearPoints(); }));
            gameLoopTurn();
        }
        closed = closed && !warp.puzzle<PuzzleBras>().won && warp.puzzle<PuzzleBras>().mistakes == 0;
        warp.puzzle<PuzzleBras>().leave();
        // A bas-relief move: a wheel turned, its 24 sprites refreshed, and
        // the loop turn that draws them; eight turns bring it back.
        warp.puzzle<PuzzleBasRelief>().enter();
        for (unsigned r = 0; r < rounds * 8; ++r)
            basReliefMoves.push_back(kabench::timed([&] {
                warp.puzzle<PuzzleBasRelief>().onWheelButton(2);
                gameLoopTurn();
            }));
        warp.puzzle<PuzzleBasRelief>().leave();
        closed = closed && !warp.puzzle<PuzzleBasRelief>().isRunning();
        // The board's tick as a run starts, its drops on their first points.
        warp.puzzle<PuzzleSang>().enter();
        warp.puzzle<PuzzleSang>().onPlay();
        for (unsigned r = 0; r < rounds * 8; ++r)
            bloodTicks.push_back(kabench::timed([&] { warp.puzzle<PuzzleSang>().onTick(); }));
        closed = closed && warp.puzzle<PuzzleSang>().buttonRotations.size() == unsigned(PuzzleSang::kRoundButtons) &&
                 warp.puzzle<PuzzleSang>().tickTimer.alarmArmed;
        warp.puzzle<PuzzleSang>().leave();
        closed = closed && !warp.puzzle<PuzzleSang>().isRunning();
        // The geiger counter's tick, switched on with a battery over a table
        // of a key a degree.
        PuzzleGeiger& geiger = warp.puzzle<PuzzleGeiger>();
        geiger.battery = true;
        geiger.enter();
        for (int key = 0; key < 360; ++key)
            geiger.addAngleValue(key, float(key % 11), false);
        geiger.onOnOff();
        for (unsigned r = 0; r < rounds * 8; ++r)
            geigerTicks.push_back(kabench::timed([&] { geiger.onTimer(); }));
        closed = closed && geiger.angleValues.size() == 360u && geiger.tickTimer.alarmArmed;
        geiger.stop();
        geiger.battery = false;
        closed = closed && !geiger.isRunning();
        // The pentacle after the puzzles that check the panorama is free:
        // its rule's line holds it while the dialog presenter plays.
        for (unsigned r = 0; r < rounds; ++r) {
            pentacle.puzzle.push_back(kabench::timed([&] {
                pentacleOpens.push_back(kabench::timed([&] { warp.puzzle<PuzzlePentacle>().enter(); }));
                gameLoopTurn();
                warp.puzzle<PuzzlePentacle>().leave();
                gameLoopTurn();
            }));
            pentacle.bare.push_back(kabench::timed([&] { barePentacle(*withBag, app); }));
            closed = closed && !warp.puzzle<PuzzlePentacle>().isRunning() &&
                     PuzzlePentacle::isArrangement(warp.puzzle<PuzzlePentacle>().savedPositions);
        }
        KaLayout* inGame = dynamic_cast<KaLayout*>(warp.inGameGui.layout("inGame"));
        if (!inGame)
            return false;
        for (unsigned r = 0; r < rounds; ++r) {
            torch.puzzle.push_back(kabench::timed([&] {
                warp.puzzle<PuzzleTorche>().enter(true);
                gameLoopTurn();
                warp.puzzle<PuzzleTorche>().stop();
                gameLoopTurn();
            }));
            torch.bare.push_back(kabench::timed([&] {
                bareTool(*inGame, "Puzzles/PuzzleTorche/PuzzleTorche.lua", "PuzzleTorche", "spriteTorche",
                         "spriteTorche");
            }));
            sprayer.puzzle.push_back(kabench::timed([&] {
                warp.puzzle<PuzzlePulverisateur>().enter();
                gameLoopTurn();
                warp.puzzle<PuzzlePulverisateur>().stop();
                gameLoopTurn();
            }));
            sprayer.bare.push_back(kabench::timed([&] {
                bareTool(*puzzles, "Puzzles/PuzzlePulverisateur/PuzzlePulverisateur.lua", "PuzzlePulverisateur", "",
                         "");
            }));
            photo.puzzle.push_back(kabench::timed([&] {
                warp.puzzle<PuzzlePhoto>().enter();
                gameLoopTurn();
                warp.puzzle<PuzzlePhoto>().quit();
                gameLoopTurn();
            }));
            photo.bare.push_back(kabench::timed(
                [&] { bareTool(*puzzles, "Puzzles/PuzzlePhoto/PuzzlePhoto.lua", "PuzzlePhoto", "", ""); }));
            closed = closed && !warp.puzzle<PuzzleTorche>().isRunning() &&
                     !warp.puzzle<PuzzlePulverisateur>().isRunning() && !warp.puzzle<PuzzlePhoto>().isRunning();
        }
        return closed && warp.puzzleTimeHandler.tries("PuzzleCadenas") == int(rounds) &&
               warp.puzzleTimeHandler.tries("PuzzleColonne") == int(rounds) &&
               warp.puzzleTimeHandler.tries("PuzzleSerrureCoffre") == int(rounds) &&
               warp.puzzleTimeHandler.tries("PuzzlePorte") == int(rounds) &&
               warp.puzzleTimeHandler.tries("PuzzleCrochetage") == int(rounds) &&
               warp.puzzleTimeHandler.tries("PuzzleTableEcoute") == int(rounds) &&
               warp.puzzleTimeHandler.tries("PuzzleEngrenage") == int(rounds) &&
               warp.puzzleTimeHandler.tries("PuzzleCircuit") == int(rounds) &&
               warp.puzzleTimeHandler.tries("PuzzleBibliotheque") == int(rounds) &&
               warp.puzzleTimeHandler.tries("PuzzleBoussole") == int(rounds) &&
               warp.puzzleTimeHandler.tries("PuzzleMonteCharge") == int(rounds) &&
               warp.puzzleTimeHandler.tries("PuzzleMonteChargeCommande") == int(rounds) &&
               warp.puzzleTimeHandler.tries("PuzzlePasseur") == int(rounds) &&
               warp.puzzleTimeHandler.tries("PuzzleChambreForte") == int(rounds) &&
               warp.puzzleTimeHandler.tries("PuzzleDiapo") == int(rounds) &&
               warp.puzzleTimeHandler.tries("PuzzleBasRelief") == int(rounds) + 1 &&
               warp.puzzleTimeHandler.tries("PuzzleKaragoz") == int(rounds) &&
               warp.puzzleTimeHandler.tries("PuzzleCaisse") == int(rounds) + 1 &&
               warp.puzzleTimeHandler.tries("PuzzleSang") == int(rounds) + 1 &&
               warp.puzzleTimeHandler.tries("PuzzlePistonsSang") == int(rounds) &&
               warp.puzzleTimeHandler.tries("PuzzleGueridon") == int(rounds) &&
               warp.puzzleTimeHandler.tries("PuzzleBras") == int(rounds) + 1 &&
               warp.puzzleTimeHandler.tries("PuzzlePentacle") == int(rounds);
    });
    if (!ok) {
        std::fprintf(stderr, "puzzle_bench: the puzzles did not run on the in-game screen of %s\n", KA_DEMO_DIR);
        return 1;
    }
    Row painting{"painting", {}, {}};
    Row terminal{"terminal", {}, {}};
    std::vector<double> terminalOpens;
    std::vector<double> terminalDrags;
    const std::string data = benchData();
    const bool paintingOk =
        !data.empty() &&
        kabench::runInGame(
            "puzzle_bench",
            [&](Application& app, GameWarp& warp) {
                KaLayout* puzzles = dynamic_cast<KaLayout*>(warp.inGameGui.layout("puzzleLayout"));
                if (!puzzles)
                    return false;
                bool fifteen = true;
                for (unsigned r = 0; r < rounds; ++r) {
                    painting.puzzle.push_back(kabench::timed([&] {
                        warp.puzzle<PuzzleTurner>().enter();
                        fifteen = fifteen && warp.puzzle<PuzzleTurner>().clues.size() == unsigned(kPaintingLines);
                        gameLoopTurn();
                        warp.puzzle<PuzzleTurner>().leave();
                        gameLoopTurn();
                    }));
                    painting.bare.push_back(kabench::timed([&] { barePainting(*puzzles, app.locFile()); }));
                }
                PuzzleDataBase& database = warp.puzzle<PuzzleDataBase>();
                bool twenty = true;
                for (unsigned r = 0; r < rounds; ++r) {
                    terminal.puzzle.push_back(kabench::timed([&] {
                        terminalOpens.push_back(kabench::timed([&] { database.enter(); }));
                        for (const Selector& selector : database.selectors)
                            twenty = twenty && selector.entries.size() == unsigned(kTerminalEntries + 1);
                        gameLoopTurn();
                        database.leave();
                        gameLoopTurn();
                    }));
                    terminal.bare.push_back(kabench::timed([&] { bareTerminal(*puzzles, app.locFile()); }));
                }
                // A drag step: the first list pressed at its centre, then
                // the pointer moved a pixel at a time, forty up and forty
                // down, the list following each move.
                database.enter();
                Selector& list = database.selectors[0];
                const KaVector3f32 origin = list.mouseToLocal(KaVector2s32(0, 0));
                KaVector2s32 pointer(int(-origin.x), int(origin.y));
                KaInputMgr* input = KaInputMgr::instance();
                input->setPosition(pointer, 0);
                list.onPress();
                const float start = list.listPosition();
                bool followed = false;
                for (unsigned r = 0; r < rounds * 80; ++r) {
                    pointer.y += (r / 40) % 2 ? -1 : 1;
                    input->setPosition(pointer, 0);
                    terminalDrags.push_back(kabench::timed([&] { list.onMove(0); }));
                    followed = followed || list.listPosition() != start;
                }
                list.onRelease();
                database.leave();
                return fifteen && twenty && followed && !warp.puzzle<PuzzleTurner>().isRunning() &&
                       !database.isRunning() && warp.puzzleTimeHandler.tries("PuzzleTurner") == int(rounds) &&
                       warp.puzzleTimeHandler.tries("PuzzleDataBase") == int(rounds) + 1;
            },
            data);
    std::error_code ec;
    if (!data.empty())
        std::filesystem::remove_all(data, ec);
    if (!paintingOk) {
        std::fprintf(stderr,
                     "puzzle_bench: the painting and the terminal did not run with fifteen lines and lists of "
                     "twenty on a copy of %s\n",
                     KA_DEMO_DIR);
        return 1;
    }
    std::printf("puzzle_bench: the puzzles on the demo data, %u rounds\n", rounds);
    kabench::printLoad();
    std::printf("%-15s %12s %12s %8s %s\n", "row", "puzzle ms", "bare ms", "ratio", "goal");
    bool within = true;
    for (const Row* row : {&padlock, &column, &safe, &door, &lock, &listening, &gears, &circuit, &library, &compass,
                           &lift, &liftPanel, &ferry, &strongRoom, &theatre, &arm, &basRelief, &crate, &pistons,
                           &pedestal, &blood, &slides, &pentacle, &torch, &sprayer, &slabs, &photo, &painting, &terminal}) {
        const double ours = kabench::median(row->puzzle);
        const double bare = kabench::median(row->bare);
        const double ratio = ours / bare;
        within = within && ratio <= kRatio;
        std::printf("%-15s %12.3f %12.3f %8.2f %s\n", row->name.c_str(), ours, bare, ratio,
                    ratio <= kRatio ? "within 1.25" : "OVER 1.25");
    }
    // The telephone is held to a frame: its list is no puzzle screen.
    const double calls = kabench::median(telephone.puzzle);
    const bool inFrame = calls <= kabench::kFrameMilliseconds;
    within = within && inFrame;
    std::printf("%-15s %12.3f %12.3f %8.2f %s\n", telephone.name.c_str(), calls, kabench::median(telephone.bare),
                calls / kabench::median(telephone.bare), inFrame ? "within a frame" : "OVER a frame");
    const struct
    {
        const char* name;
        const std::vector<double>& times;
    } frames[] = {{"strong room open", strongRoomOpens},
                  {"bas-relief open", basReliefOpens},
                  {"bas-relief move", basReliefMoves},
                  {"crate open", crateOpens},
                  {"floor slabs open", slabsOpens},
                  {"blood analysis open", bloodOpens},
                  {"pistons open", pistonsOpens},
                  {"pedestal open", pedestalOpens},
                  {"painted arm open", armOpens},
                  {"terminal open", terminalOpens},
                  {"pentacle open", pentacleOpens},
                  {"arm 200 dots off", armClears}};
    std::printf("%-19s %8s %s\n", "one frame", "ms", "goal");
    for (const auto& frame : frames) {
        const double ms = kabench::median(frame.times);
        within = within && ms <= kabench::kFrameMilliseconds;
        std::printf("%-19s %8.3f %s\n", frame.name, ms,
                    ms <= kabench::kFrameMilliseconds ? "within 16.7" : "OVER 16.7");
    }
    // A click is held to a millisecond.
    const double click = kabench::median(crateClicks);
    within = within && click <= 1.0;
    std::printf("%-19s %8.3f %s\n", "crate click", click, click <= 1.0 ? "within 1 ms" : "OVER 1 ms");
    const double tick = kabench::median(bloodTicks);
    within = within && tick <= 0.1;
    std::printf("%-19s %8.3f %s\n", "blood analysis tick", tick, tick <= 0.1 ? "within 0.1" : "OVER 0.1");
    const double geigerTick = kabench::median(geigerTicks);
    within = within && geigerTick <= 0.05;
    std::printf("%-19s %8.4f %s\n", "geiger tick", geigerTick, geigerTick <= 0.05 ? "within 0.05" : "OVER 0.05");
    // A tracing move is held to a tenth of a millisecond.
    const double move = kabench::median(armMoves);
    within = within && move <= 0.1;
    std::printf("%-19s %8.4f %s\n", "arm tracing move", move, move <= 0.1 ? "within 0.1" : "OVER 0.1");
    // A list's drag step, printed: far below a frame, it has no goal of its own.
    std::printf("%-19s %8.4f\n", "terminal drag step", kabench::median(terminalDrags));
    std::fflush(stdout);
    return within ? 0 : 2;
}
