/*
 * Builds a tile from its picture, a hit zone and a scripted layout, and shows its edge marks from
 * four integer codes. The constructor reads the codes and loads the GUI before it sets the marks,
 * since setEdgeLight needs both. Later light changes also go through setEdgeLight, which gets the
 * side's code from edgeCode; setting new codes alone changes no mark.
 */
#include "Tile.h"

#include "base/GuiLookup.h"
#include "foundation/KaPath.h"

const char* const Tile::kScript = "Puzzles/PuzzleCircuit/PuzzleCircuitTile.lua";

Tile::Tile(int tileId, const KaString& image, int stockIndex, const KaString& codes)
    : imagePath(image),
      id(tileId),
      row(stockIndex),
      col(-1),
      left(0),
      up(0),
      right(0),
      down(0),
      restingLayout(nullptr),
      selected(false),
      m_tileLayout(nullptr)
{
    // Presses reach the board beneath too (the tap scheme's root button).
    clickPassThrough = true;
    setSizeType(KaILayout::Percent);
    setSize(KaVector3f32(1.0f, 1.0f, userSize().z));
    setEdgeCodes(codes);
    if (!image.isEmpty())
        imageSprite.load(KaPath(image));
    imageSprite.setSizeType(KaILayout::Percent);
    imageSprite.setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    addChild(&imageSprite);
    hitZone.setSizeType(KaILayout::Percent);
    hitZone.setSize(KaVector3f32(2.0f, 2.0f, 0.0f));
    setHitZone(&hitZone);
    gui.load(KaPath(kScript));
    m_tileLayout = guiNode(gui, "tile");
    if (m_tileLayout)
        addChild(m_tileLayout);
    setEdgeLight(false, "up");
    setEdgeLight(false, "right");
    setEdgeLight(false, "down");
    setEdgeLight(false, "left");
}

Tile::~Tile()
{
    // The layout node comes from gui, so it is detached before the unload; the parent test skips
    // one that hangs elsewhere.
    if (m_tileLayout && m_tileLayout->parent() == this)
        removeChild(m_tileLayout);
    m_tileLayout = nullptr;
    gui.unload();
    // Members are destroyed before the base class, so the base must not be left pointing at
    // hitZone or imageSprite.
    setHitZone(nullptr);
    removeChild(&imageSprite);
}

void Tile::setEdgeCodes(const KaString& text)
{
    // "1:2:0:1" gives up 1, right 2, down 0 and left 1.
    text.scanf("%d:%d:%d:%d", &up, &right, &down, &left);
}

int Tile::edgeCode(const KaString& side) const
{
    if (side == "up")
        return up;
    if (side == "right")
        return right;
    if (side == "down")
        return down;
    if (side == "left")
        return left;
    return 0;
}

void Tile::setEdgeLight(bool on, const KaString& side)
{
    if (!gui.loaded)
        return;
    // The marks of both codes are hidden first, so one shown for an earlier code cannot stay
    // beside the new one.
    for (int n = 1; n <= 2; ++n) {
        const KaString stem = numberedName(side.c_str(), n);
        guiSetVisible(gui, stem + "on", false);
        guiSetVisible(gui, stem + "off", false);
    }
    const int code = edgeCode(side);
    if (code != 1 && code != 2)
        return;
    const KaString stem = numberedName(side.c_str(), code);
    guiSetVisible(gui, stem + "on", on);
    guiSetVisible(gui, stem + "off", !on);
}

void Tile::setSelected(bool b)
{
    selected = b;
    guiSetVisible(gui, "selected", b);
}
