#pragma once
// The telephone overlay: a call with one of the heroine's contacts, whose
// clip shows them talking. While it is shown, the dialog presenter speaks
// its lines through the contact of the line's speaker instead of its own
// media.
//
// Here: what the presenter drives, the contacts' clips between their
// talking and idle frames and the call timer. The telephone's screen, its
// contacts and its calls come with the puzzle itself.
#include "core/KaTimer.h"
#include "foundation/KaArray.h"
#include "foundation/KaString.h"
#include "ui/KaLayout.h"
#include "ui/KaSpriteLayout.h"

class PuzzleTelephone : public KaLayout
{
public:
    // One person the heroine can call.
    struct Contact
    {
        // The speaker key of the localisation table the contact speaks for.
        KaString avatar;
        // The contact's clip and the picture behind it; not owned, null for none.
        KaSpriteLayout* clip = nullptr;
        KaLayout* background = nullptr;
        int talkStart = 0;
        int talkLength = 0;
        int idleStart = 0;
        int idleLength = 0;
        bool speaking = false;
    };

    // Hidden until a call shows it.
    PuzzleTelephone();
    ~PuzzleTelephone() override;

    // The contact on screen leaves it: its clip stops, its background hides.
    void hidePerso();
    // The contact of that speaker talks, and its clip shows from its talking
    // frames. Each of these does nothing when no contact has the avatar.
    void startSpeaking(const KaString* avatar);
    void stopSpeaking(const KaString* avatar);
    // Keep the contact's playing clip within its talking or idle frames.
    void showSpeakingFrames(const KaString* avatar);
    void showIdleFrames(const KaString* avatar);

    // Null without a contact of that avatar (a null avatar is empty).
    Contact* contact(const KaString* avatar);

    KaArray<Contact> contacts;
    // The contact shown last; an index into contacts, -1 for none.
    int shownContact;
    // Rings the next call; a speaking contact disarms it.
    KaTimer callTimer;

private:
    PuzzleTelephone(const PuzzleTelephone&) = delete;
    PuzzleTelephone& operator=(const PuzzleTelephone&) = delete;

    // Shows the contact's clip playing within the frames.
    void showClip(Contact& contact, int start, int length);
};
