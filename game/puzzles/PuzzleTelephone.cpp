/*
 * Runs each telephone call as a chain of callbacks: a click on a contact reaches call(), which
 * usually plays a tone, and the tone's end handler replays it, starts the next tone, gives the
 * list back or hands the call to the warp script. The list and "quit" go off once a call is set
 * up, and come back after the last busy tone or on callTimer's alarm, which a starting dialog line
 * clears. currentKey ties the stages together, naming the contact whose call or line is under way.
 * load must follow loadGui, which empties calledKeys, and pushContact must follow initCall, which
 * drops the contacts.
 */
#include "PuzzleTelephone.h"


#include <tinyxml.h>

#include "base/FrameLoops.h"
#include "base/GameFormat.h"
#include "base/GuiLookup.h"
#include "base/NumberList.h"
#include "base/ReadingTime.h"
#include "core/KaFile.h"
#include "core/LocFile.h"
#include "foundation/KaLog.h"
#include "foundation/KaMathUtil.h"
#include "media/KaFormat.h"
#include "puzzlekit/PuzzleScreen.h"
#include "ui/KaITextLayout.h"
#include "ui/KaSpriteLayout.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

const char* const kGuiName = "PuzzleTelephone";
const char* const kName = "PuzzleTelephone";
const char* const kSilentTone = "Sounds/Dialogs/silence5s.ogg";
// The list and "quit" come back this long after an answer, unless a line
// of the conversation starts first.
const uint64_t kAnswerDelay = 1000000;

// Fillers are told apart by their key alone: pushContact names them "fake0", "fake1" and so on. An
// empty key is not a filler's.
bool isFake(const KaString& key)
{
    return !key.isEmpty() && key.find("fake");
}

KaVector3f32 vec(float x, float y, float z)
{
    return KaVector3f32(x, y, z);
}

} // namespace

// ------------------------------------------------------------ the contact

Correspondant::Correspondant(PuzzleTelephone& telephone, const KaString& contactKey, const KaString& text,
                             const KaString& contactAvatar, int32_t kind, const KaString& clip,
                             const KaString& ranges)
    : key(contactKey),
      displayText(text),
      clipName(clip),
      avatar(contactAvatar),
      callKind(kind),
      speaking(true),
      clipShowsSpeaking(true),
      speakingFirstFrame(0),
      speakingFrameCount(0),
      idleFirstFrame(0),
      idleFrameCount(0),
      m_telephone(telephone)
{
    // The button covers the whole line, so a click anywhere on the text calls the contact.
    button.setSizeType(KaILayout::Percent);
    button.setSize(vec(1.0f, 1.0f, 0.0f));
    button.onValidatedSignal.add(this, &Correspondant::onClicked, 0.0f);
    button.clickPassThrough = true;
    // Fills the four frame fields from the one ranges text; displayVideo and keepFramesWithin
    // later take them as a first frame and a count.
    parseFrameRanges(ranges, speakingFirstFrame, speakingFrameCount, idleFirstFrame, idleFrameCount);
    KaTextLayout::setText(displayText);
    addChild(&button);
}

Correspondant::~Correspondant()
{
    // The button is a member and dies before the base class does, so it must leave the child list
    // here, while it still exists.
    removeChild(&button);
}

// The call may end with the script releasing this very contact. It survives until the click
// returns only because releaseContacts defers the deletion.
bool Correspondant::onClicked()
{
    m_telephone.call(key);
    return false;
}

void Correspondant::setDisplayText(const KaString& text)
{
    displayText = text;
    KaTextLayout::setText(text);
}

// ------------------------------------------------------------ the screen

PuzzleTelephone::PuzzleTelephone(GameContext& context) : ringCount(0), m_context(context)
{
    setName("PuzzleTelephone");
    setVisible(false);
}

PuzzleTelephone::~PuzzleTelephone()
{
}

// A missing or unnamed tone is replaced by the silent file rather than skipped: the call advances
// only when a tone ends, so there must be something to play. Looping is off for the same reason,
// and repeated rings come from the end handlers.
void PuzzleTelephone::loadTone(KaMusic& tone, const char* value, bool (PuzzleTelephone::*finished)())
{
    const KaString path = guiString(gui, value);
    tone.load(!path.isEmpty() && KaBaseFile::fileExists(path) ? path : KaString(kSilentTone));
    tone.setLoop(false);
    m_tones.add(tone.onStop, this, finished, 0.0f);
    tone.setChannelName("sfx");
}

