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

void Notify::push(const KaString& id, const KaString& kind)
{
    NotifyData data;
    data.id = id;
    data.kind = kind;
    if (kind == "inventory" || kind == "firstAidKit")
        data.area = "Right";
    else if (kind == "trophy" || kind == "diary")
        data.area = "Left";
    else if (kind == "score")
        data.area = "Score";
    queue.pushBack(data);
}
