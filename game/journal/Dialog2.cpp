#include "Dialog2.h"

#include "base/GameContext.h"
#include "base/GuiLookup.h"

Dialog2::Dialog2(GameContext& context)
    : mediaSprite(nullptr), keepOpen(false), m_context(context)
{
}

Dialog2::~Dialog2()
{
}

void Dialog2::Load()
{
    setName("dialog2");
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, userSize().z));
    voice.setLoop(false);
    gui.load("GUI/dialog.lua");

    mediaSprite = guiSprite(gui, "video");
    if (mediaSprite)
        mediaSprite->surface->frameAnimation.repeatCount = 1;

    if (KaButtonLayout* lock = guiButton(gui, "dialogLockButton")) {
        lock->setVisible(false);
        addChild(lock);
    }

    // Both animations slide the text box by its anchor.
    KaButtonLayout* box = guiButton(gui, "dialog");
    const char* const slides[] = {"dialogAnimationUp", "dialogAnimationDown"};
    for (const char* name : slides) {
        KaLuaGUI::AnchorAnimation* slide = guiAnchorAnimation(gui, name);
        if (!slide)
            continue;
        slide->target = box;
        slide->setter = &KaILayout::setAnchor;
    }
    if (box)
        box->setVisible(m_context.options().subtitles);

    keepOpen = false;
    mQCMText = KaString();
}

void Dialog2::update()
{
    // The media follows the voice's loudness, and only while a voice
    // plays; the lines that carry the talking and idle loops come with the
    // presenter's queue.
    if (!voice.isPlaying())
        return;
}

bool Dialog2::isLockButtonVisible() const
{
    KaButtonLayout* lock = gui.buttonLayout("dialogLockButton");
    return lock && lock->visible();
}
