/*
 * Offers the player a few answers in a popup and reports the one picked. pushAnswer builds an
 * Answer with a GUI of its own and hangs its button in a numbered place of the popup's GUI. A
 * click travels from the button to Answer::onAnswerClicked, through the chosen signal to
 * Question2::onAnswerChosen, and from there to the dialogs book and the listeners of answered.
 * Because that whole path runs inside the clicked answer, answers are taken out of the list first
 * and deleted later. The popup's GUI must be loaded before answers are pushed, or they find no
 * place.
 */
#include "Question2.h"

#include "Dialog2.h"
#include "DialogsBrowser.h"
#include "base/GameContext.h"
#include "base/GuiLookup.h"
#include "foundation/KaPath.h"
#include "media/KaFormat.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"

namespace {

// Places count from 0, so with kMaxAnswers at 4 the names run from "answer0" to "answer3".
KaString placeName(unsigned int index)
{
    KaString name;
    name.format("answer%d", int(index));
    return name;
}

} // namespace

// ---------------------------------------------------------------- answer

Question2::Answer::Answer() : called(false)
{
}

Question2::Answer::~Answer()
{
    m_click.clear();
}

void Question2::Answer::load(const KaString& answerId, const KaString& text, const KaString& guiFile)
{
    id = answerId;
    called = true;
    gui.load(KaPath(guiFile));
    // The label and the button are each optional. An answer whose GUI has no "answer" button still
    // takes up a place in the list, but it cannot be clicked.
    if (KaITextLayout* label = guiText(gui, "text"))
        label->setText(KaFillFormat(guiString(gui, "textFormat"), text));
    if (KaButtonLayout* button = guiButton(gui, "answer"))
        m_click.add(button->onValidatedSignal, this, &Answer::onAnswerClicked, 0.0f);
}

void Question2::Answer::unload()
{
    gui.unload();
}

void Question2::Answer::setCalled(bool value)
{
    called = value;
    guiSetVisible(gui, "shadow", value);
}

KaButtonLayout* Question2::Answer::answerLayout() const
{
    return gui.buttonLayout("answer");
}

bool Question2::Answer::onAnswerClicked()
{
    chosen.call(*this);
    return false;
}

// ---------------------------------------------------------------- popup

Question2::Question2(GameContext& context) : dialogsBook(nullptr), dialog(nullptr), m_context(context)
{
}

Question2::~Question2()
{
    for (unsigned int i = 0; i < answers.size(); ++i) {
        // The answers are deleted at once here, not after the frame as in takeDown, so the popup
        // must not be destroyed from inside an answer's click.
        answers[i]->chosen.remove(this, &Question2::onAnswerChosen, 0.0f);
        delete answers[i];
    }
    answers.clear();
}

void Question2::Load()
{
    gui.load("GUI/questions.lua");
    if (KaButtonLayout* quit = guiButton(gui, "quit"))
        quit->onValidatedSignal.add(this, &Question2::onQuit, 0.0f);
    // Only the lock button is attached to the orientation layout. It is hidden before that, so
    // loading shows nothing.
    KaButtonLayout* lock = guiButton(gui, "lockButton");
    if (!lock)
        return;
    lock->setVisible(false);
    // Clicks beside the answers go on to the game.
    lock->clickPassThrough = true;
    m_context.orientationLayout().addChildBefore(lock, &m_context.rotationAnim());
}

void Question2::unload()
{
    gui.unload();
}

void Question2::pushAnswer(const KaString& id, const KaString& text, const KaString& guiFile)
{
    if (answers.size() >= kMaxAnswers)
        return;
    Answer* answer = new Answer();
    answer->load(id, text, guiFile);
    answer->chosen.add(this, &Question2::onAnswerChosen, 0.0f);
    answer->setCalled(dialogsBook && dialogsBook->hasDialog(id));
    // The size is read before the pushBack, so it is the index of the new answer: the third one
    // goes to "answer2". takeDown counts the same way to find the place again.
    KaLayout* place = guiNode(gui, placeName(answers.size()));
    KaButtonLayout* button = answer->answerLayout();
    if (place && button)
        place->addChild(button);
    answers.pushBack(answer);
    showLockButton();
}

void Question2::takeDown(const KaArray<Answer*>& list)
{
    for (unsigned int i = 0; i < list.size(); ++i) {
        Answer* answer = list[i];
        KaLayout* place = gui.loaded ? guiNode(gui, placeName(i)) : nullptr;
        KaButtonLayout* button = answer->answerLayout();
        // The place may by now also hold the button of a follow-up answer, or this button may
        // never have been placed, so only a button that really hangs there is removed.
        if (place && button && button->parent() == static_cast<KaI3DObject2*>(place))
            place->removeChild(button);
        answer->chosen.remove(this, &Question2::onAnswerChosen, 0.0f);
        answer->unload();
        // Possibly inside its own click: it goes after the frame.
        answer->deleteLater();
    }
}

void Question2::hideAnswers()
{
    setLockVisible(false);
    // The list is emptied before the answers are taken down, so takeDown works on a copy and the
    // next pushAnswer starts again at "answer0".
    const KaArray<Answer*> offered = answers;
    answers.clear();
    takeDown(offered);
}

void Question2::setAnswerCalled(const KaString& id, bool value)
{
    for (unsigned int i = 0; i < answers.size(); ++i)
        if (answers[i]->id == id)
            answers[i]->setCalled(value);
}

void Question2::hideQuitButton(bool hide)
{
    guiSetVisible(gui, "quit", !hide);
}

bool Question2::isLockButtonVisible() const
{
    KaButtonLayout* lock = gui.buttonLayout("lockButton");
    return lock && lock->visible();
}

void Question2::showLockButton()
{
    setLockVisible(true);
}

void Question2::setLockVisible(bool visible)
{
    guiSetVisible(gui, "lockButton", visible);
    // The answers have a "quit" of their own.
    if (dialog)
        dialog->setAnswersShown(visible);
}

bool Question2::onAnswerChosen(Answer& answer)
{
    // Only the answers on offer at the click go: those the script offers
    // in its "OnAnswered" (a follow-up question) stay, from the first place.
    const KaArray<Answer*> offered = answers;
    answers.clear();
    const KaString id = answer.id;
    // The book learns of the choice before the listeners run, so answers they push are compared
    // with a book that already has it.
    if (dialogsBook)
        dialogsBook->addAnswer(id);
    answered.call(id);
    takeDown(offered);
    // If the listeners pushed two follow-ups, the list now holds 2 and the popup stays up; if they
    // pushed none, it is hidden.
    setLockVisible(answers.size() > 0);
    return false;
}

// Quitting picks nothing: the book is not told and answered is not called.
bool Question2::onQuit()
{
    if (dialog)
        dialog->hideDialog();
    hideAnswers();
    return false;
}
