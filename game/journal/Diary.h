#pragma once
// The heroine's diary, a page of the in-game menu bar. It keeps its pages
// in the saved game as the element "Diary", and its script ("Diary/Diary.lua")
// runs in the game's script state once per game.
//
// Here: the page's GUI with the menu pages' shared behaviour, the saved
// element and the script. The diary's pages come with the diary itself.
#include "base/GameContext.h"
#include "base/MenuPage.h"
#include "core/KaLua.h"
#include "foundation/KaArray.h"
#include "foundation/KaString.h"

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
    // Leaves the diary, takes its GUI down and forgets its pages.
    void unload();
    // From the menu bar: the in-game flag kept, the diary shown.
    void enter();
    // Only while the GUI has "diary" and the diary is shown.
    void leave();

    // Appends the element "Diary" to the save document.
    void saveState(TiXmlNode* parent);
    // Rebuilds the pages from the saved element.
    void loadState(const TiXmlElement* element);
    // Runs "Diary/Diary.lua" once in the game's script state; nothing
    // outside a game.
    void loadScripts();

    // Buttons: the tutorial event, then the button's work.
    bool onQuit();
    bool onNextPage();
    bool onPreviousPage();

    KaLuaScript script;
    // The diary is on screen.
    bool shown;
    // The page names, in order, and the one shown.
    KaArray<KaString> pages;
    int32_t currentPage;

private:
    Diary(const Diary&) = delete;
    Diary& operator=(const Diary&) = delete;
};
