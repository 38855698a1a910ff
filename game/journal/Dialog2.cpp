/*
 * Plays a queue of dialog lines in a text box with voice, media, background and portrait.
 * pushDialog queues a line, and launchNextDialog takes the head, fills the widgets, starts the
 * voice and slides the box up. The end of the voice, or of a timer for lines without sound,
 * reaches onVoiceFinished, which slides the box down; the end of that slide is onLineFinished,
 * which launches the next line and then reports the finished id. A question skips the slide and
 * stays up for its answers. When the queue is empty, keepOpen decides between waiting and closing.
 */
#include "Dialog2.h"

#include <algorithm>

#include "DialogsBrowser.h"
#include "base/GameContext.h"
#include "base/FrameLoops.h"
#include "base/GuiLookup.h"
#include "base/NumberList.h"
#include "base/ReadingTime.h"
#include "core/KaFile.h"
#include "core/KaLua.h"
#include "core/LocFile.h"
#include "foundation/KaLog.h"
#include "media/KaFormat.h"
#include "media/KaSoundManager.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaSpriteLayout.h"
#include "warp/KaGlobalWarp3.h"
#include "warp/KaWarp3.h"

namespace {

// The widgets a presenter may do without.
void setVisibleIfAny(const KaLuaGUI& gui, const char* name, bool visible)
{
    if (KaILayout* layout = gui.layout(name))
        layout->setVisible(visible);
}

bool running(const KaAnimation* animation)
{
    // A missing animation counts as not running, so callers can pass a slide that the GUI lacks.
    return animation && !animation->timer.stopped;
}

KaPath pathOf(const char* folder, const KaString& name, const char* extension)
{
    KaString path(folder);
    path.append(name);
    path.append(extension);
    return KaPath(path);
}

} // namespace

Dialog2::Dialog2(GameContext& context)
    : mediaSprite(nullptr), keepOpen(false), lineRecorded(false), dialogsBook(nullptr), m_boxOnTop(false),
      m_switching(false), m_quitWanted(false), m_answersShown(false), m_context(context)
{
    // Voice and timer end in the same handler, so the code after it need not know whether the line
    // had sound.
    m_own.add(voice.onStop, this, &Dialog2::onVoiceFinished, 0.0f);
    m_own.add(m_silentTimer.onAlarm, this, &Dialog2::onSilentLineEnd, 0.0f);
}

Dialog2::~Dialog2()
{
    // The connections go first, so that stopping the timer or destroying the voice cannot call
    // back into a presenter that is being destroyed.
    m_own.clear();
    m_silentTimer.stop();
    m_boxVideoEnd.clear();
    unloadMediaGui();
}

// ------------------------------------------------------------------ voice

void Dialog2::startVoice(const KaPath& path)
{
    voice.load(path);
    voice.setChannelName("dialog");
    voice.play();
}

void Dialog2::stopVoice()
{
    voice.stop();
}

bool Dialog2::onSilentLineEnd()
{
    onVoiceFinished();
    return false;
}

bool Dialog2::isVoicePlaying()
{
    return voice.isPlaying();
}

bool Dialog2::isVoiceHeld()
{
    // Differs from isVoicePlaying for a voice that has run out but still has its source: its line
    // is not finished yet, and launchNextDialog waits for it.
    return voice.sourceId() != 0;
}

uint8_t Dialog2::voiceAmplitude()
{
    return voice.currentAmplitude();
}

// ------------------------------------------------------------- structure

KaLuaGUI::AnchorAnimation* Dialog2::slideUp() const
{
    return gui.layoutAnchorLinearAnimation("dialogAnimationUp");
}

KaLuaGUI::AnchorAnimation* Dialog2::slideDown() const
{
    return gui.layoutAnchorLinearAnimation("dialogAnimationDown");
}

bool Dialog2::isSliding()
{
    return running(slideUp()) || running(slideDown());
}

bool Dialog2::isBoxUp()
{
    KaILayout* box = gui.layout("dialog");
    // The shown end of the slide depends on the edge: anchor y is 1 for a box at the bottom and 0
    // for one at the top. Without a box the answer is false, so launchNextDialog does not wait for
    // a slide.
    return box && (m_boxOnTop ? box->anchor().y <= 0.0f : box->anchor().y >= 1.0f);
}

