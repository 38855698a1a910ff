/*
 * Carries Lua calls about dialogs and answers to the running game. A binding that takes arguments
 * checks them, converts them with defaults for the omitted ones, and runs the matching free
 * function through ScriptArguments::call. The free functions keep no state: lines go to the
 * application's launchDialog, the view to the game's dialog, the answers to its question. The two
 * PushAnswer bindings form a chain, the second handing the first whatever its own check refuses.
 */
#include "DialogFunctions.h"

#include "app/Application.h"
#include "app/GameWarp.h"
#include "ScriptArguments.h"
#include "ScriptBindings.h"

const char kDefaultAnswerGui[] = "GUI/answer.lua";
const char kDefaultDialogFrames[] = "31-60:0-30";

namespace {

GameWarp& game()
{
    // Fetched anew on each use, so nothing here keeps a reference to the game between calls.
    return Application::instance()->gameWarp();
}

// DrawText and ForceDrawText differ only in the force flag.
int drawTextBinding(lua_State* state, const char* function, bool force)
{
    ScriptArguments a(state, function);
    // Only the id and the voice are required: DrawText("a", "b") runs with character 0 and frames
    // "31-60:0-30". The check stands before the reads, so a refused call builds no strings.
    if (!a.check({kString, kString, kOptionalNumber, kOptionalString, kOptionalString, kOptionalString}))
        return a.raiseError();
    const KaString id = a.toString(1);
    const KaString voice = a.toString(2);
    const int character = a.toInt(3, 0);
    const KaString media = a.toString(4);
    const KaString background = a.toString(5);
    const KaString frames = a.toString(6, kDefaultDialogFrames);
    return a.call([&] {
        if (force)
            ForceDrawText(id, voice, character, media, background, frames);
        else
            DrawText(id, voice, character, media, background, frames);
    });
}

} // namespace

void DrawText(const KaString& id, const KaString& voice, int character, const KaString& media,
              const KaString& background, const KaString& frames)
{
    Application::instance()->launchDialog(id, voice, character, media, background, frames, false);
}

void ForceDrawText(const KaString& id, const KaString& voice, int character, const KaString& media,
                   const KaString& background, const KaString& frames)
{
    Application::instance()->launchDialog(id, voice, character, media, background, frames, true);
}

void SetQCMText(const KaString& id)
{
    game().dialog.setQCMText(id);
}

void InitDialog(const KaString& background, const KaString& media)
{
    game().dialog.showDialog(background, media);
}

void HideDialog()
{
    game().dialog.hideDialog();
}

void PushAnswer(const KaString& id, const KaString& gui)
{
    // Null for an id the table lacks; the answer is then still pushed under its id, with an empty
    // text.
    const KaString* text = Application::instance()->locFile().text(id);
    game().question.pushAnswer(id, text ? *text : KaString(), gui);
}

void SetAnswerCalled(const KaString& id, bool called)
{
    game().question.setAnswerCalled(id, called);
}

void HideAnswers()
{
    game().question.hideAnswers();
}

void HideQuitDialog(bool hide)
{
    game().question.hideQuitButton(hide);
}

// ------------------------------------------------------------- bindings

int DrawTextBinding(lua_State* state)
{
    return drawTextBinding(state, "DrawText", false);
}

int ForceDrawTextBinding(lua_State* state)
{
    return drawTextBinding(state, "ForceDrawText", true);
}

int SetQCMTextBinding(lua_State* state)
{
    return stringBinding(state, "SetQCMText", SetQCMText);
}

int InitDialogBinding(lua_State* state)
{
    return stringOptionalStringBinding(state, "InitDialog", InitDialog);
}

int HideDialogBinding(lua_State* state)
{
    return noArgumentBinding(state, "HideDialog", HideDialog);
}

int PushAnswerBinding(lua_State* state)
{
    ScriptArguments a(state, "PushAnswer");
    // Takes one value of the engine's string type and refuses a second, so this form can only use
    // the default GUI.
    if (!a.isConstKaString(1) || !a.isNoObject(2))
        return a.raiseError();
    const KaString id = a.toConstKaString(1);
    return a.call([&] { PushAnswer(id, kDefaultAnswerGui); });
}

int PushAnswerBinding2(lua_State* state)
{
    ScriptArguments a(state, "PushAnswer");
    // Arguments that do not fit are tried on the earlier form with the same Lua state; that form
    // either runs the call or raises the error.
    if (!a.check({kString, kOptionalString}))
        return PushAnswerBinding(state);
    const KaString id = a.toString(1);
    const KaString gui = a.toString(2, kDefaultAnswerGui);
    return a.call([&] { PushAnswer(id, gui); });
}

int SetAnswerCalledBinding(lua_State* state)
{
    ScriptArguments a(state, "SetAnswerCalled");
    if (!a.check({kString, kOptionalBoolean}))
        return a.raiseError();
    const KaString id = a.toString(1);
    // Left out, the flag is true: SetAnswerCalled("a") marks the answer, and only an explicit
    // false takes the mark back.
    const bool called = a.toBoolean(2, true);
    return a.call([&] { SetAnswerCalled(id, called); });
}

int HideAnswersBinding(lua_State* state)
{
    return noArgumentBinding(state, "HideAnswers", HideAnswers);
}

int HideQuitDialogBinding(lua_State* state)
{
    ScriptArguments a(state, "HideQuitDialog");
    if (!a.check({kOptionalBoolean}))
        return a.raiseError();
    // HideQuitDialog() hides the button; HideQuitDialog(false) is the call that undoes it.
    const bool hide = a.toBoolean(1, true);
    return a.call([&] { HideQuitDialog(hide); });
}