void PuzzleTelephone::loadGui()
{
    // Without its root the screen stays empty; each widget below is then
    // logged once and skipped.
    if (KaLayout* root = openPuzzleScreen(*this, gui, kGuiName, "puzzleTelephone", false))
        darkenBeyondBox(m_letterbox, *root);
    // These handlers are tied to widgets of the GUI, while those of the tones and timers go
    // through m_tones and m_timers, because their senders are members that outlive an unload.
    if (KaButtonLayout* quit = guiButton(gui, "quit"))
        quit->onValidatedSignal.add(this, &PuzzleTelephone::onQuit, 0.0f);
    releaseContacts();
    // Emptied at each load, so a saved list read before this point would be lost.
    calledKeys.clear();
    ringCount = 0;
    if (KaSpriteLayout* perso = guiSprite(gui, "perso"))
        perso->surface->frameAnimation.onFinished.add(this, &PuzzleTelephone::onPersoFinished, 0.0f);
    loadTone(ringOkSound, "ringOk", &PuzzleTelephone::onRingOkFinished);
    loadTone(ringBusySound, "ringBusy", &PuzzleTelephone::onRingBusyFinished);
    loadTone(ringAnswerSound, "ringAnswer", &PuzzleTelephone::onRingAnswerFinished);
    m_timers.add(callTimer.onAlarm, this, &PuzzleTelephone::onCallTimer, 0.0f);
    m_timers.add(silentToneTimer.onAlarm, this, &PuzzleTelephone::onSilentTone, 0.0f);
    setVisible(false);
}

void PuzzleTelephone::unloadGui()
{
    // The handlers go first, so that no alarm reaches the screen while it is being taken apart.
    m_timers.clear();
    silentToneTimer.clearAlarm();
    silentToneTimer.stop();
    m_silentToneEnd = nullptr;
    m_caption.clear();
    // Contacts hang under the GUI's list but are owned here, so they are taken off it before the
    // GUI is unloaded.
    releaseContacts();
    m_tones.clear();
    // The root is detached only if it is still a child of this screen, and before unload, so that
    // no child pointer to it is left behind.
    if (KaLayout* root = gui.loaded ? dynamic_cast<KaLayout*>(gui.layout(kGuiName)) : nullptr)
        if (root->parent() == static_cast<KaI3DObject2*>(this))
            removeChild(root);
    gui.unload();
    m_persoClip.clear();
}

void PuzzleTelephone::releaseContacts()
{
    // Works on a copy with the member already empty, so lookups made during the release find no
    // contact. As real contacts are nested in one another, each is taken off its own parent, not
    // off the list.
    const KaArray<Correspondant*> released = contacts;
    contacts.clear();
    for (unsigned int i = 0; i < released.size(); ++i) {
        Correspondant* contact = released[i];
        if (KaI3DObject2* holder = contact->parent())
            holder->removeChild(contact);
        // Possibly inside its own click (a script answering at once).
        contact->deleteLater();
    }
}

// "quit" follows the contacts, so the player can neither start a second call nor leave in the
// middle of one.
void PuzzleTelephone::setListEnabled(bool enabled)
{
    for (unsigned int i = 0; i < contacts.size(); ++i)
        contacts[i]->button.setEnable(enabled);
    if (KaButtonLayout* quit = guiButton(gui, "quit"))
        quit->setEnable(enabled);
}

// ------------------------------------------------------------ the script

void PuzzleTelephone::initCall(bool showList)
{
    m_context.setCursor(kPuzzleCursor);
    hidePuzzleMarkers(m_context);
    releaseContacts();
    guiSetVisible(gui, "nameList", showList);
    guiSetVisible(gui, "quit", showList);
    // With no current contact, a clip that ends late is ignored by onPersoFinished.
    currentKey.clear();
    // A call cut short can have left the button disabled; the contacts need no such step, as they
    // are created anew.
    if (KaButtonLayout* quit = guiButton(gui, "quit"))
        quit->setEnable(true);
    guiSetVisible(gui, "fondPerso", false);
    showCaption(KaString());
    // hideCall stops this timer, so it has to run again before a call sets an alarm on it.
    if (callTimer.stopped)
        callTimer.start();
    setVisible(true);
}

