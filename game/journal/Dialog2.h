#pragma once
// The dialog presenter: voiced dialog lines in a text box that slides up
// over the game, with the speaker's portrait, a talking-head video and a
// background picture. The game controller loads it with the in-game screen
// into "dialogLayout", steps it every frame while it is visible and hears
// of every line that ends.
//
// Here: loading the presenter, the queue of lines with their text, voice
// and portrait, the dialogs book's record of them, closing it, and the
// line-finished signal. The media, the backgrounds, the question lines and
// the text box's slides between lines come with the presenter itself.
#include "foundation/KaArray.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "media/KaMusic.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

class DialogsBrowser;
class GameContext;

class Dialog2 : public KaLayout
{
public:
    struct DialogLine
    {
        KaString id;
        KaString text;
        KaString voice;
        KaString media;
        KaString background;
        int character = 0;
        // Frames of the media's talking and idle loops.
        int talkStart = 0;
        int talkLength = 0;
        int idleStart = 0;
        int idleLength = 0;
        // Both show the text box whatever the subtitles option says.
        bool question = false;
        bool forced = false;
    };

    explicit Dialog2(GameContext& context);
    ~Dialog2() override;

    // Builds the presenter from "GUI/dialog.lua", closed: only its lock
    // button is attached, hidden.
    void Load();
    // The game is left: the queue empties and the voice stops without a
    // line ending, then the GUI goes.
    void unload();
    // The frame step: nothing while the voice is silent.
    void update();
    // The lock button that covers the game while the presenter is up is shown.
    bool isLockButtonVisible() const;

    // Queues a line (voice from "Sounds/Dialogs/", frames as
    // "talkFirst-talkLast:idleFirst-idleLast"), records it in the dialogs
    // book when the book lacks it, and presents it when no voice plays.
    void pushDialog(const KaString& id, const KaString& text, const KaString& voiceName, int character,
                    const KaString& media, const KaString& background, const KaString& ranges, bool force);
    // Presents the first queued line; with none, the presenter closes
    // unless it is kept open.
    void launchNextDialog();
    // Closes the presenter and tells the script ("OnDialogClosed").
    void hideDialog();
    // The voice ended: the next line starts, then the ended one is
    // announced.
    bool onVoiceFinished();

    KaLuaGUI gui;
    // The sprite the talking and idle loops drive ("video" of the GUI),
    // not owned; null when there is none.
    KaSpriteLayout* mediaSprite;
    // The voice of the current line, on the channel "dialog".
    KaMusic voice;
    // The id of each line the presenter has finished with.
    KaSignal1Param<const KaString&> dialogFinished;
    // Stays open with its "quit" button when the queue runs dry.
    bool keepOpen;
    // The id of the question line whose voice ended last; empty otherwise.
    KaString mQCMText;
    // Oldest first.
    KaArray<DialogLine> queue;
    DialogLine current;
    // The dialog being queued has recorded its first line in the book.
    bool lineRecorded;
    // The book the lines are recorded in; not owned, null for none.
    DialogsBrowser* dialogsBook;

private:
    Dialog2(const Dialog2&) = delete;
    Dialog2& operator=(const Dialog2&) = delete;

    // Set while the presenter itself stops or changes the voice.
    bool m_switching;
    GameContext& m_context;
};
