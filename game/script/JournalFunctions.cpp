/*
 * Carries the scripts' calls about documents, diary pages and objectives to the parts of the game
 * that own them. Each binding checks and reads its Lua arguments, then runs a plain function,
 * which looks up its target through the running Application and forwards the values. Calls on the
 * open document go to the viewer, diary calls to the diary inside the inventory menu, and
 * objectives to GameWarp itself. AddDiaryPage is the one plain function with logic of its own,
 * joining a test, a notification and the addition. The two calls about important documents do
 * nothing.
 */
#include "JournalFunctions.h"

#include "app/Application.h"
#include "app/GameWarp.h"
#include "ScriptArguments.h"
#include "ScriptBindings.h"

namespace {

// Needs an existing Application, since the instance is dereferenced without a test.
GameWarp& game()
{
    return Application::instance()->gameWarp();
}

// The viewer belongs to the game directly, whereas the diary and the documents browser are reached
// through the inventory menu.
DocumentsViewer& viewer()
{
    return game().documentsViewer;
}

Diary& diary()
{
    return game().inventoryMenu.diary;
}

} // namespace

// ------------------------------------------------------------ documents

void ShowDocument(const KaString& name, bool withInventoryAccess)
{
    // The arguments change places here: GameWarp takes the access flag first and the name second.
    game().showDocument(withInventoryAccess, name);
}

void HideDocument()
{
    viewer().hideDocument();
}

void SetDocumentLayoutPosition(const KaString& name, float x, float y)
{
    // Acts on the document that is open at this moment. A script therefore calls ShowDocument
    // first; a change sent earlier is lost, not kept for the next opening. The same holds for the
    // other layout and sprite calls below.
    viewer().setLayoutPosition(name, x, y);
}

void SetDocumentLayoutVisible(const KaString& name, bool visible)
{
    viewer().setLayoutVisible(name, visible);
}

void SetDocumentLayoutEnable(const KaString& name, bool enabled)
{
    viewer().setLayoutEnable(name, enabled);
}

void SetDocumentSpriteImage(const KaString& name, const KaPath& image)
{
    viewer().setSpriteImage(name, image);
}

void SetDocumentSpritePlay(const KaString& name, bool play)
{
    viewer().setSpritePlay(name, play);
}

void SetDocumentSpriteFade(const KaString& name, uint8_t from, uint8_t to, float duration)
{
    // Both alphas are already bytes here, 0 for fully transparent and 255 for fully opaque.
    viewer().fadeSprite(name, from, to, duration);
}

void AddDocument(const KaString& name)
{
    // Goes to the browser and not to the viewer, so adding a document does not show it.
    game().inventoryMenu.documentsBrowser.addDocument(name);
}

// The parameter has no name because nothing reads it, but it must stay: stringBinding takes a
// function with this signature.
void SetImportantDocument(const KaString&)
{
}

void ClearImportantDocuments()
{
}

// ---------------------------------------------------------------- diary

void AddDiaryPage(const KaString& name)
{
    // Stops a repeated call from announcing the page again. The match is by containment, not
    // equality: with "cave12" in the diary, "cave1" counts as present and is neither announced nor
    // added.
    if (diary().hasPage(name))
        return;
    // Has to follow the hasPage test, so that only a page about to be added is announced. The
    // empty text selects the diary's own wording.
    NotifyDiary(KaString());
    diary().addPage(name);
}

void AddDiaryPageWithoutNotification(const KaString& name)
{
    // No hasPage test here: a repeated name goes on to the diary, which decides what to do with
    // it.
    diary().addPage(name);
}

void ShowDiaryPage(const KaString& name)
{
    diary().showPage(name);
}

void SetDiaryPage(const KaString& name)
{
    diary().setCurrentPage(name);
}

void SetDiaryPageLayoutVisible(const KaString& page, const KaString& layout, bool visible)
{
    diary().setPageLayoutVisible(page, layout, visible);
}

// Serves scripts with a text of their own as well as AddDiaryPage, which passes an empty one.
void NotifyDiary(const KaString& text)
{
    game().notify.pushDiaryText(text);
}

// ----------------------------------------------------------- objectives

void AddObjective(const KaString& id, const KaString& parent)
{
    // Passed on without a test for an existing objective, unlike AddDiaryPage, so a repeated call
    // is not stopped here.
    game().addObjective(id, parent);
}

void AddObjectiveWithoutNotification(const KaString& id, const KaString& parent)
{
    game().addObjectiveWithoutNotification(id, parent);
}

void CompleteObjective(const KaString& id, const KaString& parent)
{
    game().completeObjective(id, parent);
}

// ------------------------------------------------------------- bindings