// A name without a localised text is shown as it stands, and in the plain format even if it was
// called.
KaString PuzzleTelephone::contactText(const KaString& name, bool called)
{
    const KaString* text = m_context.locFile().text(name);
    const KaString& shown = text ? *text : name;
    return KaFillFormat(guiString(gui, called && text ? "textFormatCalled" : "textFormat"), shown);
}

void PuzzleTelephone::pushContact(const KaString& name, const KaString& avatar, int32_t kind,
                                  const KaString& clipName, const KaString& ranges)
{
    // A second push of the same name is ignored and the first entry keeps its avatar, kind and
    // clip. Empty names pass, since fillers never hold an empty key.
    if (findCorrespondantByKey(name))
        return;
    if (name.isEmpty()) {
        KaString fake;
        // Fillers leave only all together, so their count is the next free number: with two
        // present, the new one is "fake2".
        fake.format("fake%d", countFakeCorrespondants());
        Correspondant* filler = new Correspondant(*this, fake, KaString(), avatar, kind, clipName, ranges);
        filler->setSizeType(KaILayout::Percent);
        // With no size a filler adds nothing to the list's height, yet it can still be found by
        // its avatar and speak a line.
        filler->setSize(vec(0.0f, 0.0f, 0.0f));
        contacts.pushBack(filler);
        return;
    }

    bool called = false;
    for (unsigned int i = 0; i < calledKeys.size() && !called; ++i)
        called = calledKeys[i] == name;
    const KaString text = contactText(name, called);

    KaLayout* list = guiNode(gui, "CadreList");
    // Back to full size before measuring, or sizes in percent would be taken against the height
    // left by the previous push.
    if (list)
        list->setSize(vec(1.0f, 1.0f, 0.0f));
    Correspondant* contact = new Correspondant(*this, name, text, avatar, kind, clipName, ranges);
    contact->setAnchor(vec(0.0f, 0.0f, 0.0f));
    contact->setPositionType(KaILayout::Percent);
    contact->setSizeType(KaILayout::Percent);
    // The first real entry heads the list, even after fillers: hung on a
    // filler, which is never drawn, it would not show.
    Correspondant* previous = lastRealCorrespondant();
    if (!previous || isFake(previous->key)) {
        contact->setPosition(vec(0.0f, 0.0f, 0.0f));
        if (list)
            list->addChild(contact);
    } else {
        // One parent height below the previous real entry.
        contact->setPosition(vec(0.0f, 1.0f, 0.0f));
        previous->addChild(contact);
    }
    contacts.pushBack(contact);
    // Laid out now, so that its height is its text's.
    contact->updateSize();

    float height = 0.0f;
    // The sum is taken afresh over every contact at each push, fillers included.
    for (unsigned int i = 0; i < contacts.size(); ++i)
        height += contacts[i]->userSize().y;
    // Written as a negation so that a height that is not a number also falls back to 0.2.
    if (!(height > 0.0f))
        height = 0.2f;
    KaLayout* frame = guiNode(gui, "clipLayout");
    if (!list || !frame)
        return;
    const float reference = frame->userSize().y;
    if (reference == 0.0f) {
        KaLog("[PuzzleTelephone] pushContact - clipLayout has no height: list height kept\n");
        return;
    }
    // The height is relative to the clipping frame: three contacts 0.1 high in a frame 0.6 high
    // give 0.5. Above 1 the list is taller than the frame.
    list->setSize(vec(1.0f, height / reference, 0.0f));
}

