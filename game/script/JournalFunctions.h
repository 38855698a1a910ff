#pragma once
// The journal functions of the warp scripts: the document shown full screen
// and what happens on it, the documents page, the diary and the objectives
// book, and their bindings. A name that matches no layout, sprite, page or
// objective is left alone. Each free function reaches the game only through
// Application::instance.
#include <cstdint>

#include <lua.hpp>

#include "foundation/KaPath.h"
#include "foundation/KaString.h"

// Opens the document under "documentViewerWithInventoryAccess" or
// "documentViewerWithoutInventoryAccess"; the script hears
// "OnDocumentOpened".
void ShowDocument(const KaString& name, bool withInventoryAccess);
void HideDocument();
// On the open document's GUI; nothing without one or the name.
void SetDocumentLayoutPosition(const KaString& name, float x, float y);
void SetDocumentLayoutVisible(const KaString& name, bool visible);
void SetDocumentLayoutEnable(const KaString& name, bool enabled);
void SetDocumentSpriteImage(const KaString& name, const KaPath& image);
void SetDocumentSpritePlay(const KaString& name, bool play);
// Alphas from the low eight bits of the script's numbers; the sprite shown.
void SetDocumentSpriteFade(const KaString& name, uint8_t from, uint8_t to, float duration);
// Into the first free slot of the documents page; dropped when none.
void AddDocument(const KaString& name);
// Kept for the scripts that call them: they change nothing.
void SetImportantDocument(const KaString& name);
void ClearImportantDocuments();

// Announced and added only when no page name contains the name yet.
void AddDiaryPage(const KaString& name);
void AddDiaryPageWithoutNotification(const KaString& name);
// The diary on its own, on the first page whose name contains the text.
void ShowDiaryPage(const KaString& name);
void SetDiaryPage(const KaString& name);
void SetDiaryPageLayoutVisible(const KaString& page, const KaString& layout, bool visible);
// A diary notification; the notifications tell an empty text by the
// diary's own.
void NotifyDiary(const KaString& text);

// Announced even when the objective was there already.
void AddObjective(const KaString& id, const KaString& parent);
void AddObjectiveWithoutNotification(const KaString& id, const KaString& parent);
void CompleteObjective(const KaString& id, const KaString& parent);

int ShowDocumentBinding(lua_State* state);
int HideDocumentBinding(lua_State* state);
int SetDocumentLayoutPositionBinding(lua_State* state);
int SetDocumentLayoutVisibleBinding(lua_State* state);
int SetDocumentLayoutEnableBinding(lua_State* state);
int SetDocumentSpriteImageBinding(lua_State* state);
int SetDocumentSpritePlayBinding(lua_State* state);
int SetDocumentSpriteFadeBinding(lua_State* state);
int AddDocumentBinding(lua_State* state);
int SetImportantDocumentBinding(lua_State* state);
int ClearImportantDocumentsBinding(lua_State* state);
int AddDiaryPageBinding(lua_State* state);
int AddDiaryPageWithoutNotificationBinding(lua_State* state);
int ShowDiaryPageBinding(lua_State* state);
int SetDiaryPageBinding(lua_State* state);
int SetDiaryPageLayoutVisibleBinding(lua_State* state);
int NotifyDiaryBinding(lua_State* state);
int AddObjectiveBinding(lua_State* state);
int AddObjectiveWithoutNotificationBinding(lua_State* state);
int CompleteObjectiveBinding(lua_State* state);
