#include "WarpTutorial.h"

#include "base/GuiLookup.h"

WarpTutorial::WarpTutorial()
{
}

WarpTutorial::~WarpTutorial()
{
}

void WarpTutorial::load()
{
    setName("WarpTutorial");
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, userSize().z));
    voiceLine.setLoop(false);
    gui.load("GUI/warpTutorial.lua");
    if (KaButtonLayout* lock = guiButton(gui, "tutorialLockButton")) {
        lock->setVisible(false);
        lock->clickPassThrough = true;
        addChild(lock);
    }
    // Both animations slide the panel by its anchor.
    KaButtonLayout* panel = guiButton(gui, "tutorial");
    const char* const slides[] = {"tutorialAnimationUp", "tutorialAnimationDown"};
    for (const char* name : slides) {
        if (KaLuaGUI::AnchorAnimation* slide = guiAnchorAnimation(gui, name)) {
            slide->target = panel;
            slide->setter = &KaILayout::setAnchor;
        }
    }
}