namespace {

// A layout's rectangle in world units (the window's centre at 0, y down).
struct Area
{
    float left, top, right, bottom;
    bool meets(const Area& other) const
    {
        // The comparisons are strict: a widget ending at y 150 does not meet a box that starts at
        // 150.
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

Area areaOf(KaLayout& layout)
{
    KaVector3f32 size = layout.size();
    // A text covers the width of its words, centred in its layout.
    if (KaITextLayout* text = dynamic_cast<KaITextLayout*>(&layout))
        size.x = std::min(size.x, float(text->textSize().x));
    const KaMatrix4x4 world = layout.worldTransformationMatrix();
    const KaVector3f32 a = world * KaVector3f32(-size.x / 2.0f, -size.y / 2.0f, 0.0f);
    const KaVector3f32 b = world * KaVector3f32(size.x / 2.0f, size.y / 2.0f, 0.0f);
    // A transform that mirrors or turns the layout can swap the two corners, so the edges are
    // sorted again; meets relies on left < right and top < bottom.
    return Area{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The shown buttons that take clicks and the shown texts under node, but
// the presenter's own and those as large as most of the window (locks and
// backdrops): how many meet each of the two areas.
void countCovered(KaI3DObject2* node, const KaI3DObject2* skipped, const Area& window, const Area& bottom,
                  const Area& top, int& underBottom, int& underTop)
{
    // The counts are added to, not reset, so the caller sets them to zero once and sums over
    // several nodes. One widget can count for both areas.
    for (int i = 0; i < node->childCount(); ++i) {
        KaI3DObject2* child = node->child(i);
        if (!child || child == skipped)
            continue;
        KaLayout* layout = dynamic_cast<KaLayout*>(child);
        // A hidden layout drops its whole subtree, while one that is merely too large or takes no
        // clicks is left uncounted and its children are still visited.
        if (layout && !layout->worldVisible())
            continue;
        KaButtonLayout* button = dynamic_cast<KaButtonLayout*>(child);
        KaITextLayout* text = dynamic_cast<KaITextLayout*>(child);
        if (layout && ((button && button->isEnabled()) || (text && text->text().length() != 0))) {
            const Area area = areaOf(*layout);
            // Both sides must pass the limit. In a window of 1000 by 600 a widget of 700 by 400 is
            // large, but a banner of 700 by 100 still counts.
            const bool large = area.right - area.left > 0.6f * (window.right - window.left) &&
                               area.bottom - area.top > 0.6f * (window.bottom - window.top);
            if (!large) {
                underBottom += area.meets(bottom) ? 1 : 0;
                underTop += area.meets(top) ? 1 : 0;
            }
        }
        countCovered(child, skipped, window, bottom, top, underBottom, underTop);
    }
}

} // namespace

// Chooses the edge for the coming line and sets both slides to match. It puts the box at its
// hidden end at once, so it must run while the box is down and before the slide up is played, as
// launchNextDialog does.
void Dialog2::placeBox()
{
    KaLayout* box = guiNode(gui, "dialog");
    KaLayout* lock = guiNode(gui, "dialogLockButton");
    KaLuaGUI::AnchorAnimation* up = slideUp();
    KaLuaGUI::AnchorAnimation* down = slideDown();
    if (!box || !lock || !up || !down)
        return;
    // The answers offered belong under their question, at the bottom.
    bool onTop = false;
    if (!m_answersShown) {
        const KaVector3f32 screen = lock->size();
        const KaVector3f32 size = box->size();
        const Area window{-screen.x / 2.0f, -screen.y / 2.0f, screen.x / 2.0f, screen.y / 2.0f};
        // The lock's size stands for the window. With a window of 1000 by 600 and a box of 800 by
        // 150, the bottom area spans y 150 to 300 and the top one -300 to -150.
        const Area bottom{-size.x / 2.0f, window.bottom - size.y, size.x / 2.0f, window.bottom};
        const Area top{-size.x / 2.0f, window.top, size.x / 2.0f, window.top + size.y};
        int underBottom = 0, underTop = 0;
        for (unsigned int i = 0; i < keptClear.size(); ++i)
            if (keptClear[i] && keptClear[i]->worldVisible())
                countCovered(keptClear[i], lock, window, bottom, top, underBottom, underTop);
        // The box goes to the top only when that covers nothing and the bottom would cover
        // something; in all other cases it stays at the bottom.
        onTop = underBottom > 0 && underTop == 0;
    }
    m_boxOnTop = onTop;
    // An anchor y of 1 stands the box on its position, 0 hangs it below.
    const float shown = onTop ? 0.0f : 1.0f, hidden = 1.0f - shown;
    const KaVector3f32 position = box->userPosition();
    box->setPosition(KaVector3f32(position.x, onTop ? 0.0f : 1.0f, position.z));
    const KaVector3f32 anchor = box->anchor();
    box->setAnchor(KaVector3f32(anchor.x, hidden, anchor.z));
    up->startValue = KaVector3f32(anchor.x, hidden, anchor.z);
    up->endValue = KaVector3f32(anchor.x, shown, anchor.z);
    // The slide down is the slide up reversed: at the bottom the anchor y goes from 0 to 1 and
    // back, at the top from 1 to 0 and back.
    down->startValue = up->endValue;
    down->endValue = up->startValue;
}

const KaString* Dialog2::currentAvatar()
{
    // A speaker without a key counts as none, for the heroine's test and the
    // telephone alike.
    const KaString* avatar = m_context.locFile().avatar(current.id);
    // The result is never null, so callers can dereference it directly; a missing avatar points to
    // the m_noAvatar member.
    return avatar ? avatar : &m_noAvatar;
}

void Dialog2::Load()
{
    setName("dialog2");
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, userSize().z));
    voice.setLoop(false);
    gui.load("GUI/dialog.lua");

    mediaSprite = guiSprite(gui, "video");
    if (mediaSprite) {
        KaFrameAnim& frames = mediaSprite->surface->frameAnimation;
        // One pass only, so that the end of the video is signalled and onMediaFinished can decide
        // whether to move on or play it again.
        frames.repeatCount = 1;
        m_boxVideoEnd.add(frames.onFinished, this, &Dialog2::onMediaFinished, 0.0f);
    }

    if (KaButtonLayout* lock = guiButton(gui, "dialogLockButton")) {
        lock->setVisible(false);
        addChild(lock);
    }

    KaButtonLayout* box = guiButton(gui, "dialog");
    if (box)
        box->onValidatedSignal.add(this, &Dialog2::onNextClicked, 0.0f);
    if (KaButtonLayout* quit = guiButton(gui, "quit"))
        quit->onValidatedSignal.add(this, &Dialog2::hideDialog, 0.0f);

    // Both animations slide the text box by its anchor.
    KaLuaGUI::AnchorAnimation* up = guiAnchorAnimation(gui, "dialogAnimationUp");
    KaLuaGUI::AnchorAnimation* down = guiAnchorAnimation(gui, "dialogAnimationDown");
    // Both slides drive the same box through the same setter; placeBox later gives them their
    // start and end values.
    for (KaLuaGUI::AnchorAnimation* slide : {up, down}) {
        if (!slide)
            continue;
        slide->target = box;
        slide->setter = &KaILayout::setAnchor;
    }
    if (up)
        up->onFinished.add(this, &Dialog2::onSlideUpFinished, 0.0f);
    // The end of the slide down is what finishes a line, so a line without this connection would
    // not lead on to the next one.
    if (down)
        down->onFinished.add(this, &Dialog2::onLineFinished, 0.0f);
    if (box)
        box->setVisible(m_context.options().subtitles);

    keepOpen = false;
    mQCMText = KaString();
    // The script lays the box at the bottom edge.
    m_boxOnTop = false;
}

void Dialog2::unload()
{
    // Stopping the voice can raise its end signal. The flag makes onVoiceFinished return at once,
    // so no slide or further line starts during the teardown.
    m_switching = true;
    queue.clear();
    stopVoice();
    m_silentTimer.clearAlarm();
    m_switching = false;
    current = DialogLine();
    lineRecorded = false;
    // The media GUI goes before the main one because its holder hangs under the main GUI's video
    // sprite.
    unloadMediaGui();
    gui.unload();
    mediaSprite = nullptr;
}

bool Dialog2::isLockButtonVisible() const
{
    KaButtonLayout* lock = gui.buttonLayout("dialogLockButton");
    // The visible lock marks an open presenter: launchNextDialog and showDialog show it,
    // hideDialog hides it, and onMediaFinished asks here before it plays a video again.
    return lock && lock->visible();
}

// ----------------------------------------------------------------- lines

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
    // A missing voice file is replaced here, so the line is still queued and takes the same path
    // as the others.
    if (!KaBaseFile::fileExists(line.voice))
        line.voice = kSilentVoice;
    // Two ranges make four numbers. An empty string is accepted without a log message, since a
    // line need not have frames.
    if (parseFrameRanges(ranges, line.talkStart, line.talkLength, line.idleStart, line.idleLength) != 4 &&
        !ranges.isEmpty())
        KaLog("[Dialog2] pushDialog - frames \"%s\" are not two frame ranges: the missing numbers count as 0\n",
              ranges.c_str());
    queue.pushBack(line);
    if (dialogsBook && !dialogsBook->hasDialog(id)) {
        // The first new line of a dialog is recorded with true and those after it with false,
        // until the flag is reset when the queue runs out or the presenter opens or closes. A line
        // the book already has leaves the flag alone.
        dialogsBook->addDialog(!lineRecorded, id);
        lineRecorded = true;
    }
    // While a voice plays or a silent line waits, the new line just stays queued; onLineFinished
    // takes it later. Otherwise nothing would start it, so it is launched here.
    if (!isVoicePlaying() && !m_silentTimer.alarmArmed)
        launchNextDialog();
}

void Dialog2::launchNextDialog()
{
    if (queue.size() == 0) {
        if (keepOpen) {
            showQuit(true);
            m_context.setInGame(true);
        } else {
            hideDialog();
        }
        // hideDialog empties mediaName when it closes, so the presenter's own media comes back
        // only while it stays open.
        if (!mediaName.isEmpty())
            showMedia(mediaName);
        lineRecorded = false;
        if (m_context.telephoneVisible())
            m_context.telephoneHidePerso();
        return;
    }

    // A voice that ran out ends its line only when the sound manager stops
    // it: the next line waits for that end (onVoiceFinished), or the line
    // would never finish, and the slide it starts would finish an empty id.
    if (isVoiceHeld() || m_silentTimer.alarmArmed)
        return;
    // The line that slides down is finished first: the next one is taken at
    // the end of the slide (onLineFinished).
    if (running(slideDown()))
        return;
    // This is the case after a question, whose box stayed up. Its id was already reported, so it
    // is emptied: the slide's onLineFinished then leaves the telephone alone, reports an empty id
    // and comes back here with the box down.
    if (isBoxUp()) {
        current.id = KaString();
        if (KaLuaGUI::AnchorAnimation* down = slideDown())
            down->play();
        return;
    }

    mediaSprite = nullptr;
    const bool telephone = m_context.telephoneVisible();
    m_context.setMusicVolumeFactor(telephone ? 0.3f : 0.5f, 200);
    guiSetVisible(gui, "dialogLockButton", true);
    // Copied before the entry is removed below, since the rest of the method and the later
    // handlers read current.
    current = queue[0];
    const bool subtitles = m_context.options().subtitles;
    // Questions and forced lines show their text even when subtitles are off.
    setVisibleIfAny(gui, "dialog", current.question || current.forced || subtitles);
    queue.remove(0);
    KaLog("[Dialog2] launchNextDialog - id: %s\n", current.id.c_str());

    // The heroine's lines have a format of their own.
    const bool heroine = *currentAvatar() == "No";
    if (gui.loaded) {
        if (KaITextLayout* box = guiText(gui, "text"))
            box->setText(KaFillFormat(guiString(gui, heroine ? "textFormatNora" : "textFormat"), current.text));
    }

    KaSpriteLayout* video = gui.spriteLayout("video");
    if (!current.media.isEmpty()) {
        showMedia(current.media);
    } else if (video) {
        // Children here are the media holder that showMedia hung on the sprite; without any, the
        // sprite itself may hold a picture or video.
        if (video->childCount() > 0) {
            video->removeChildren();
            unloadMediaGui();
        } else {
            video->stop();
            video->unload();
        }
    }
    if (current.media.isEmpty())
        mediaSprite = video;

    // Loading over an old voice may raise its end signal, which would finish the line that was
    // only just taken.
    m_switching = true;
    startVoice(KaPath(current.voice));
    m_switching = false;
    // With no voice there is no end signal to wait for, so the timer's alarm ends the line
    // instead.
    if (!isVoiceHeld() && !isVoicePlaying()) {
        KaLog("[Dialog2] no voice plays for %s: the line ends after its reading time\n", current.id.c_str());
        if (m_silentTimer.stopped)
            m_silentTimer.start();
        m_silentTimer.setAlarm(readingTime(current.text));
    }

    // The line's own picture comes first. When it has none, the failed call hides the background,
    // and the second call shows the presenter's own picture again if there is one.
    if (!setBackground(current.background))
        setBackground(backgroundName);

    if (KaSpriteLayout* portrait = gui.spriteLayout("avatar")) {
        KaString file;
        // Character 7 loads "2D/Dialogs/Character_7.png". Without that file the portrait is
        // unloaded, so the previous speaker's face does not stay beside this line.
        file.format("2D/Dialogs/Character_%d.png", current.character);
        const KaPath path(file);
        if (KaBaseFile::fileExists(path))
            portrait->load(path);
        else
            portrait->unload();
    }

    // Must come before the slide is played, because it sets the slide's start and end values for
    // this line.
    placeBox();
    if (KaLuaGUI::AnchorAnimation* up = slideUp())
        up->play();
    showQuit(false);

    if (telephone) {
        // The call timer is disarmed by the context before the contact talks.
        m_context.telephoneStartSpeaking(currentAvatar());
    }
}

void Dialog2::setQCMText(const KaString& id)
{
    // The line may still be queued or already be speaking, so both places are marked;
    // onVoiceFinished reads the mark when the voice ends.
    for (unsigned int i = 0; i < queue.size(); ++i)
        if (queue[i].id == id)
            queue[i].question = true;
    if (current.id == id) {
        current.question = true;
        setVisibleIfAny(gui, "dialog", true);
    }
}

void Dialog2::setAnswersShown(bool shown)
{
    m_answersShown = shown;
    // Applies the last wish again: a quit button asked for while the answers were shown stays
    // hidden, and appears once they are gone.
    showQuit(m_quitWanted);
}

void Dialog2::showQuit(bool shown)
{
    m_quitWanted = shown;
    setVisibleIfAny(gui, "quit", shown && !m_answersShown);
}

// ----------------------------------------------------- media, background

void Dialog2::unloadMediaGui()
{
    if (!mediaGui.loaded)
        return;
    if (KaSpriteLayout* video = mediaGui.spriteLayout("video")) {
        video->stop();
        video->unload();
        // The connection is dropped while the sprite still exists, before the GUI that holds it is
        // unloaded.
        m_mediaEnd.clear();
        // The pointer may instead refer to the main GUI's sprite, which stays valid and is kept.
        if (mediaSprite == video)
            mediaSprite = nullptr;
    }
    mediaGui.unload();
}

void Dialog2::showMedia(const KaString& name)
{
    // The old media goes first, whatever is found next: a name without a file leaves no media GUI
    // and a null mediaSprite.
    unloadMediaGui();
    mediaSprite = nullptr;
    KaSpriteLayout* host = gui.spriteLayout("video");

    const KaPath video = pathOf("Videos/Dialogs/", name, ".ogv");
    KaPath picture;
    const char* folder = "Videos/Dialogs/";
    // A video wins over a picture, and .png over .jpg. The picture path stays empty for a video,
    // which is how the end of the method tells the two apart.
    if (!KaBaseFile::fileExists(video)) {
        folder = "2D/Dialogs/";
        picture = pathOf(folder, name, ".png");
        if (!KaBaseFile::fileExists(picture))
            picture = pathOf(folder, name, ".jpg");
        if (!KaBaseFile::fileExists(picture))
            return;
    }
    // A media can bring its own layout under the same name and folder: the video "intro" uses
    // "Videos/Dialogs/intro.lua" if it exists, else the common one.
    const KaPath ownGui = pathOf(folder, name, ".lua");
    mediaGui.load(KaBaseFile::fileExists(ownGui) ? ownGui : KaPath("GUI/dialogVideo.lua"));
    KaLayout* holder = guiNode(mediaGui, "videoHolder");
    KaSpriteLayout* sprite = guiSprite(mediaGui, "video");
    if (holder && host) {
        host->addChild(holder);
        host->setVisible(true);
    }
    if (!sprite)
        return;
    mediaSprite = sprite;
    if (picture.isEmpty()) {
        // Connected before playback starts, so that the end of even a very short video is heard.
        m_mediaEnd.add(sprite->surface->frameAnimation.onFinished, this, &Dialog2::onMediaFinished, 0.0f);
        sprite->load(video);
        sprite->setVisible(true);
        sprite->playVideo();
    } else {
        sprite->load(picture);
        sprite->setVisible(true);
    }
}

// Returns whether a picture was found, which lets the caller fall back on another name. An empty
// name and a missing file both go on to the lines that hide the background, the black screen and
// the current media.
bool Dialog2::setBackground(const KaString& name)
{
    if (name.isEmpty()) {
        KaLog("[Dialog2] setBackground - no bg provided\n");
    } else {
        KaPath path = pathOf("2D/", name, ".png");
        if (!KaBaseFile::fileExists(path))
            path = pathOf("2D/", name, ".jpg");
        if (KaBaseFile::fileExists(path)) {
            KaLog("[Dialog2] setBackground - bg: %s\n", path.c_str());
            if (KaSpriteLayout* background = gui.spriteLayout("background")) {
                background->load(path);
                background->setVisible(true);
            }
            setVisibleIfAny(gui, "blackScreen", true);
            // The panorama is neither stepped nor drawn behind the picture.
            m_context.setInGame(false);
            return true;
        }
        KaLog("[Dialog2] setBackground - can't find bg: %s (.png or .jpg)\n", name.c_str());
    }
    setVisibleIfAny(gui, "background", false);
    if (mediaSprite)
        mediaSprite->setVisible(false);
    setVisibleIfAny(gui, "blackScreen", false);
    return false;
}

// --------------------------------------------------------- open, close

void Dialog2::showDialog(const KaString& background, const KaString& media)
{
    m_context.setCursor("2D/arrow6.png");
    if (KaWarp3* warp = m_context.globalWarp().currentWarp())
        warp->setMarkersVisible(false);
    backgroundName = background;
    mediaName = media;
    // Lines left from an earlier dialog are dropped, and keepOpen makes the presenter wait with
    // its quit button when the queue runs out.
    queue.clear();
    keepOpen = true;
    setVisibleIfAny(gui, "dialogLockButton", true);
    showQuit(true);
    setVisibleIfAny(gui, "blackScreen", false);
    if (setBackground(backgroundName))
        m_context.setInGame(false);

    const KaPath video = pathOf("Videos/Dialogs/", mediaName, ".ogv");
    const KaPath png = pathOf("2D/Dialogs/", mediaName, ".png");
    const KaPath jpg = pathOf("2D/Dialogs/", mediaName, ".jpg");
    if (KaBaseFile::fileExists(video)) {
        KaLog("[Dialog2] showDialog - video: %s\n", video.c_str());
        if (mediaSprite) {
            mediaSprite->load(video);
            mediaSprite->playVideo();
        }
    } else if (KaBaseFile::fileExists(png)) {
        KaLog("[Dialog2] showDialog - png: %s\n", png.c_str());
        if (mediaSprite)
            mediaSprite->load(png);
    } else if (KaBaseFile::fileExists(jpg)) {
        KaLog("[Dialog2] showDialog - jpg: %s\n", jpg.c_str());
        if (mediaSprite)
            mediaSprite->load(jpg);
    }
    lineRecorded = false;

    if (!mQCMText.isEmpty()) {
        // The question again, in the up position, without its voice.
        KaLog("[Dialog2] showDialog - mQCMText: %s\n", mQCMText.c_str());
        if (KaILayout* box = gui.layout("dialog")) {
            // Set directly to the shown end of the slide for the current edge, so isBoxUp holds
            // and the next line first slides this question away.
            box->setAnchor(KaVector3f32(0.5f, m_boxOnTop ? 0.0f : 1.0f, 0.5f));
            box->setVisible(true);
        }
        const KaString* question = m_context.locFile().text(mQCMText);
        if (KaITextLayout* text = guiText(gui, "text"))
            text->setText(KaFillFormat(guiString(gui, "textFormat"), question ? *question : KaString()));
    }
}

bool Dialog2::hideDialog()
{
    // Refused during a slide: the line is then between two steps, and the end of the slide down
    // still has to finish it.
    if (isSliding())
        return false;
    m_context.setInGame(true);
    if (mediaSprite) {
        mediaSprite->stop();
        mediaSprite->unload();
        mediaSprite = nullptr;
    }
    if (KaSpriteLayout* background = gui.spriteLayout("background"))
        background->unload();
    setVisibleIfAny(gui, "dialogLockButton", false);
    setVisibleIfAny(gui, "blackScreen", false);
    unloadMediaGui();
    if (KaLuaGUI::AnchorAnimation* up = slideUp())
        up->stop();
    if (KaLuaGUI::AnchorAnimation* down = slideDown())
        down->stop();

    m_context.warpScript().execute("OnDialogClosed");

    backgroundName = KaString();
    mediaName = KaString();
    keepOpen = false;
    lineRecorded = false;
    if (KaWarp3* warp = m_context.globalWarp().currentWarp()) {
        // Showing the presenter hid the markers; they come back only if the player's option allows
        // them.
        warp->setMarkersVisible(m_context.options().markers);
        warp->showMarkers();
    }
    m_context.setMusicVolumeFactor(1.0f, 400);
    return false;
}

// ------------------------------------------------------------- per frame

void Dialog2::update()
{
    if (!isVoicePlaying())
        return;
    // An amplitude of 10 still counts as quiet and 11 as speech, so pauses within a line show the
    // idle frames.
    const bool loud = voiceAmplitude() > 10;
    if (m_context.telephoneVisible()) {
        if (loud)
            m_context.telephoneShowSpeakingFrames(currentAvatar());
        else
            m_context.telephoneShowIdleFrames(currentAvatar());
    } else if (loud) {
        playTalkingLoop();
    } else {
        playIdleLoop();
    }
}

void Dialog2::playTalkingLoop()
{
    keepFramesWithin(mediaSprite, current.talkStart, current.talkLength);
}

void Dialog2::playIdleLoop()
{
    keepFramesWithin(mediaSprite, current.idleStart, current.idleLength);
}

// -------------------------------------------------------------- handlers

bool Dialog2::onNextClicked()
{
    // A click during the slide down would otherwise end the same line a second time.
    if (isSliding())
        return false;
    KaSoundManager::instance()->playSound("Sounds/SFX/Clic_prec-suiv.wav", 1.0f, "sfx");
    // A silent line has no voice whose stop could end it, so the click does this itself. The alarm
    // is cleared first, or it would go off later and end another line.
    if (m_silentTimer.alarmArmed) {
        m_silentTimer.clearAlarm();
        onVoiceFinished();
    }
    // For a spoken line this is what moves on: the stop raises the voice's end signal, which leads
    // to onVoiceFinished.
    stopVoice();
    if (mediaSprite)
        mediaSprite->stop();
    return false;
}

bool Dialog2::onVoiceFinished()
{
    if (m_switching)
        return false;
    mQCMText = KaString();
    if (current.question) {
        // The question stays up for the answers.
        mQCMText = current.id;
        onLineFinished();
    } else if (KaLuaGUI::AnchorAnimation* down = slideDown()) {
        down->play();
    } else {
        // Without a slide the line ends at once.
        onLineFinished();
    }
    playIdleLoop();
    return false;
}

bool Dialog2::onLineFinished()
{
    // Copied because launchNextDialog replaces current: when A ends with B queued, current is
    // already B when the signal below reports A.
    const KaString id = current.id;
    if (m_context.telephoneVisible() && !id.isEmpty()) {
        const KaString* avatar = m_context.locFile().avatar(id);
        m_context.telephoneStopSpeaking(avatar ? avatar : &m_noAvatar);
    }
    if (mediaSprite && running(&mediaSprite->surface->frameAnimation)) {
        mediaSprite->stop();
        mediaSprite->unload();
        mediaSprite = nullptr;
    }
    launchNextDialog();
    // Listeners run after the next step, so they find the next line started or the presenter
    // already closed.
    dialogFinished.call(id);
    return false;
}

bool Dialog2::onMediaFinished()
{
    showQuit(true);
    // With neither a voice nor a slide down in progress, the end of the media is what moves the
    // dialog on. Otherwise the quit button is hidden again while there is more to say.
    if (!isVoicePlaying() && !running(slideDown()))
        launchNextDialog();
    else if (queue.size() > 0 || isVoicePlaying())
        showQuit(false);
    // Only a media of an open presenter plays on: the step above may have
    // closed it or left no media.
    if (mediaSprite && isLockButtonVisible())
        mediaSprite->playVideo();
    return false;
}

bool Dialog2::onSlideUpFinished()
{
    // Nothing waits for the box to be up: the line ends with its voice or its reading time.
    return false;
}
