#pragma once
// The help pages: a slideshow of illustrated pages on how to play. A click
// on the page turns it; after the last one, or on the skip button, the
// planks of the orientation overlay close over the screen, open again, and
// the main menu is back beneath them. The page and the skip button are
// sprite buttons of an XML-described GUI, the page pictures lie under
// "2D/bd/Colored/<language>/".
#include "base/GameContext.h"
#include "foundation/KaArray.h"
#include "foundation/KaString.h"
#include "ui/KaLuaGUI.h"
#include "xmlgui/KaXMLGUI.h"

class GlobalMenu;
class KaSprite;
class KaSpriteButton;
class RotationAnim;

class HowTo
{
public:
    HowTo(GameContext& context, RotationAnim& planks, GlobalMenu& background);
    ~HowTo();

    // The slideshow's widgets: "pageButton", "skipButton" and the sprite
    // "frame" laid over the pages.
    static const char* const kScript;
    // The program's one table of page names; an empty name ends it.
    static const KaString (&pageNames)[12];

    // Loads the GUI, fits it to the window and shows the first page, the
    // menu background taken down. False, with nothing changed on screen,
    // when the GUI cannot be read or has no page button: the caller goes on
    // without the pages.
    bool enter();
    // The next page's picture: "2D/bd/Colored/" + language + its name.
    KaString nextImagePath();
    // The next page, a missing picture skipped (logged); after the last one
    // the slideshow finishes.
    bool onNextPage();
    // The pages take no more clicks and the planks close; without a plank
    // GUI the pages go at once.
    bool finish();
    // The closing planks have stopped: they open again, which releases the
    // pages.
    bool onPlanksClosed();
    // The planks have opened: the pages go and the main menu comes.
    bool onCloseFinished();
    // Releases the pictures and the widgets and every callback.
    void leave();
    // The pages are sprites, drawn after the screens: they are drawn over
    // the screens whatever the depths, and the planks are drawn again over
    // them while they are up (the pointer is drawn last anyway). Before
    // each drawing the pages fit the window again, which may have been
    // resized.
    bool onBeforePages();
    bool onAfterPages();

    KaXMLGUI gui;
    // Pages shown so far.
    int pageIndex;
    KaSprite* sprite;
    KaSpriteButton* skipButton;
    KaSpriteButton* pageButton;

private:
    HowTo(const HowTo&) = delete;
    HowTo& operator=(const HowTo&) = delete;

    // The pages' own size scaled, whole, into the window and centred.
    void fitToWindow();
    void stopWatchingPlanks();

    GameContext& m_context;
    RotationAnim& m_planks;
    GlobalMenu& m_background;
    // The closing animations whose end is awaited.
    KaArray<KaLuaGUI::PositionAnimation*> m_closing;
    bool m_drawing;
    // The page's and skip's clicks; the planks' opening and closing ends;
    // the drawing round the pages.
    KaConnections m_clicks;
    KaConnections m_planksOpened;
    KaConnections m_planksClosing;
    KaConnections m_drawHooks;
};
