#pragma once
// The telephone overlay: the warp script opens it and pushes the heroine's
// contacts; the player calls one, it rings (or is busy, or answers at once)
// and the script hears of the answered call ("OnTelephoneCall") and plays
// the conversation through the dialog presenter. While it is shown, the
// presenter speaks its lines through the contact of the line's speaker:
// that contact's clip talks in "perso" over "fondPerso".
//
// No puzzle: no time record, no skip, no victory. Its GUI lives as long as
// the in-game screen; the contacts called are kept in the saved game.
#include <cstdint>

#include "base/GameContext.h"
#include "core/KaTimer.h"
#include "foundation/KaArray.h"
#include "foundation/KaString.h"
#include "media/KaMusic.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"
#include "ui/KaSpriteLayout.h"
#include "ui/KaTextLayout.h"

class PuzzleTelephone;
class TiXmlElement;
class TiXmlNode;

// One line of the contact list, its whole surface a button that calls it.
class Correspondant : public KaTextLayout
{
public:
    Correspondant(PuzzleTelephone& telephone, const KaString& key, const KaString& displayText,
                  const KaString& avatar, int32_t callKind, const KaString& clipName, const KaString& ranges);
    ~Correspondant() override;

    // Calls the contact on its telephone.
    bool onClicked();
    void setDisplayText(const KaString& text);

    KaButtonLayout button;
    KaString key;
    KaString displayText;
    KaString clipName;
    // The speaker name the contact's dialog lines carry.
    KaString avatar;
    // 0 rings 1 to 4 times, 1 is busy, 2 rings twice, 3 answers at once.
    int32_t callKind;
    // Whether a line of the contact is spoken, and for which of the two
    // the clip was last started from its first frame.
    bool speaking;
    bool clipShowsSpeaking;
    int32_t speakingFirstFrame;
    int32_t speakingFrameCount;
    int32_t idleFirstFrame;
    int32_t idleFrameCount;

private:
    Correspondant(const Correspondant&) = delete;
    Correspondant& operator=(const Correspondant&) = delete;

    PuzzleTelephone& m_telephone;
};

struct PuzzleEntry;

class PuzzleTelephone : public KaLayout
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    // Hidden and empty until loadGui.
    explicit PuzzleTelephone(GameContext& context);
    // The contacts' storage only: unloadGui destroys them.
    ~PuzzleTelephone() override;

    // With the in-game screen: the GUI, the tones and the handlers, the
    // called list emptied; hidden.
    void loadGui();
    void unloadGui();

    // The script's operations.
    void initCall(bool showList);
    void pushContact(const KaString& name, const KaString& avatar, int32_t kind, const KaString& clipName,
                     const KaString& ranges);
    void setContactCalled(const KaString& name, bool called, bool updateList);
    void hideCall();

    // The saved "Telephone" element and its "Called" list.
    void save(TiXmlNode* parent);
    void load(const TiXmlElement* telephone);

    // The talking head, as the dialog presenter drives it.
    void displayVideo(const KaString& name, int firstFrame, int frameCount);
    void startSpeaking(const KaString& avatar);
    void stopSpeaking(const KaString& avatar);
    // A dialog line of that speaker starts (the call's alarm is cleared:
    // the list stays disabled through the conversation) or ends.
    void lineStarted(const KaString& avatar);
    void lineFinished(const KaString& avatar);
    void showSpeakingFrames(const KaString& avatar);
    void showIdleFrames(const KaString& avatar);
    void hidePerso();

    void call(const KaString& key);
    bool onQuit();
    bool onRingOkFinished();
    bool onRingBusyFinished();
    bool onRingAnswerFinished();
    bool onCallTimer();
    bool onPersoFinished();

    Correspondant* findCorrespondant(const KaString& avatar) const;
    Correspondant* findCorrespondantByKey(const KaString& key) const;
    int countFakeCorrespondants() const;
    Correspondant* lastRealCorrespondant() const;

    // Open: shown by initCall, hidden by hideCall.
    bool isRunning() const { return const_cast<PuzzleTelephone*>(this)->visible(); }

    KaLuaGUI gui;
    // In push order; owned.
    KaArray<Correspondant*> contacts;
    // The most recently called last; saved.
    KaArray<KaString> calledKeys;
    int32_t ringCount;
    KaMusic ringOkSound;
    KaMusic ringBusySound;
    KaMusic ringAnswerSound;
    KaString currentKey;
    // Its alarm gives the list back a second after an answer.
    KaTimer callTimer;
    // Its alarm ends a tone that could not play (no sound device), once
    // its text has been up its reading time: else the call would never
    // end and "quit" stay off.
    KaTimer silentToneTimer;

private:
    PuzzleTelephone(const PuzzleTelephone&) = delete;
    PuzzleTelephone& operator=(const PuzzleTelephone&) = delete;

    // Every contact off its parent and gone after the frame (a contact may
    // be inside its own click); the list empty.
    void releaseContacts();
    void setListEnabled(bool enabled);
    // "textFormat" or "textFormatCalled" filled with the contact's text.
    KaString contactText(const KaString& name, bool called);
    void speak(const KaString& avatar, bool speaking);
    void keepRange(const KaString& avatar, bool speaking);
    bool persoRunning() const;
    // The person's clip stopped and hidden with its background.
    void hideHead();
    void loadTone(KaMusic& tone, const char* value, bool (PuzzleTelephone::*finished)());
    // Plays the tone with its text (the GUI value names its localisation
    // id) in "callText".
    void playTone(KaMusic& tone, const char* captionValue, bool (PuzzleTelephone::*finished)());
    bool onSilentTone();
    // A call cut short: no silent tone ends it later.
    void endSilentTone();
    // An empty text hides "callText".
    void showCaption(const KaString& text);

    GameContext& m_context;
    // The file "perso" was last loaded with.
    KaString m_persoClip;
    // The handler of the tone that could not play.
    bool (PuzzleTelephone::*m_silentToneEnd)() = nullptr;
    // The text of the tones of the call under way; empty when none.
    KaString m_caption;
    // The call's timers and the tones' ends, while the screen is loaded.
    KaConnections m_timers;
    KaConnections m_tones;
    // Dark beyond the telephone's box (darkenBeyondBox).
    KaSpriteLayout m_letterbox;
};
