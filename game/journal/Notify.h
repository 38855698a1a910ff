#pragma once
// The corner notifications: objects, medicines, trophies, diary entries and
// score changes announced one at a time in three areas of the screen. The
// game controller loads them with the in-game screen and unloads their GUI
// when the game is left. The node itself is never drawn.
//
// Here: loading the three areas and the GUI, and the queue. Showing the
// queued notifications, with their fades, comes with the notifications
// themselves.
#include "foundation/KaArray.h"
#include "foundation/KaString.h"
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
    // Queues a notification of that kind ("inventory", "firstAidKit",
    // "trophy", "diary" or "score"); the id is what it is about.
    void push(const KaString& id, const KaString& kind);

    // One notification waiting; area is "Right", "Left" or "Score" after
    // its kind (empty for an unknown kind).
    struct NotifyData
    {
        KaString id;
        KaString kind;
        KaString area;
    };

    // Oldest first; it survives the GUI's loads and unloads.
    KaArray<NotifyData> queue;
    KaLuaGUI gui;

private:
    Notify(const Notify&) = delete;
    Notify& operator=(const Notify&) = delete;

    GameContext& m_context;
};
