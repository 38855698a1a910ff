#include "Dialog2.h"

#include "DialogsBrowser.h"
#include "base/GameContext.h"
#include "base/GameFormat.h"
#include "base/GuiLookup.h"
#include "core/KaFile.h"
#include "core/KaLua.h"
#include "core/LocFile.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "ui/KaITextLayout.h"

namespace {

// The widgets a presenter may do without.
void setVisibleIfAny(const KaLuaGUI& gui, const char* name, bool visible)
{
    if (KaILayout* layout = gui.layout(name))
        layout->setVisible(visible);
}

} // namespace

Dialog2::Dialog2(GameContext& context)
    : mediaSprite(nullptr), keepOpen(false), lineRecorded(false), dialogsBook(nullptr), m_switching(false),
      m_context(context)
{
    voice.onStop.add(this, &Dialog2::onVoiceFinished, 0.0f);
}

Dialog2::~Dialog2()
{
    voice.onStop.remove(this, &Dialog2::onVoiceFinished, 0.0f);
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
    queue.clear();
    current = DialogLine();
    lineRecorded = false;
}

void Dialog2::unload()
{
    m_switching = true;
    queue.clear();
    voice.stop();
    current = DialogLine();
    lineRecorded = false;
    gui.unload();
    mediaSprite = nullptr;
    m_switching = false;
}

void Dialog2::update()
{
    // The media follows the voice's loudness, and only while a voice
    // plays; the talking and idle loops come with the presenter's media.
    if (!voice.isPlaying())
        return;
}

bool Dialog2::isLockButtonVisible() const
{
    KaButtonLayout* lock = gui.buttonLayout("dialogLockButton");
    return lock && lock->visible();
}

void Dialog2::pushDialog(const KaString& id, const KaString& text, const KaString& voiceName, int character,
                         const KaString& media, const KaString& background, const KaString& ranges, bool force)
{
    m_context.setCursor("2D/arrow6.png");
    KaLog("[Dialog2] pushDialog - id: %s\n", id.c_str());
    DialogLine line;
    line.id = id;
    line.text = text;
    line.media = media;
    line.background = background;
    line.character = character;
    line.forced = force;
    KaString voicePath("Sounds/Dialogs/");
    voicePath.append(voiceName);
    line.voice = KaPath(voicePath);
    if (!KaBaseFile::fileExists(line.voice))
        line.voice = kSilentVoice;
    if (!ranges.isEmpty()) {
        int talkFirst = 0, talkLast = 0, idleFirst = 0, idleLast = 0;
        ranges.scanf("%d-%d:%d-%d", &talkFirst, &talkLast, &idleFirst, &idleLast);
        line.talkStart = talkFirst;
        line.talkLength = talkLast - talkFirst;
        line.idleStart = idleFirst;
        line.idleLength = idleLast - idleFirst;
    }
    queue.pushBack(line);
    if (dialogsBook && !dialogsBook->hasDialog(id)) {
        dialogsBook->addDialog(!lineRecorded, id);
        lineRecorded = true;
    }
    if (!voice.isPlaying())
        launchNextDialog();
}

void Dialog2::launchNextDialog()
{
    if (queue.size() == 0) {
        if (keepOpen) {
            setVisibleIfAny(gui, "quit", true);
            m_context.setInGame(true);
        } else {
            hideDialog();
        }
        lineRecorded = false;
        return;
    }
    m_context.setMusicVolumeFactor(0.5f, 200);
    guiSetVisible(gui, "dialogLockButton", true);
    current = queue[0];
    setVisibleIfAny(gui, "dialog", current.question || current.forced || m_context.options().subtitles);
    queue.remove(0);
    KaLog("[Dialog2] launchNextDialog - id: %s\n", current.id.c_str());

    if (gui.loaded) {
        // The heroine's lines have a format of their own.
        const KaString* speaker = m_context.locFile().avatar(current.id);
        const bool heroine = speaker && *speaker == "No";
        if (KaITextLayout* box = guiText(gui, "text"))
            box->setText(fillFormat(guiString(gui, heroine ? "textFormatNora" : "textFormat"), current.text));
        if (KaSpriteLayout* portrait = gui.spriteLayout("avatar")) {
            KaString file;
            file.format("2D/Dialogs/Character_%d.png", current.character);
            const KaPath path(file);
            if (KaBaseFile::fileExists(path))
                portrait->load(path);
            else
                portrait->unload();
        }
    }

    m_switching = true;
    voice.load(KaPath(current.voice));
    voice.setChannelName("dialog");
    voice.play();
    m_switching = false;

    if (KaLuaGUI::AnchorAnimation* up = gui.layoutAnchorLinearAnimation("dialogAnimationUp"))
        up->play();
    setVisibleIfAny(gui, "quit", false);
}

void Dialog2::hideDialog()
{
    if (KaLuaGUI::AnchorAnimation* down = gui.layoutAnchorLinearAnimation("dialogAnimationDown"))
        down->play();
    setVisibleIfAny(gui, "background", false);
    setVisibleIfAny(gui, "dialogLockButton", false);
    setVisibleIfAny(gui, "blackScreen", false);
    // The music comes back as the dialog closes.
    m_context.setMusicVolumeFactor(1.0f, 400);
    m_context.warpScript().execute("OnDialogClosed");
    keepOpen = false;
}

bool Dialog2::onVoiceFinished()
{
    if (m_switching)
        return false;
    const KaString finished = current.id;
    launchNextDialog();
    dialogFinished.call(finished);
    return false;
}
