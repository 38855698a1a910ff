#pragma once
// The library's document: a sheet with a photographic slide stuck on it by
// four tapes. The scalpel cuts the tapes; with the four cut, the slide comes
// off at a click with any tool but the magnifier. With the magnifier the
// player finds five characters written on the sheet (F, I, V, 0 and, under
// the slide, 5) and the boat's name. A voice line comments each stage; the
// five found tell the script once, and the puzzle is won one second after
// its closing line. Cut tapes, the slide taken off and the characters found
// stay between visits and in the saved game; the boat's name is found again
// after each load.
//
// On the pointer platforms ("PC", "MacOSX", "iPad") the character zones are
// clicked; on any other the magnifier finds a zone by passing over it.
//
// Its GUI script gives, besides what the clue puzzles share, the
// root button "PuzzleBibliotheque", the sheet "Front" (its one magnifier
// view: "zoomLayoutFront", "frontBig", "frontBigFake", "buttonsBig"),
// "Retourner" (always disabled here), the tapes "scotch0" … "scotch3" with
// their sprites "scotch<i>On", "scotch<i>Off", "scotch<i>BigOn",
// "scotch<i>BigOff", the slide "diapo" with "diapoOn" and "diapoBigOn", the
// zones "lettreF", "lettreI", "lettreV", "chiffre0", "chiffre5", "boatName"
// with the marks "<zone>Found", the hint button "clueZone", "quit", and for
// the passing magnifier the sprites "paintingFrontBig" and "background";
// its text values "help0" … "help5". The saved element is
//   <PuzzleBibliotheque playedTime="…"><Clues value="F:0:I:"/>
//   <Diapo value="1"/><Scotch value="1:1:0:0:"/></PuzzleBibliotheque>
#include "puzzlekit/CluePuzzle.h"

class KaILayout;
struct PuzzleEntry;

class PuzzleBibliotheque : public CluePuzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static const int kTapes = 4;
    static const int kCharacters = 5;

    PuzzleBibliotheque(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzleBibliotheque() override;

    // The magnifier shows the zoom window.
    bool onFrontPressed();
    // Cuts an intact tape (0 to 3) with the scalpel in hand.
    void cutTape(int tape);
    bool onScotchClicked(int tape);
    bool onDiapoClicked();
    bool onLettreFClicked();
    bool onLettreIClicked();
    bool onLettreVClicked();
    bool onChiffre0Clicked();
    bool onChiffre5Clicked();
    bool onBoatNameClicked();
    bool onClueZoneClicked();
    // The five announced once, then the end when everything is found; true
    // when the puzzle is complete.
    bool checkProgress();
    // The tapes, the slide and the marks as the state has them (entry).
    void refresh();
    // The enlarged sheet's point (x, y from its top-left corner) lies on
    // the zone, edges included; false without the sizes it needs.
    bool isOverClue(KaILayout* zone, float x, float y);
    // How many of the five characters are found.
    int charactersFound() const;

    bool tapeCut[kTapes];
    bool slidePresent;
    // Not saved: found again after a load.
    bool boatNameSeen;
    // Not saved: worked out again at entry.
    bool fiveFoundAnnounced;

protected:
    void bindOwnWidgets() override;
    void drawPieces() override;
    KaArray<KaString> pieceButtons() const override;
    void resetState() override;
    void saveState(TiXmlElement& element) override;
    void loadState(const TiXmlElement& element) override;
    void afterMagnifierMove(int x, int y) override;

private:
    // A character zone's click: the row of the clue table.
    void findCharacter(int row);
    void showTape(int tape);

    // Taken from the platform tag at entry.
    bool m_hoverMode;
};
