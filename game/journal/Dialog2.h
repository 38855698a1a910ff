#pragma once
// The dialog presenter: voiced dialog lines in a text box that slides up
// over the game, with the speaker's portrait, a picture or a talking-head
// video that talks while the voice is loud, and a background picture. The
// game controller loads it with the in-game screen into "dialogLayout",
// steps it every frame while it is visible and hears of every line that
// ends. A line marked as the question stays up when its voice ends, for
// the answer popup.
#include <cstdint>

#include "core/KaTimer.h"
#include "foundation/KaArray.h"
#include "foundation/KaPath.h"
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
        // Frames of the media's talking and idle loops (length: last frame
        // minus first).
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
    // line ending, then the GUIs go.
    void unload();
    // The frame step: while the voice plays, the media talks when the
    // voice is loud and idles when it is quiet.
    void update();
    // The lock button that covers the game while the presenter is up is shown.
    bool isLockButtonVisible() const;

    // Queues a line (voice from "Sounds/Dialogs/", frames as
    // "talkFirst-talkLast:idleFirst-idleLast"), records it in the dialogs
    // book when the book lacks it, and presents it when no voice plays.
    void pushDialog(const KaString& id, const KaString& text, const KaString& voiceName, int character,
                    const KaString& media, const KaString& background, const KaString& ranges, bool force);
    // Opens the presenter for a dialog over the background, with the media;
    // it stays open when its lines run out.
    void showDialog(const KaString& background, const KaString& media);
    // Closes the presenter and tells the script ("OnDialogClosed"); refused
    // while the text box slides. The voice and the queue stay. Always false
    // (it handles the "quit" click, which goes on).
    bool hideDialog();
    // The queued and current lines of that id become the question.
    void setQCMText(const KaString& id);
    // The answer popup offers answers, with a "quit" of its own: the
    // presenter's "quit" stays hidden meanwhile.
    void setAnswersShown(bool shown);

    // Presents the next queued line, or parks or closes the presenter when
    // there is none. A text box that is up slides down first; one that is
    // sliding down is waited for.
    void launchNextDialog();
    // A background picture over the panorama; false when there is none.
    bool setBackground(const KaString& name);
    // A line's or the dialog's video or picture, in its media GUI.
    void showMedia(const KaString& name);
    // Keep the media's frame animation inside the current line's talking or
    // idle range.
    void playTalkingLoop();
    void playIdleLoop();

    // Handlers; each returns false.
    bool onNextClicked();
    bool onVoiceFinished();
    bool onLineFinished();
    bool onMediaFinished();
    bool onSlideUpFinished();

    // The text box counts as up once its slide brought it whole onto the
    // window: an anchor y of 1.0 at the bottom edge, 0.0 at the top.
    bool isBoxUp();
    // The text box stands at the window's top edge rather than its bottom.
    bool isBoxOnTop() const { return m_boxOnTop; }
    // Either slide of the text box runs.
    bool isSliding();

    KaLuaGUI gui;
    // Hosts the current video or picture; loaded only while media shows.
    KaLuaGUI mediaGui;
    // The sprite the talking and idle loops drive ("video" of either GUI),
    // not owned; null when there is none.
    KaSpriteLayout* mediaSprite;
    // The open dialog's background and media, from showDialog.
    KaString backgroundName;
    KaString mediaName;
    // The voice of the current line, on the channel "dialog"; never loops.
    KaMusic voice;
    // Oldest first.
    KaArray<DialogLine> queue;
    // The line presented last.
    DialogLine current;
    // The id of each line the presenter has finished with.
    KaSignal1Param<const KaString&> dialogFinished;
    // Stays open with its "quit" button when the queue runs dry.
    bool keepOpen;
    // The dialog being queued has recorded its first line in the book.
    bool lineRecorded;
    // The id of the question line whose voice ended last; empty otherwise.
    KaString mQCMText;
    // The book the lines are recorded in; not owned, null for none.
    DialogsBrowser* dialogsBook;
    // The screens whose controls and texts the box keeps clear of when it
    // can (the puzzles', the lesson's panel, the corner notifications); not
    // owned. The room's own screen is laid out round the box at the bottom
    // and is not among them.
    KaArray<KaLayout*> keptClear;

protected:
    // The voice as the presenter uses it: each read under the music's
    // mutex. Tests stand a scripted voice in.
    virtual void startVoice(const KaPath& path);
    virtual void stopVoice();
    virtual bool isVoicePlaying();
    // A voice has started and its stop has not come yet: it may have run
    // out already, the sound manager stopping it at its next step.
    virtual bool isVoiceHeld();
    virtual uint8_t voiceAmplitude();

private:
    Dialog2(const Dialog2&) = delete;
    Dialog2& operator=(const Dialog2&) = delete;

    // The speaker key of the current line; never null (empty without one).
    const KaString* currentAvatar();
    // "quit" as the presenter wants it, hidden while answers are offered.
    void showQuit(bool shown);
    // Stops and drops the media GUI, when one is loaded.
    void unloadMediaGui();
    // The text box's two slides; null when the GUI lacks them.
    KaLuaGUI::AnchorAnimation* slideUp() const;
    KaLuaGUI::AnchorAnimation* slideDown() const;

    // Before the box slides up: it takes the top edge when at the bottom it
    // would cover shown buttons or texts of the screens kept clear and at
    // the top none; the bottom otherwise. Its slides go to and from that
    // edge.
    void placeBox();
    bool m_boxOnTop;

    // A voice that could not start (no sound device): the line ends after
    // a reading time instead, or the presenter would wait for ever.
    bool onSilentLineEnd();
    KaTimer m_silentTimer;

    // Set while the presenter itself stops or changes the voice.
    bool m_switching;
    bool m_quitWanted;
    bool m_answersShown;
    KaString m_noAvatar;
    GameContext& m_context;
    // The voice's and the silent timer's ends; the box's video end; a
    // media GUI's video end while it is loaded.
    KaConnections m_own;
    KaConnections m_boxVideoEnd;
    KaConnections m_mediaEnd;
};