// With updateList the key is first removed, then added at the end if called, so it is never held
// twice and counts as the latest. Without it only the text of a contact now in the list changes.
void PuzzleTelephone::setContactCalled(const KaString& name, bool called, bool updateList)
{
    if (updateList) {
        for (unsigned int i = 0; i < calledKeys.size(); ++i)
            if (calledKeys[i] == name) {
                calledKeys.remove(i);
                break;
            }
        if (called && !name.isEmpty()) {
            // The saved list is ":"-separated: such a key would come back as two.
            if (name.find(":"))
                KaLog("[PuzzleTelephone] setContactCalled - key with ':' not remembered: %s\n", name.c_str());
            else
                calledKeys.pushBack(name);
        }
    }
    Correspondant* contact = findCorrespondantByKey(name);
    if (!contact)
        return;
    const KaString* text = m_context.locFile().text(name);
    contact->setDisplayText(KaFillFormat(guiString(gui, called ? "textFormatCalled" : "textFormat"),
                                         text ? *text : name));
}

void PuzzleTelephone::hideCall()
{
    // The pending alarm is dropped first, or it could hand back a list that is already closed.
    callTimer.clearAlarm();
    callTimer.stop();
    releaseContacts();
    if (KaSpriteLayout* perso = guiSprite(gui, "perso")) {
        perso->stop();
        perso->unload();
    }
    m_persoClip.clear();
    // Drops the handler kept for a tone that could not play, so the closed call does not go on to
    // its next stage.
    endSilentTone();
    showCaption(KaString());
    callWarpScript(m_context, "OnTelephoneExit");
    showPuzzleMarkers(m_context);
    setVisible(false);
}

bool PuzzleTelephone::onQuit()
{
    hideCall();
    return false;
}

// ------------------------------------------------------------ the calls

void PuzzleTelephone::call(const KaString& calledKey)
{
    Correspondant* contact = findCorrespondantByKey(calledKey);
    if (!contact)
        return;
    // The script answering at once may take the contact down: copies.
    const KaString key = calledKey;
    const KaString avatar = contact->avatar;
    const int32_t kind = contact->callKind;
    KaLog("[PuzzleTelephone] call %s, call kind %d\n", key.c_str(), int(kind));
    // ringCount is the number of times the first tone plays in all, this first one included. Kind
    // 2 thus plays it twice, then the answer tone.
    switch (kind) {
    case 0:
        ringCount = KaRandomInt(1, 4);
        playTone(ringOkSound, "ringOkText", &PuzzleTelephone::onRingOkFinished);
        break;
    case 1:
        ringCount = 6;
        playTone(ringBusySound, "ringBusyText", &PuzzleTelephone::onRingBusyFinished);
        break;
    case 2:
        ringCount = 2;
        playTone(ringOkSound, "ringOkText", &PuzzleTelephone::onRingOkFinished);
        break;
    case 3:
        // Answered below, once the call is set up.
        break;
    default:
        // Nothing would ever give the list back: the line is hung up at once.
        KaLog("[PuzzleTelephone] call - unknown call kind %d for %s: hung up\n", int(contact->callKind),
              key.c_str());
        // Leaves before the list is disabled and before currentKey or calledKeys change, so the
        // player can choose again at once.
        return;
    }
    setListEnabled(false);
    currentKey = key;
    // Removed, then added again at the end: calling "a" when the list is a, b gives b, a. The
    // contact's text is not touched here; setContactCalled does that.
    for (unsigned int i = 0; i < calledKeys.size(); ++i)
        if (calledKeys[i] == key) {
            calledKeys.remove(i);
            break;
        }
    if (key.find(":"))
        KaLog("[PuzzleTelephone] call - key with ':' not remembered: %s\n", key.c_str());
    else
        calledKeys.pushBack(key);

    // The ringing clip is optional: a value that is absent or not a string leaves the head as it
    // is.
    const KaVariant ringing = gui.loaded ? gui.value("Ringing_" + avatar) : KaVariant();
    const KaString clip = ringing.type() == KaVariant::String ? ringing.toString() : KaString();
    // Comes after currentKey is set, because onPersoFinished needs the contact to replay the clip
    // for as long as it rings. The two -1 leave the clip's own frame range.
    if (!clip.isEmpty())
        displayVideo(clip, -1, -1);

    if (kind == 3) {
        // The script answers last, so that what it does stands: a list it
        // opens again is enabled, a line it starts clears the alarm.
        callTimer.setAlarm(kAnswerDelay);
        callWarpScript(m_context, "OnTelephoneCall", KaVariant(key), KaVariant(int32_t(3)));
    }
}

