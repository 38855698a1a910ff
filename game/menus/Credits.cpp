#include "Credits.h"

#include "OptionsMenu.h"
#include "base/GuiLookup.h"
#include "ui/KaLayout.h"

const char* const Credits::kTrophy = "I_trophy_018";

Credits::Credits(GameContext& context, OptionsMenu& options)
    : m_context(context), m_options(options), m_awarding(false)
{
}

Credits::~Credits()
{
    // The notifications go before the page (the game controller is the
    // holder's last member): nothing to take off them here.
}

void Credits::enter()
{
    gui.load("GUI/Credits.lua");
    if (KaLayout* menu = guiNode(gui, "menu"))
        m_context.orientationLayout().addChildBefore(menu, &m_context.rotationAnim());
    m_context.playMusic(guiString(gui, "musicPath"), -1, 1.0f);
    if (KaButtonLayout* button = guiButton(gui, "quitButton2"))
        button->onValidatedSignal.add(this, &Credits::onQuit, 0.0f);
    KaLayout* text = guiNode(gui, "text");
    if (KaLuaGUI::PositionAnimation* scroll = guiPositionAnimation(gui, "scrollTextPositionAnim")) {
        scroll->onFinished.add(this, &Credits::onScrollFinished, 0.0f);
        scroll->target = text;
        scroll->setter = &KaI3DObject2::setPosition;
        scroll->play();
    }
    if (KaLuaGUI::AnchorAnimation* anchor = guiAnchorAnimation(gui, "scrollTextAnchorAnim")) {
        anchor->target = text;
        anchor->setter = &KaILayout::setAnchor;
        anchor->play();
    }
}

void Credits::leave()
{
    m_context.finishTransition();
    gui.unload();
    m_context.finishTransition();
}

bool Credits::onQuit()
{
    // Quitting while the trophy's notification shows ends the award here:
    // its later end must not leave the page a second time.
    if (m_awarding)
        endAward();
    leave();
    m_options.enter(1);
    return false;
}

bool Credits::onScrollFinished()
{
    // A second end while the award runs would award twice.
    if (m_awarding)
        return false;
    m_awarding = true;
    m_context.loadTrophies();
    m_context.loadNotify();
    m_context.notifyQueueEmptied().add(this, &Credits::onTrophyPopupClosed, 0.0f);
    m_context.winTrophy(kTrophy);
    // A trophy won before shows nothing: nothing will empty the queue.
    if (!m_context.notifyShowing())
        onTrophyPopupClosed();
    return false;
}

bool Credits::onTrophyPopupClosed()
{
    if (!m_awarding)
        return false;
    endAward();
    leave();
    m_options.enter(1);
    return false;
}

void Credits::endAward()
{
    m_awarding = false;
    m_context.unloadNotify();
    m_context.notifyQueueEmptied().remove(this, &Credits::onTrophyPopupClosed);
    m_context.saveTrophies();
}
