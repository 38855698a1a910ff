#pragma once
// The answer popup: up to four answers offered during a dialog, above the
// game's screens, each a button of its own small GUI. An answer the player
// chose before in this game is shaded. The player's choice goes to the
// dialogs book and to the game controller (the script's "OnAnswered"); a
// "quit" button closes the dialog instead.
#include "foundation/KaArray.h"
#include "foundation/KaObject.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "ui/KaLuaGUI.h"

class DialogsBrowser;
class Dialog2;
class GameContext;
class KaButtonLayout;

class Question2
{
public:
    // One answer on offer.
    class Answer : public KaObject
    {
    public:
        Answer();
        ~Answer() override;

        // Its GUI from the file, its text through the GUI's "textFormat";
        // counted as called until the popup sets the real state.
        void load(const KaString& answerId, const KaString& text, const KaString& guiFile);
        void unload();
        // The shadow shows exactly while called is set.
        void setCalled(bool value);
        // The button "answer" of its GUI, which the popup places; null
        // without one.
        KaButtonLayout* answerLayout() const;
        bool onAnswerClicked();

        KaLuaGUI gui;
        KaString id;
        KaSignal1Param<Answer&> chosen;
        bool called;

    private:
        Answer(const Answer&) = delete;
        Answer& operator=(const Answer&) = delete;

        KaConnections m_click;
    };

    static const unsigned int kMaxAnswers = 4;

    explicit Question2(GameContext& context);
    ~Question2();

    // Builds the popup from "GUI/questions.lua", hidden, just below the
    // orientation planks.
    void Load();
    void unload();
    // Offers an answer in the next free place and shows the popup; nothing
    // with four on offer.
    void pushAnswer(const KaString& id, const KaString& text, const KaString& guiFile);
    // Takes every answer on offer down (they go after the frame) and hides
    // the popup.
    void hideAnswers();
    // The called state, and so the shadow, of every answer of that id.
    void setAnswerCalled(const KaString& id, bool value);
    void hideQuitButton(bool hide);
    // The lock button that covers the game while the popup is up is shown.
    bool isLockButtonVisible() const;
    void showLockButton();

    bool onAnswerChosen(Answer& answer);
    bool onQuit();

    // In push order; owned.
    KaArray<Answer*> answers;
    KaLuaGUI gui;
    // The id of the answer the player picked.
    KaSignal1Param<const KaString&> answered;
    // The book the choices go to, and the presenter "quit" closes; not
    // owned, null for none.
    DialogsBrowser* dialogsBook;
    Dialog2* dialog;

private:
    Question2(const Question2&) = delete;
    Question2& operator=(const Question2&) = delete;

    // The popup shown or hidden, the presenter told.
    void setLockVisible(bool visible);
    // Takes the answers out of their places; they go after the frame.
    void takeDown(const KaArray<Answer*>& list);

    GameContext& m_context;
};
