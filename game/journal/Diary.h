#pragma once
// The heroine's diary, a book of the in-game menu bar: pages the story
// scripts add by name, read two at a time, each page a small GUI of its own
// whose buttons report to the scripts. It keeps its pages in the saved game
// as the element "Diary", and its script ("Diary/Diary.lua") runs in the
// game's script state once per game.
#include <cstdint>

#include "base/GameContext.h"
#include "base/MenuPage.h"
#include "core/KaLua.h"
#include "foundation/KaArray.h"
#include "foundation/KaPath.h"
#include "foundation/KaString.h"
#include "ui/KaLuaGUI.h"

class TiXmlElement;
class TiXmlNode;

class Diary : public MenuPage
{
public:
    explicit Diary(GameContext& context);
    ~Diary() override;

    // Builds the diary, hidden, from "Diary/DiaryGUI.lua", its buttons
    // bound and its script bound to the game's script state.
    void Load();
    // Takes the GUI down and forgets the pages.
    void unload();
    // From the menu bar: the in-game flag kept, the double page of
    // currentPage shown with the resting text.
    void enter();
    // Only while the GUI has "diary" and the diary is shown: the page GUIs
    // go, then the menu bar reopens or the in-game flag comes back.
    void leave();
    // Runs "Diary/Diary.lua" once in the game's script state.
    void loadScripts();

    // The pages name "_" 0, name "_" 1 ... while their files exist, each
    // once.
    void addPage(const KaString& name);
    // Some page name contains the text.
    bool hasPage(const KaString& text) const;
    // The first page whose name contains the text becomes current; shown at
    // the next display.
    void setCurrentPage(const KaString& text);
    // Opens the diary from a script on the first page whose name contains
    // the text.
    void showPage(const KaString& text);
    // The layout of the displayed page whose name contains the page text.
    void setPageLayoutVisible(const KaString& pageText, const KaString& layoutName, bool visible);
    // The double page of that index, its page GUIs loaded while shown;
    // nothing for an index past the pages.
    void showPages(uint32_t index);

    // The file of a page name: "Diary/Pages/" page "/" page ".lua".
    static KaPath pageFile(const KaString& pageName);
    // The name a page name was added under: the text before its last "_".
    static KaString baseName(const KaString& pageName);

    // Appends the element "Diary": the current page and one "Page" per
    // name the pages were added under.
    void saveState(TiXmlNode* parent) const;
    // Rebuilds the pages from the saved element.
    void loadState(const TiXmlElement* element);

    bool onQuit();
    bool onNextPage();
    bool onPreviousPage();
    // A page's button (0 to 3) on the left or the right page.
    bool onLeftButton(int button);
    bool onRightButton(int button);

    KaLuaGUI leftPageGui;
    KaLuaGUI rightPageGui;
    // The page names, in the order they were added; no name twice.
    KaArray<KaString> pages;
    uint32_t currentPage;
    KaLuaScript script;
    // The diary is on screen: page GUIs are loaded only then.
    bool shown;

private:
    Diary(const Diary&) = delete;
    Diary& operator=(const Diary&) = delete;

    // One half of the double page: its GUI loaded into the sprite of that
    // name and its buttons bound.
    void loadHalf(KaLuaGUI& half, uint32_t index, const char* holder, bool left);
    void unloadHalf(KaLuaGUI& half);
    // "OnDiaryPageButtonValidated" with the page of that index and the
    // button, when the page exists.
    void pageButton(uint32_t index, int button);
    uint32_t leftIndex() const { return currentPage - (currentPage % 2); }
    uint32_t rightIndex() const { return leftIndex() + 1; }
    // The first non-empty page name containing the text; false when none.
    bool findPage(const KaString& text, uint32_t& index) const;

    // The page roots placed in "leftPage" and "rightPage".
    KaLayout* m_leftRoot;
    KaLayout* m_rightRoot;
};
