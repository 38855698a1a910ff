#include "Notify.h"

#include "base/GameContext.h"
#include "base/GuiLookup.h"

Notify::Notify(GameContext& context) : m_context(context)
{
}

Notify::~Notify()
{
}

void Notify::Load()
{
    gui.load("GUI/Notify.lua");
    const char* const areas[] = {"notifyLeft", "notifyRight", "notifyScore"};
    for (const char* name : areas) {
        KaLayout* area = guiNode(gui, name);
        if (!area)
            continue;
        m_context.orientationLayout().addChildBefore(area, &m_context.rotationAnim());
        area->setVisible(false);
    }
}

void Notify::unload()
{
    gui.unload();
}
