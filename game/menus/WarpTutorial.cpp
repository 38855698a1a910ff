#include "WarpTutorial.h"

#include "base/GameFormat.h"
#include "base/GuiLookup.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "ui/KaITextLayout.h"

WarpTutorial::WarpTutorial(GameContext& context) : m_switching(false), m_context(context)
{
    voiceLine.onStop.add(this, &WarpTutorial::onVoiceFinished, 0.0f);
}

WarpTutorial::~WarpTutorial()
{
    voiceLine.onStop.remove(this, &WarpTutorial::onVoiceFinished, 0.0f);
}

void WarpTutorial::load()
{
    setName("WarpTutorial");
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, userSize().z));
    voiceLine.setLoop(false);
    pendingTutorials.clear();
    currentTutorial = TutorialData();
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

void WarpTutorial::unload()
{
    m_switching = true;
    pendingTutorials.clear();
    voiceLine.stop();
    currentTutorial = TutorialData();
    gui.unload();
    m_switching = false;
}

void WarpTutorial::pushTutorial(const KaString& id, const KaString& text)
{
    if (KaLuaGUI::AnchorAnimation* down = gui.layoutAnchorLinearAnimation("tutorialAnimationDown"))
        down->stop();
    m_context.setCursor("2D/arrow6.png");
    TutorialData record;
    record.id = id;
    record.text = text;
    record.voice = kSilentVoice;
    KaLog("[WarpTutorial] pushTutorial - id: %s\n", id.c_str());
    pendingTutorials.pushBack(record);
    if (pendingTutorials.size() == 1)
        launchNextTutorial();
}

void WarpTutorial::launchNextTutorial()
{
    if (pendingTutorials.size() == 0)
        return;
    // A text cut short ends first; its end shows the next one.
    if (voiceLine.isPlaying()) {
        voiceLine.stop();
        if (pendingTutorials.size() == 0)
            return;
    }
    m_switching = true;
    m_context.setMusicVolumeFactor(0.5f, 200);
    guiSetVisible(gui, "tutorialLockButton", true);
    currentTutorial = pendingTutorials[0];
    pendingTutorials.remove(0);
    KaLog("[WarpTutorial] launchNextTutorial - id: %s\n", currentTutorial.id.c_str());
    if (gui.loaded)
        if (KaITextLayout* text = guiText(gui, "text"))
            text->setText(fillFormat(guiString(gui, "textFormat"), currentTutorial.text));
    voiceLine.load(KaPath(currentTutorial.voice));
    voiceLine.setChannelName("dialog");
    voiceLine.play();
    m_switching = false;
    KaLuaGUI::AnchorAnimation* up = gui.layoutAnchorLinearAnimation("tutorialAnimationUp");
    KaILayout* panel = gui.layout("tutorial");
    // The panel slides up unless it is up already.
    if (up && panel && !(panel->anchor() == up->endValue)) {
        if (KaLuaGUI::AnchorAnimation* down = gui.layoutAnchorLinearAnimation("tutorialAnimationDown"))
            down->stop();
        up->play();
    }
}

void WarpTutorial::hideTutorial()
{
    if (pendingTutorials.size() != 0)
        return;
    KaLog("[WarpTutorial] hideTutorial\n");
    // Its end tells the script, as a voice that ends by itself does.
    if (voiceLine.isPlaying())
        voiceLine.stop();
    guiSetVisible(gui, "tutorialLockButton", false);
    if (KaLuaGUI::AnchorAnimation* down = gui.layoutAnchorLinearAnimation("tutorialAnimationDown"))
        down->play();
}

bool WarpTutorial::onVoiceFinished()
{
    // The voice changing files, or the panel going.
    if (m_switching)
        return false;
    const KaString finished = currentTutorial.id;
    onTutorialFinishedSignal.call(finished);
    launchNextTutorial();
    return false;
}
