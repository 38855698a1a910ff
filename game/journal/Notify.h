#pragma once
// The corner notifications: objects, medicines, trophies, diary entries and
// score changes announced one at a time in three areas of the screen, each
// fading in, staying and fading out before the next one. The game
// controller loads them with the in-game screen and unloads their GUI when
// the game is left. The node itself is never drawn.
#include "foundation/KaArray.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "ui/KaLuaGUI.h"
#include "xmlgui/Ka3DObject.h"

class GameContext;
class InventoryMenu;
class KaLayout;

class Notify : public Ka3DObject
{
public:
    explicit Notify(GameContext& context);
    ~Notify() override;

    // Loads "GUI/Notify.lua" and puts its three areas, hidden, just below
    // the orientation planks. The queue stays as it is.
    void Load();
    void unload();
    // Queues a notification of that kind ("inventory", "firstAidKit",
    // "trophy", "diary" or "score"); the id is what it is about. It shows
    // at once when nothing is on screen and the GUI is loaded; while the
    // GUI is not loaded it only waits in the queue.
    void push(const KaString& id, const KaString& kind);
    // A diary notification whose text is given as it is, not as a text id
    // (the scripts' own lines); an empty text is the default diary text.
    void pushDiaryText(const KaString& text);
    // Shows the oldest queued notification when nothing is on screen;
    // onQueueEmptied when nothing is left to show.
    void showNext();
    // One of the three fades runs.
    bool isShowing() const;
    // The three areas of the loaded GUI, the missing ones left out.
    KaArray<KaLayout*> areas() const;

    bool onFadeInFinished();
    bool onVisibleFinished();
    bool onFadeOutFinished();

    // One notification waiting; area is "Right", "Left" or "Score" after
    // its kind (empty for an unknown kind).
    struct NotifyData
    {
        KaString id;
        KaString kind;
        KaString area;
        // The id is the text itself: it is shown without a look-up.
        bool literal = false;
    };

    // Oldest first; it survives the GUI's loads and unloads.
    KaArray<NotifyData> queue;
    KaLuaGUI gui;
    // The last notification has faded out and none waits.
    KaSignal0Param onQueueEmptied;

    // Where the names of objects and trophies come from; set by the game
    // controller (null: the names are empty).
    InventoryMenu* menu;

private:
    Notify(const Notify&) = delete;
    Notify& operator=(const Notify&) = delete;

    void queueUp(const NotifyData& data);
    // The text and icon of a notification, into its area.
    void fill(const NotifyData& data);
    // The frame sprite of the area on screen (the first visible one).
    KaSpriteLayout* shownFrame() const;
    // Plays the fade on that target (or its own when null).
    void play(const char* fade, KaSpriteLayout* target);
    KaString localText(const KaString& id);

    GameContext& m_context;
};
