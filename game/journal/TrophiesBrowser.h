#pragma once
// The trophies page of the in-game menu bar. The trophies won belong to the
// profile, not to a game: they live in "trophies.xml" in the profile's
// folder, which every save of a game rewrites and every load reads:
//   <?xml version="1.0" ?>
//   <GameVersion major="1" minor="0" />
//   <TrophiesBrowser><Trophy id="I_trophy_001" />...</TrophiesBrowser>
//
// Here: the won list, winning and its file, and the page's GUI with the
// menu pages' shared behaviour. The catalogue and the trophies' buttons
// come with the page itself.
#include "base/GameContext.h"
#include "base/MenuPage.h"
#include "foundation/KaArray.h"
#include "foundation/KaString.h"

class TrophiesBrowser : public MenuPage
{
public:
    // The largest trophies file read; larger ones are refused whole.
    static const unsigned long long kMaxFileSize = 65536;

    explicit TrophiesBrowser(GameContext& context);
    ~TrophiesBrowser() override;

    // Builds the page, hidden, from "TrophiesBrowser/TrophiesBrowser.lua".
    void loadGui();
    // Takes the GUI down and forgets the won list until the next load.
    void unload();
    // The arrows pressed: the tutorial event, then the scrolling.
    bool onUp();
    bool onDown();
    // Clears the in-game flag and shows the page. Its leave sets the flag
    // (it stores none): the bar's switch away from this page lets the game
    // run behind the bar.
    void enter();

    // Writes the won list into the current profile's file of that name.
    // Nothing while no profile is active.
    void saveToBackup(const KaString& fileName);
    // Replaces the won list by the current profile's file of that name; the
    // list is empty without the file, an active profile, or when the file
    // does not parse (logged).
    void loadFromBackup(const KaString& fileName);

    // Moves the id to the end of the won list, adding it when new: no id
    // is listed twice. Nothing is saved here.
    void winTrophy(const KaString& id);
    // The id is in the won list (exact bytes).
    bool isWon(const KaString& id) const;

    // The page's voice lines, shown in its "text".
    PuzzleNotify mNotify;
    // Trophy ids in the order they were won.
    KaArray<KaString> wonTrophies;

private:
    TrophiesBrowser(const TrophiesBrowser&) = delete;
    TrophiesBrowser& operator=(const TrophiesBrowser&) = delete;
};