void PuzzleTelephone::showCaption(const KaString& text)
{
    // Kept even when the widget is missing, since playTone compares the next caption with it.
    m_caption = text;
    KaITextLayout* caption = gui.loaded ? guiText(gui, "callText") : nullptr;
    if (!caption)
        return;
    caption->setText(text.isEmpty() ? text : KaFillFormat(guiString(gui, "callTextFormat"), text));
    guiSetVisible(gui, "callText", !text.isEmpty());
}

void PuzzleTelephone::playTone(KaMusic& tone, const char* captionValue, bool (PuzzleTelephone::*finished)())
{
    // Heard or not, the tone's text says what happens on the line.
    const KaString id = guiString(gui, captionValue);
    const KaString caption = id.isEmpty() ? KaString() : localisedText(m_context.locFile(), id, kName);
    // Must be worked out before showCaption, which overwrites m_caption.
    const bool fresh = !(caption == m_caption);
    showCaption(caption);
    if (tone.play())
        return;
    // A tone that cannot play (no sound device) leaves its text up for its
    // reading time; the same tone again goes on under the same text.
    KaLog("[PuzzleTelephone] playTone - the tone cannot play: %s\n",
          fresh ? "its text stays its reading time" : "it ends at the next frame");
    m_silentToneEnd = finished;
    if (silentToneTimer.stopped)
        silentToneTimer.start();
    // With three rings that cannot play, the first keeps its text up for its reading time and the
    // other two end on the next frame. The answer tone's text is new, so it gets its own reading
    // time.
    silentToneTimer.setAlarm(fresh ? readingTime(caption) : 0);
}

void PuzzleTelephone::endSilentTone()
{
    silentToneTimer.clearAlarm();
    m_silentToneEnd = nullptr;
}

bool PuzzleTelephone::onSilentTone()
{
    // Copied and cleared before the call: the handler may start another tone that cannot play,
    // which stores a new handler that must not be erased.
    bool (PuzzleTelephone::*finished)() = m_silentToneEnd;
    m_silentToneEnd = nullptr;
    if (finished)
        (this->*finished)();
    return false;
}

bool PuzzleTelephone::onRingOkFinished()
{
    // Counts the ring that has just ended: from 2, the first end leaves 1 and rings again, the
    // second leaves 0 and starts the answer tone.
    --ringCount;
    if (ringCount == 0)
        playTone(ringAnswerSound, "ringAnswerText", &PuzzleTelephone::onRingAnswerFinished);
    else
        playTone(ringOkSound, "ringOkText", &PuzzleTelephone::onRingOkFinished);
    return false;
}

bool PuzzleTelephone::onRingBusyFinished()
{
    --ringCount;
    if (ringCount != 0) {
        playTone(ringBusySound, "ringBusyText", &PuzzleTelephone::onRingBusyFinished);
        return false;
    }
    // A busy line ends here without telling the script, so the list comes straight back with no
    // alarm.
    setListEnabled(true);
    hideHead();
    showCaption(KaString());
    return false;
}

bool PuzzleTelephone::onRingAnswerFinished()
{
    // The conversation's own lines take over.
    showCaption(KaString());
    // Set before the script runs, so that a line it starts can clear it. If the contact is gone
    // the script is not called, and the alarm still frees the list.
    callTimer.setAlarm(kAnswerDelay);
    if (Correspondant* contact = findCorrespondantByKey(currentKey))
        callWarpScript(m_context, "OnTelephoneCall", KaVariant(currentKey), KaVariant(int32_t(contact->callKind)));
    return false;
}

// Reached only if no line started after the answer, since lineStarted clears the alarm.
bool PuzzleTelephone::onCallTimer()
{
    setListEnabled(true);
    hideHead();
    return false;
}

// ------------------------------------------------------------ the talking head

bool PuzzleTelephone::persoRunning() const
{
    KaSpriteLayout* perso = gui.loaded ? gui.spriteLayout("perso") : nullptr;
    return perso && !perso->surface->frameAnimation.timer.stopped;
}

