#pragma once
// The dialog functions of the warp scripts: voiced lines queued on the
// dialog presenter, the dialog view opened and closed, and the answers of
// the answer popup, with their bindings. Each free function reaches the
// game only through Application::instance.
#include <lua.hpp>

#include "foundation/KaString.h"

// The answer GUI of a PushAnswer that names none.
extern const char kDefaultAnswerGui[];
// The talking and idle frames of a line that names none.
extern const char kDefaultDialogFrames[];

// A line whose id the localisation table lacks is dropped without a word.
void DrawText(const KaString& id, const KaString& voice, int character, const KaString& media,
              const KaString& background, const KaString& frames);
// The same, its text shown whatever the subtitles option says.
void ForceDrawText(const KaString& id, const KaString& voice, int character, const KaString& media,
                   const KaString& background, const KaString& frames);
void SetQCMText(const KaString& id);
void InitDialog(const KaString& background, const KaString& media);
void HideDialog();

// The answer's text is the localised text of the id (empty without one);
// nothing while four answers are on offer.
void PushAnswer(const KaString& id, const KaString& gui);
void SetAnswerCalled(const KaString& id, bool called);
void HideAnswers();
void HideQuitDialog(bool hide);

int DrawTextBinding(lua_State* state);
int ForceDrawTextBinding(lua_State* state);
int SetQCMTextBinding(lua_State* state);
int InitDialogBinding(lua_State* state);
int HideDialogBinding(lua_State* state);
// The earlier form: one value of the type "const KaString".
int PushAnswerBinding(lua_State* state);
// The later form, which the scripts reach: an id and an optional GUI file;
// any other call goes to the earlier form and fails with its error.
int PushAnswerBinding2(lua_State* state);
int SetAnswerCalledBinding(lua_State* state);
int HideAnswersBinding(lua_State* state);
int HideQuitDialogBinding(lua_State* state);
