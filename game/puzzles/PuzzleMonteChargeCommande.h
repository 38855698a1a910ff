#pragma once
// The freight lift's control panel, opened over the lift by its trap door:
// six tiles rest on six homes and must each be laid on the slot numbered as
// the tile. On the pointer platforms ("PC", "MacOSX", "iPad") a tile is
// dragged and dropped (a drop off every slot sends it home, a drop on a
// taken slot swaps or sends the other home); on any other a tile is tapped
// to select it, then a slot, another tile or a home is tapped. The
// arrangement wins only while the warp script's generator global is true,
// 2 s after the solving move; win and skip give the lift its power, and
// every end hands the lift a new run of its time record. The tiles' places
// stay between visits and in the saved game.
//
// Its GUI script gives the root "PuzzleMonteChargeCommande" (a button, for
// the taps), "quit", "background" with the slots "tile0" … "tile5" (their
// positions in shares of "background", their corners at those positions),
// the homes "cartouchePos0" … "cartouchePos5" with their pictures
// "cartouchePos<i>Sprite", the lamps "diodeInit" and "diode"; its text
// values "correspondance" (tile i's id, six numbers joined by ":", an order
// of 0 to 5, also the winning text), "tile0" … "tile5" (each id's picture),
// "selected", "soundClick" and "skipDelay". The saved element is
//   <PuzzleMonteChargeCommande playedTime="…" pos="p0:…:p5"/>
// with each tile's slot, -1 at home.
#include "puzzlekit/Puzzle.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaPressTracker.h"
#include "ui/KaSpriteLayout.h"

class PuzzleMonteCharge;
class PuzzleMonteChargeCommande;

// A tile of the panel: its picture shown while it lies on a slot or is
// dragged, its highlight while it is selected. It fills the layout that
// holds it and lets presses through to it.
class MonteChargeTile : public KaButtonLayout
{
public:
    MonteChargeTile(PuzzleMonteChargeCommande& panel, int tileId, const KaString& image, const KaString& selection);
    ~MonteChargeTile() override;

    void setSelected(bool b);
    // The panel's handlers with this tile's id; all return false.
    bool onPressed();
    bool onReleased();
    bool onClicked();

    KaString imagePath;
    KaSpriteLayout imageSprite;
    KaSpriteLayout selectedSprite;
    int id;
    // 0 to 5, -1 at home.
    int slot;
    // The home or slot holding the tile; while it is dragged, the one it
    // was lifted from.
    KaI3DObject2* restingLayout;
    bool selected;
    bool atHome;

private:
    PuzzleMonteChargeCommande& m_panel;
};

// A home button's press in the tap scheme.
class MonteChargeCommandeButton : public KaObject
{
public:
    MonteChargeCommandeButton(PuzzleMonteChargeCommande& panel, int homeIndex);
    bool onPressed();

    int home;

private:
    PuzzleMonteChargeCommande& m_panel;
};

struct PuzzleEntry;

class PuzzleMonteChargeCommande : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static const int kTiles = 6;

    PuzzleMonteChargeCommande(GameContext& context, PuzzleTimeHandler& timeHandler, PuzzleMonteCharge& lift);
    ~PuzzleMonteChargeCommande() override;

    MonteChargeTile* findTileById(int id);
    MonteChargeTile* findTileInSlot(int slot);
    MonteChargeTile* findSelectedTile();

    // Drag scheme.
    bool onTileDown(int id);
    bool onMouseMove(unsigned int pointer);
    bool onTileUp(int id);
    // Tap scheme. A home holding its own tile leaves the press to the tile.
    bool onTileTapped(int id);
    bool onPanelTapped();
    bool onHomeButtonPressed(int home);
    // True when it started the victory.
    bool checkVictory();
    // The positions as the save writes them.
    KaString positionsText() const;
    // The drag scheme on this platform tag's value.
    static bool dragsOn(const KaString& platform);

    MonteChargeTile* draggedTile;
    // Made at each visit; tile i is created i-th.
    KaArray<MonteChargeTile*> tiles;
    // Tile i's slot, -1 at home.
    int positions[kTiles];
    // Tile i's id.
    int correspondance[kTiles];
    KaArray<MonteChargeCommandeButton*> homeButtons;

protected:
    bool acceptsScript() override;
    void bindWidgets() override;
    bool isSolved() const override;
    void teardown() override;
    void resetState() override;
    void saveState(TiXmlElement& element) override;
    void loadState(const TiXmlElement& element) override;
    void afterLeaving(const VisitEnd& end) override;

private:
    // The last index whose id is the tile's, or -1.
    int homeIndex(const MonteChargeTile& tile) const;
    KaLayout* homeOf(int index) const;
    KaLayout* slotLayout(int slot) const;
    void showHomePicture(int index, bool visible);
    void playClick();
    // The pointer in pixels of "background" from its top-left corner;
    // false without it.
    bool pointerOnBackground(KaVector3f32& point, KaVector3f32& size) const;
    // The first slot whose rectangle holds the point strictly, or -1;
    // from onlyFree on, taken slots are passed over.
    int slotAt(const KaVector3f32& point, const KaVector3f32& size, bool onlyFree) const;
    // The tile back on its own home.
    void sendHome(MonteChargeTile& tile);
    // Tile's size relative to its parent: the size of a slot.
    void sizeLikeSlot(MonteChargeTile& tile, KaLayout& parent);
    void refreshPositions();

    PuzzleMonteCharge& m_lift;
    bool m_drags;
    // "correspondance" as read at enter: the winning text.
    KaString m_winningText;
    // The tiles' drag: the pointer's moves, while open in the drag scheme.
    KaDrag m_drag;
    // The panel's taps, while open in the tap scheme.
    KaConnections m_visit;
};
