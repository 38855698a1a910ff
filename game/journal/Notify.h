#pragma once
// The corner notifications: objects, medicines, trophies, diary entries and
// score changes announced one at a time in three areas of the screen. The
// game controller loads them with the in-game screen and unloads their GUI
// when the game is left. The node itself is never drawn.
//
// Here: loading the three areas and the GUI. The queue and the fades come
// with the notifications themselves.
#include "ui/KaLuaGUI.h"
#include "xmlgui/Ka3DObject.h"

class GameContext;

class Notify : public Ka3DObject
{
public:
    explicit Notify(GameContext& context);
    ~Notify() override;

    // Loads "GUI/Notify.lua" and puts its three areas, hidden, just below
    // the orientation planks.
    void Load();
    void unload();

    KaLuaGUI gui;

private:
    Notify(const Notify&) = delete;
    Notify& operator=(const Notify&) = delete;

    GameContext& m_context;
};