void PuzzleTelephone::displayVideo(const KaString& name, int firstFrame, int frameCount)
{
    const KaString video = "Videos/Dialogs/" + name + ".ogv";
    const KaString picture = "2D/Dialogs/" + name + ".png";
    KaSpriteLayout* perso = guiSprite(gui, "perso");
    // A video wins over a picture of the same name. The background is shown even when the "perso"
    // widget is missing.
    if (KaBaseFile::fileExists(video)) {
        guiSetVisible(gui, "fondPerso", true);
        if (!perso)
            return;
        KaFrameAnim& frames = perso->surface->frameAnimation;
        // Another clip still running (the ringing one when the line
        // starts) gives way: re-ranging it would loop it in its place.
        if (frames.timer.stopped || video != m_persoClip) {
            perso->stop();
            perso->load(video);
            m_persoClip = video;
            // One pass at a time, so that onPersoFinished runs after each and can switch between
            // talking and idle frames.
            frames.repeatCount = 1;
            perso->play();
        }
        // Both numbers are needed; a single -1 leaves the range alone. When the same clip is
        // already running, only this range changes and nothing is reloaded.
        if (firstFrame != -1 && frameCount != -1) {
            frames.firstFrame = uint32_t(firstFrame);
            frames.frameLimit = frameCount;
        }
        perso->setVisible(true);
    } else if (KaBaseFile::fileExists(picture)) {
        guiSetVisible(gui, "fondPerso", true);
        if (!perso)
            return;
        perso->stop();
        perso->load(picture);
        m_persoClip = picture;
        perso->setVisible(true);
    } else {
        KaLog("[PuzzleTelephone] displayVideo - FILE NOT FOUND: %s\n", name.c_str());
    }
}

void PuzzleTelephone::speak(const KaString& avatar, bool speaking)
{
    // Takes the first contact in push order with this avatar; for a speaker who is not in the list
    // nothing changes.
    Correspondant* contact = findCorrespondant(avatar);
    if (!contact)
        return;
    // Follows the speaker, so in a talk between several contacts the clip's end is handled for the
    // one who spoke last.
    currentKey = contact->key;
    contact->speaking = speaking;
    // The clip starts from its first frame for this state.
    if (!persoRunning() || "Videos/Dialogs/" + contact->clipName + ".ogv" != m_persoClip)
        contact->clipShowsSpeaking = speaking;
    // If the same clip is still running, clipShowsSpeaking keeps its old value. A line that ends
    // mid-clip thus leaves speaking false and clipShowsSpeaking true, and onPersoFinished uses
    // that difference to restart on the idle frames.
    if (speaking)
        displayVideo(contact->clipName, contact->speakingFirstFrame, contact->speakingFrameCount);
    else
        displayVideo(contact->clipName, contact->idleFirstFrame, contact->idleFrameCount);
}

void PuzzleTelephone::startSpeaking(const KaString& avatar)
{
    speak(avatar, true);
}

void PuzzleTelephone::stopSpeaking(const KaString& avatar)
{
    speak(avatar, false);
}

void PuzzleTelephone::lineStarted(const KaString& avatar)
{
    // Done even if the speaker is not a contact, so any line started through here holds the list
    // back.
    callTimer.clearAlarm();
    startSpeaking(avatar);
}

void PuzzleTelephone::lineFinished(const KaString& avatar)
{
    stopSpeaking(avatar);
}

// Only confines the running frames: the speaking state, the current contact and the loaded clip
// stay as they are.
void PuzzleTelephone::keepRange(const KaString& avatar, bool speaking)
{
    Correspondant* contact = findCorrespondant(avatar);
    if (!contact)
        return;
    KaSpriteLayout* perso = gui.loaded ? gui.spriteLayout("perso") : nullptr;
    if (speaking)
        keepFramesWithin(perso, contact->speakingFirstFrame, contact->speakingFrameCount);
    else
        keepFramesWithin(perso, contact->idleFirstFrame, contact->idleFrameCount);
}

void PuzzleTelephone::showSpeakingFrames(const KaString& avatar)
{
    keepRange(avatar, true);
}

void PuzzleTelephone::showIdleFrames(const KaString& avatar)
{
    keepRange(avatar, false);
}

void PuzzleTelephone::hidePerso()
{
    hideHead();
}

