#pragma once
// The heroine's diary, a page of the in-game menu bar. It keeps its pages
// in the saved game as the element "Diary", and its script ("Diary/Diary.lua")
// runs in the game's script state once per game.
//
// Here: the saved element and the script. The pages and the page's GUI come
// with the diary itself.
#include "base/GameContext.h"
#include "core/KaLua.h"
#include "ui/KaLayout.h"

class TiXmlElement;
class TiXmlNode;

class Diary : public KaLayout
{
public:
    explicit Diary(GameContext& context);
    ~Diary() override;

    // Appends the element "Diary" to the save document.
    void saveState(TiXmlNode* parent);
    // Rebuilds the pages from the saved element.
    void loadState(const TiXmlElement* element);
    // Runs "Diary/Diary.lua" once in the game's script state; nothing
    // outside a game.
    void loadScripts();

    KaLuaScript script;

private:
    Diary(const Diary&) = delete;
    Diary& operator=(const Diary&) = delete;

    GameContext& m_context;
};
