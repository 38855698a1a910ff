#pragma once
// The painting examined front and back. The right tool on the right spot
// finds a clue: its line in the list is underlined and small sparks run
// along it; the scalpel on a spot that wants another tool gets a spoken
// hint. Four nails hold the frame: pulled with the scalpel, they let a
// press and release on the painting take the frame off, which opens seven
// more spots. Every line found (titles do not count) ends the puzzle with
// its closing line; it is won one second after that line.
//
// Its GUI script "Puzzles/PuzzleTurner/PuzzleTurner.lua" gives the root
// button "PuzzleTurner", the tools and the magnifier's layouts (see
// CluePuzzle; the magnifier looks at the front and the back), the
// turn-over button "Retourner", the view buttons "Front" and "Back" with
// "buttonCacheFront"/"buttonCacheBack" over them, the nails "nail0" …
// "nail3" with their sprites "nail<i>On|Off|BigOn|BigOff", the frames
// "paintingFrontCadre"/"paintingBackCadre", the enlarged pictures
// "paintingFrontBig"/"paintingBackBig", the charcoal "fusain" and
// "paintingBackFusainBig", the clue buttons of the table, the list
// "clueListContent"; its values "clue0", "clue1", … (the lines: tokens
// joined by ":", "title", "front", "back", "hidden" or the text id),
// "textFormat" (one "%s": a line's localised text), "tableau",
// "tableauCadre", "envers", "enversCadre" (the enlarged pictures without
// and with frame), "help0", "help1", "help2", "victory", "soundFound",
// "skipDelay". Each line is a "Puzzles/PuzzleTurner/PuzzleTurnerClue.lua"
// of its own: root button "Clue" holding the text "text".
//
// The saved element:
//   <PuzzleTurner playedTime="…"><Clues value="1138:1142:"/>
//     <CadreOut value="0|1"/><Front value="0|1"/><Nails value="1:0:1:1:"/>
//   </PuzzleTurner>
#include "foundation/KaArray.h"
#include "foundation/KaString.h"
#include "puzzlekit/CluePuzzle.h"
#include "ui/KaLuaGUI.h"

class KaButtonLayout;
class KaLayout;

// One line of the clue list.
class Clue
{
public:
    Clue();
    // Its GUI goes with it.
    ~Clue();

    void load();
    void setIdAndText(const KaString& id, const KaString& text);
    // A title line: never underlined, never counted for the victory.
    void markTitle();
    void markFound();
    // The line's root button, null without one.
    KaButtonLayout* rootLayout() const;
    KaString id() const { return m_id; }
    void unload();

    bool onFront;
    // Read from the list, used by nothing.
    bool hidden;
    bool found;
    bool isTitle;

private:
    Clue(const Clue&) = delete;
    Clue& operator=(const Clue&) = delete;

    KaLuaGUI m_gui;
    KaString m_id;
};

struct PuzzleEntry;

class PuzzleTurner : public CluePuzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static constexpr int kNails = 4;
    // The clue table's rows.
    static constexpr int kClueRows = 13;

    PuzzleTurner(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzleTurner() override;

    // The entry of that id, or null.
    Clue* findClue(const KaString& id) const;
    void buildClueList();
    // The shown side's enlarged picture, with or without its frame.
    void updateBigImage();
    // Every line that is no title found: the closing line; true then.
    bool checkVictory();
    // The frame, nails, sides and charcoal as the state says.
    void refresh();

    bool onRetournerClicked();
    bool onCacheClicked();
    // The clue buttons: the rule of the row, by its index in the table.
    void onClueClicked(int row);
    bool onNailClicked(int nail);
    bool onFrontPressed();
    bool onBackPressed();
    bool onFrontReleased();
    bool onBackReleased();

    // The ids of the table's rows, in order.
    static const char* clueRowId(int row);

    bool viewPressed;
    bool nailPulled[kNails];
    bool frameOut;
    bool frontShown;
    // The list's lines while the puzzle is open; owned.
    KaArray<Clue*> clues;

protected:
    void bindOwnWidgets() override;
    void drawPieces() override;
    KaArray<KaString> pieceButtons() const override;
    void ownTeardown() override;
    void toolClicked(int tool) override;
    void resetState() override;
    void saveState(TiXmlElement& element) override;
    void loadState(const TiXmlElement& element) override;

private:
    template <int Row>
    bool onClueButton()
    {
        onClueClicked(Row);
        return false;
    }
    template <int Nail>
    bool onNailButton()
    {
        return onNailClicked(Nail);
    }

    void pressView(const char* zoom);
    void releaseView();
    void takeFrameOff();
    // The finding steps of a row; withButtons: its buttons disabled last.
    void findRow(int row, bool withButtons);
    void showNail(int nail, bool shown);
    // The spots only the frameless painting shows, all in that button state.
    void setFrameSpots(int state);
    void releaseClues();
};