int ShowDocumentBinding(lua_State* state)
{
    ScriptArguments a(state, "ShowDocument");
    if (!a.check({kString, kOptionalBoolean}))
        return a.raiseError();
    const KaString name = a.toString(1);
    // A script that leaves the flag out gets the viewer without inventory access.
    const bool withInventoryAccess = a.toBoolean(2, false);
    return a.call([&] { ShowDocument(name, withInventoryAccess); });
}

int HideDocumentBinding(lua_State* state)
{
    return noArgumentBinding(state, "HideDocument", HideDocument);
}

int SetDocumentLayoutPositionBinding(lua_State* state)
{
    ScriptArguments a(state, "SetDocumentLayoutPosition");
    if (!a.check({kString, kNumber, kNumber}))
        return a.raiseError();
    const KaString name = a.toString(1);
    const float x = a.toFloat(2);
    const float y = a.toFloat(3);
    return a.call([&] { SetDocumentLayoutPosition(name, x, y); });
}

int SetDocumentLayoutVisibleBinding(lua_State* state)
{
    return stringBooleanBinding(state, "SetDocumentLayoutVisible", SetDocumentLayoutVisible);
}

int SetDocumentLayoutEnableBinding(lua_State* state)
{
    return stringBooleanBinding(state, "SetDocumentLayoutEnable", SetDocumentLayoutEnable);
}

int SetDocumentSpriteImageBinding(lua_State* state)
{
    ScriptArguments a(state, "SetDocumentSpriteImage");
    if (!a.check({kString, kString}))
        return a.raiseError();
    const KaString name = a.toString(1);
    // The script passes an ordinary string; it is read as a KaPath because the sprite takes its
    // image by path.
    const KaPath image = a.toPath(2);
    return a.call([&] { SetDocumentSpriteImage(name, image); });
}

int SetDocumentSpritePlayBinding(lua_State* state)
{
    return stringBooleanBinding(state, "SetDocumentSpritePlay", SetDocumentSpritePlay);
}

int SetDocumentSpriteFadeBinding(lua_State* state)
{
    ScriptArguments a(state, "SetDocumentSpriteFade");
    if (!a.check({kString, kNumber, kNumber, kNumber}))
        return a.raiseError();
    const KaString name = a.toString(1);
    // Only the low eight bits survive: 255 stays 255, but 256 becomes 0 and 300 becomes 44.
    // Scripts have to stay within 0 to 255 to get the alpha they wrote.
    const uint8_t from = a.toByte(2);
    const uint8_t to = a.toByte(3);
    const float duration = a.toFloat(4);
    return a.call([&] { SetDocumentSpriteFade(name, from, to, duration); });
}

int AddDocumentBinding(lua_State* state)
{
    return stringBinding(state, "AddDocument", AddDocument);
}

int SetImportantDocumentBinding(lua_State* state)
{
    // Goes through the usual string binding although the function is empty, so the call still has
    // to be well formed.
    return stringBinding(state, "SetImportantDocument", SetImportantDocument);
}

int ClearImportantDocumentsBinding(lua_State* state)
{
    return noArgumentBinding(state, "ClearImportantDocuments", ClearImportantDocuments);
}

int AddDiaryPageBinding(lua_State* state)
{
    return stringBinding(state, "AddDiaryPage", AddDiaryPage);
}

int AddDiaryPageWithoutNotificationBinding(lua_State* state)
{
    return stringBinding(state, "AddDiaryPageWithoutNotification", AddDiaryPageWithoutNotification);
}

int ShowDiaryPageBinding(lua_State* state)
{
    return stringBinding(state, "ShowDiaryPage", ShowDiaryPage);
}

int SetDiaryPageBinding(lua_State* state)
{
    return stringBinding(state, "SetDiaryPage", SetDiaryPage);
}

int SetDiaryPageLayoutVisibleBinding(lua_State* state)
{
    ScriptArguments a(state, "SetDiaryPageLayoutVisible");
    // All three arguments are required; the visible flag has no default, unlike the flag of
    // ShowDocument.
    if (!a.check({kString, kString, kBoolean}))
        return a.raiseError();
    const KaString page = a.toString(1);
    const KaString layout = a.toString(2);
    const bool visible = a.toBoolean(3);
    return a.call([&] { SetDiaryPageLayoutVisible(page, layout, visible); });
}

int NotifyDiaryBinding(lua_State* state)
{
    return stringBinding(state, "NotifyDiary", NotifyDiary);
}

int AddObjectiveBinding(lua_State* state)
{
    // The parent is the optional string, here and in the two objective bindings below.
    return stringOptionalStringBinding(state, "AddObjective", AddObjective);
}

int AddObjectiveWithoutNotificationBinding(lua_State* state)
{
    return stringOptionalStringBinding(state, "AddObjectiveWithoutNotification", AddObjectiveWithoutNotification);
}

int CompleteObjectiveBinding(lua_State* state)
{
    return stringOptionalStringBinding(state, "CompleteObjective", CompleteObjective);
}
