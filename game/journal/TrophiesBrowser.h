#pragma once
// The trophies page of the in-game menu bar: every trophy of the catalogue
// "TrophiesBrowser/Trophies/Trophies.xml" as a button in a scrolling list,
// won ones with their success picture, and a won trophy's description on a
// click. The arrows scroll the list while they are held.
//
// The trophies won belong to the profile, not to a game: they live in
// "trophies.xml" in the profile's folder, which every win and every save of
// a game rewrites and every load reads:
//   <?xml version="1.0" ?>
//   <GameVersion major="1" minor="0" />
//   <TrophiesBrowser><Trophy id="I_trophy_001" />...</TrophiesBrowser>
#include "base/ArrowScroll.h"
#include "base/GameContext.h"
#include "base/MenuPage.h"
#include "core/KaResourceHold.h"
#include "core/KaTimer.h"
#include "foundation/KaArray.h"
#include "foundation/KaString.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaLuaGUI.h"

class TiXmlDocument;
class TrophiesBrowser;

// One trophy of the catalogue.
struct TrophyData
{
    KaString id;
    KaString name;
    KaString description;
    // The pictures are "TrophiesBrowser/Trophies/" + image + ".png" and
    // + "_success.png".
    KaString image;
    // False: its description is never shown.
    bool visible = true;
    bool won = false;
};

// The button of one trophy while the page is shown; it fills the slot
// layout it is put in and lets its clicks through to the list under it.
class Trophy : public KaButtonLayout
{
public:
    Trophy(const KaString& id, const KaString& name, const KaString& description, const KaString& image,
           bool visible, TrophiesBrowser& page);
    ~Trophy() override;

    // The success picture and win format, or the plain ones.
    void update(bool won);
    // Its description in the page's text.
    bool onClicked();

    KaLuaGUI mGui;
    KaString id;
    KaString name;
    KaString description;
    KaString image;
    bool visible;
    bool won;

private:
    Trophy(const Trophy&) = delete;
    Trophy& operator=(const Trophy&) = delete;

    TrophiesBrowser& m_page;
    KaConnections m_click;
};

class TrophiesBrowser : public MenuPage
{
public:
    // The largest trophies file read; larger ones are refused whole.
    static const unsigned long long kMaxFileSize = 65536;

    explicit TrophiesBrowser(GameContext& context);
    ~TrophiesBrowser() override;

    // Builds the page, hidden, from "TrophiesBrowser/TrophiesBrowser.lua",
    // and reads the catalogue.
    void loadGui();
    // Reads the catalogue; an unreadable one, or one without "Trophies",
    // leaves it empty.
    void Load();
    // Takes the GUI, the buttons and the catalogue down and forgets the
    // won list until the next read of the file.
    void unload();
    // Builds a button per trophy (once while the page is shown), then shows
    // the page. It clears the in-game flag; its leave sets it (it stores
    // none): the bar's switch away from this page lets the game run behind
    // the bar.
    void enter();
    // Nothing unless the page is shown: the buttons go, the page hides.
    void leave();

    // Writes the won list into the current profile's file of that name,
    // making the profile's folder when it has none yet. Nothing while no profile is active, nor before the list was read
    // from the file since construction or the last unload (logged): an
    // unloaded page's empty list must not replace the profile's trophies.
    void saveToBackup(const KaString& fileName);
    // Replaces the won list by the current profile's file of that name; the
    // list is empty without the file, an active profile, or when the file
    // does not parse (logged).
    void loadFromBackup(const KaString& fileName);

    // Moves the id to the end of the won list, adding it when new: no id
    // is listed twice. Its button shows it won. Nothing is saved here.
    void winTrophy(const KaString& id);
    // The id is in the won list (exact bytes).
    bool isTrophyWon(const KaString& id) const;
    // The first catalogue entry of that id; null when none. Valid until
    // the catalogue changes.
    const TrophyData* trophyData(const KaString& id) const;
    // The trophy's description when it is won and visible, else the
    // default description, in "text" (nothing while the page is hidden).
    void showTrophyDescription(const KaString& id);

    // The arrows: pressed (the tutorial event, then the scrolling),
    // released over them, the timer's steps and the list's moves.
    bool onUp();
    bool onDown();
    bool onUpReleased();
    bool onDownReleased();
    bool scrollStep();
    bool onScrollChanged();

    // The trophies of the catalogue, in a document, in file order.
    static KaArray<TrophyData> readCatalogue(const TiXmlDocument& document);
    // The ids of the won list in a document of the file.
    static KaArray<KaString> readWonList(const TiXmlDocument& document);

    // Game time of the arrows' steps; runs while the page is shown.
    KaTimer mScrollTimer;
    ArrowScroll mScroll;
    // The page's voice lines, shown in its "text".
    PuzzleNotify mNotify;
    // Trophy ids in the order they were won.
    KaArray<KaString> mWonTrophies;
    KaArray<TrophyData> mTrophies;
    // One per catalogue entry, at its index, while the page is shown.
    KaArray<Trophy*> mTrophyButtons;
    // The pictures of the buttons last taken down, for the next enter;
    // let go at the next take-down and at the unload.
    KaResourceHold mPictures;

private:
    TrophiesBrowser(const TrophiesBrowser&) = delete;
    TrophiesBrowser& operator=(const TrophiesBrowser&) = delete;

    // Detaches and deletes the buttons; their pictures are held instead of
    // the ones held so far.
    void deleteButtons();
    KaScrollingLayout* list() const;

    // The won list was read from the file since construction or the last
    // unload: only then may it be written.
    bool m_wonListRead;
    // The scroll timer's steps; the arrows' and the list's while loaded.
    KaConnections m_own;
    KaConnections m_arrows;
};
