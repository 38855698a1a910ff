#include "Question2.h"

#include "base/GameContext.h"
#include "base/GuiLookup.h"

Question2::Question2(GameContext& context) : m_context(context)
{
}

Question2::~Question2()
{
}

void Question2::Load()
{
    gui.load("GUI/questions.lua");
    KaButtonLayout* lock = guiButton(gui, "lockButton");
    if (!lock)
        return;
    lock->setVisible(false);
    // Clicks beside the answers go on to the game.
    lock->clickPassThrough = true;
    m_context.orientationLayout().addChildBefore(lock, &m_context.rotationAnim());
}

bool Question2::isLockButtonVisible() const
{
    KaButtonLayout* lock = gui.buttonLayout("lockButton");
    return lock && lock->visible();
}