void PuzzleTelephone::hideHead()
{
    // A running clip would show itself again at its repetition's end, and
    // a stopped one stay on screen on its last frame.
    if (persoRunning())
        gui.spriteLayout("perso")->stop();
    guiSetVisible(gui, "fondPerso", false);
    guiSetVisible(gui, "perso", false);
}

bool PuzzleTelephone::onPersoFinished()
{
    if (currentKey.isEmpty())
        return false;
    Correspondant* contact = findCorrespondantByKey(currentKey);
    if (!contact)
        return false;
    // The state changed during the pass that has just ended, so the clip is started again on the
    // frames of the new state. When both flags agree, the same pass is simply replayed.
    if (contact->speaking && !contact->clipShowsSpeaking) {
        startSpeaking(contact->avatar);
    } else if (!contact->speaking && contact->clipShowsSpeaking) {
        stopSpeaking(contact->avatar);
    } else if (KaSpriteLayout* perso = guiSprite(gui, "perso")) {
        // One repetition at a time: a change of range waits for its end.
        perso->play();
        perso->setVisible(true);
    }
    return false;
}

// ------------------------------------------------------------ the lookups

Correspondant* PuzzleTelephone::findCorrespondant(const KaString& avatar) const
{
    for (unsigned int i = 0; i < contacts.size(); ++i)
        if (contacts[i]->avatar == avatar)
            return contacts[i];
    return nullptr;
}

Correspondant* PuzzleTelephone::findCorrespondantByKey(const KaString& key) const
{
    for (unsigned int i = 0; i < contacts.size(); ++i)
        if (contacts[i]->key == key)
            return contacts[i];
    return nullptr;
}

int PuzzleTelephone::countFakeCorrespondants() const
{
    int count = 0;
    for (unsigned int i = 0; i < contacts.size(); ++i)
        if (isFake(contacts[i]->key))
            ++count;
    return count;
}

Correspondant* PuzzleTelephone::lastRealCorrespondant() const
{
    // Searched from the end, as a new entry hangs below the latest real one. With nothing but
    // fillers it returns the first filler, so callers must test the key again; it is null only for
    // an empty list.
    for (unsigned int i = contacts.size(); i > 0; --i) {
        if (!isFake(contacts[i - 1]->key))
            return contacts[i - 1];
    }
    return contacts.size() > 0 ? contacts[0] : nullptr;
}

// ------------------------------------------------------------ the save

void PuzzleTelephone::save(TiXmlNode* parent)
{
    // Each key is followed by its separator, so a then b gives "a:b:", the latest call last. A key
    // holding ":" would split in two, which is why such keys are not remembered.
    KaString value;
    for (unsigned int i = 0; i < calledKeys.size(); ++i)
        if (!calledKeys[i].isEmpty())
            value.append(calledKeys[i]).append(":");
    TiXmlElement* telephone = new TiXmlElement("Telephone");
    TiXmlElement* called = new TiXmlElement("Called");
    called->SetAttribute("value", value.c_str());
    // LinkEndChild hands the element over to its parent, so nothing is deleted here.
    telephone->LinkEndChild(called);
    parent->LinkEndChild(telephone);
}

void PuzzleTelephone::load(const TiXmlElement* telephone)
{
    // Emptied even without a saved element, so a game that has none starts with no called contact.
    // Contacts already pushed keep their text: the called format is chosen at the push.
    calledKeys.clear();
    if (!telephone)
        return;
    for (const TiXmlElement* e = telephone->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (e->ValueStr() != "Called")
            continue;
        const char* value = e->Attribute("value");
        if (!value) {
            KaLog("[PuzzleTelephone] load - \"Called\" without \"value\": ignored\n");
            continue;
        }
        // Replaces the list rather than adding to it, so with several "Called" elements the last
        // one that has a value counts.
        calledKeys = KaString(value).split(":");
    }
}

// Its GUI lasts as long as the in-game screen, its called contacts are
// always saved, and the dialogs speak through it while it shows. Its
// start takes the list's flag: written by hand in the script interface.
const PuzzleEntry PuzzleTelephone::entry = PuzzleEntryOf<PuzzleTelephone>::longLivedGui()
                                           .in("puzzleLayout")
                                           .holding(PuzzleEntry::HoldsScreen)
                                           .keptAlways("Telephone");
