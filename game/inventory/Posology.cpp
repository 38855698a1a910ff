#include "Posology.h"

#include "base/GuiLookup.h"

Posology::Posology()
{
}

Posology::~Posology()
{
}

void Posology::Load()
{
    setName("posology");
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    setPositionType(Percent);
    gui.load("Posology/Posology.lua");
    if (KaLayout* root = guiNode(gui, "Posology"))
        addChild(root);
    setVisible(false);
}

void Posology::unload()
{
    if (!gui.loaded)
        return;
    gui.unload();
}
