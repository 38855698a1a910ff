/*
 * Runs the shared part of puzzles examined with tools: it keeps at most one tool in hand, moves
 * the magnifier views with the pointer, speaks hints and stores findings as text. bindWidgets
 * connects a visit and teardown undoes it, while derived puzzles add their share through
 * bindOwnWidgets, ownTeardown, toolClicked and afterMagnifierMove. toolSelected decides which
 * sprites and zoom windows show, and magnifierOffset links the pointer to the examined point. A
 * solved puzzle goes through closeWithLine, whose line named "victory" leads to
 * onVictoryLineFinished and the victory timer.
 */
#include "CluePuzzle.h"

#include <vector>

#include "PuzzleTimeHandler.h"
#include "base/GameFormat.h"
#include "base/GuiLookup.h"
#include "base/NumberList.h"
#include "foundation/KaLog.h"
#include "media/KaFormat.h"
#include "media/KaSoundManager.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaInputMgr.h"
#include "ui/KaInputPriority.h"
#include "ui/KaITextLayout.h"

namespace {

// Indexed by Tool, so the order must match the enum. Each name is both a button and the stem of
// its "On" and "Up" sprites.
const char* const kToolNames[CluePuzzle::kTools] = {"Loupe", "Scalpel", "Coton"};
const uint64_t kSecond = 1000000;

} // namespace

CluePuzzle::CluePuzzle(GameContext& context, PuzzleTimeHandler& timeHandler, const Settings& settings,
                                   const KaArray<MagnifierView>& views)
    : Puzzle(context, timeHandler, settings),
      magnifierOffset(0, 0),
      toolSelected{false, false, false},
      m_views(views)
{
}

CluePuzzle::~CluePuzzle()
{
}

void CluePuzzle::bindWidgets()
{
    bindOwnWidgets();
    // Cleared after bindOwnWidgets, so a tool taken there would not stay in hand. foundIds is left
    // alone and outlasts the visit.
    for (int i = 0; i < kTools; ++i)
        toolSelected[i] = false;
    // In the order of Tool, like kToolNames: the loop below pairs the two by index.
    bool (CluePuzzle::*const handlers[kTools])() = {
        &CluePuzzle::onLoupeClicked, &CluePuzzle::onScalpelClicked, &CluePuzzle::onCotonClicked};
    for (int i = 0; i < kTools; ++i)
        if (KaButtonLayout* button = guiButton(gui, kToolNames[i]))
            button->onValidatedSignal.add(this, handlers[i]);
    // The input manager outlives the visit, so this connection is kept in m_visit, which teardown
    // clears.
    m_visit.add(KaInputMgr::instance()->onMovePrioritySignal(), this, &CluePuzzle::onMouseMove,
                KaInputPriority::AfterWidgets);
    notify.reset(guiText(gui, "text"));
    m_visit.add(notify.onStopLineFinished, this, &CluePuzzle::onVictoryLineFinished);
    pushHint("help0", false, true, false, KaString());
}

void CluePuzzle::teardown()
{
    // The listeners go first, so nothing raised while the queue is cleared can reach
    // onVictoryLineFinished.
    m_visit.clear();
    notify.clear();
    // "text" goes with the GUI; a line still speaking ends unseen.
    notify.listener = nullptr;
    ownTeardown();
}

void CluePuzzle::selectTool(int tool)
{
    if (tool < 0 || tool >= kTools) {
        KaLog("[%s] selectTool - no tool %d\n", settings().name.c_str(), tool);
        return;
    }
    // Read before the flags are cleared, or a second click could not put the tool down. With the
    // scalpel in hand, selecting it again gives false and leaves no tool; selecting the magnifier
    // gives true and replaces the scalpel.
    const bool taken = !toolSelected[tool];
    for (int i = 0; i < kTools; ++i)
        toolSelected[i] = false;
    toolSelected[tool] = taken;
    // Both sprites of every tool are set, so the tool just replaced also returns to its "Up" look.
    for (int i = 0; i < kTools; ++i) {
        guiSetVisible(gui, KaString(kToolNames[i]) + "On", toolSelected[i]);
        guiSetVisible(gui, KaString(kToolNames[i]) + "Up", !toolSelected[i]);
    }
    for (unsigned int i = 0; i < m_views.size(); ++i)
        guiSetVisible(gui, m_views[i].zoom, toolSelected[Loupe]);
}

int CluePuzzle::selectedTool() const
{
    for (int i = 0; i < kTools; ++i)
        if (toolSelected[i])
            return i;
    return NoTool;
}

bool CluePuzzle::onLoupeClicked()
{
    selectTool(Loupe);
    // The hook runs after the switch, so a derived puzzle that asks selectedTool sees NoTool when
    // this click put the tool down.
    toolClicked(Loupe);
    return false;
}

bool CluePuzzle::onScalpelClicked()
{
    selectTool(Scalpel);
    toolClicked(Scalpel);
    return false;
}

bool CluePuzzle::onCotonClicked()
{
    selectTool(Coton);
    toolClicked(Coton);
    return false;
}

bool CluePuzzle::onMouseMove(unsigned int)
{
    if (!gui.loaded)
        return false;
    KaLayout* loupe = guiNode(gui, "loupeFront");
    const int lift = loupe ? int(loupe->size().y / 2.0f) : 0;
    // For a frame 120 high the lift is 60 and the offset (0, -60). Subtracting it from a pointer
    // at (400, 300) examines (400, 360). Without "loupeFront" the pointer itself is examined.
    magnifierOffset = KaVector2s32(0, -lift);
    const float offsetX = float(magnifierOffset.x);
    const float offsetY = float(magnifierOffset.y);

    // A layout of no size divides nothing: its step is left out, so no
    // infinity or NaN reaches a layout.
    for (unsigned int i = 0; i < m_views.size(); ++i) {
        KaLayout* buttons = guiNode(gui, m_views[i].buttons);
        KaLayout* fake = guiNode(gui, m_views[i].fake);
        if (!buttons || !fake)
            continue;
        const KaVector3f32 f = fake->size();
        // An offset of -60 over a height of 600 moves the vertical anchor from 0.5 to 0.4, while
        // the horizontal one stays at 0.5.
        if (f.x != 0.0f && f.y != 0.0f)
            buttons->setAnchor(KaVector3f32(0.5f - offsetX / f.x, 0.5f + offsetY / f.y, 0.0f));
    }

    const KaVector2s32 examined = KaInputMgr::instance()->position(0) - magnifierOffset;
    for (unsigned int i = 0; i < m_views.size(); ++i) {
        const MagnifierView& view = m_views[i];
        KaLayout* resize = guiNode(gui, view.resize);
        KaLayout* zoom = guiNode(gui, view.zoom);
        KaLayout* big = guiNode(gui, view.big);
        KaLayout* fake = guiNode(gui, view.fake);
        if (!resize || !zoom || !big || !fake)
            continue;
        const KaVector3f32 r = resize->size();
        if (r.x != 0.0f && r.y != 0.0f) {
            // Adding half the size turns a position counted from the centre into one counted from
            // the edge, then into a share. In an 800 by 600 layout, local (-200, 150) becomes
            // (200, 450) and so (0.25, 0.75).
            const KaVector3f32 local = resize->mouseToLocal(examined);
            const float lx = local.x + r.x / 2.0f;
            const float ly = local.y + r.y / 2.0f;
            zoom->setPosition(KaVector3f32(lx / r.x, ly / r.y, 0.0f));
        }
        // Each bound is applied alone and the position read back, so correcting one axis keeps the
        // other. A pointer outside the picture leaves the window at the border: 1.3 becomes 1. The
        // bounds also apply when resize has no size and the window was not moved.
        KaVector3f32 z = zoom->userPosition();
        if (z.x < 0.0f)
            zoom->setPosition(KaVector3f32(0.0f, z.y, z.z));
        z = zoom->userPosition();
        if (z.x > 1.0f)
            zoom->setPosition(KaVector3f32(1.0f, z.y, z.z));
        z = zoom->userPosition();
        if (z.y < 0.0f)
            zoom->setPosition(KaVector3f32(z.x, 0.0f, z.z));
        z = zoom->userPosition();
        if (z.y > 1.0f)
            zoom->setPosition(KaVector3f32(z.x, 1.0f, z.z));
        z = zoom->userPosition();

        const KaVector3f32 f = fake->size();
        const KaVector3f32 window = zoom->size();
        // The enlarged picture moves against the window. With z.x at 0.25, a fake 1600 wide and a
        // window 200 wide, x is 0.5 - 2 = -1.5; at z.x 0 it is 0.5.
        if (f.x == 0.0f)
            big->setPosition(KaVector3f32(-0.5f, -0.5f, 0.0f));
        else if (window.x != 0.0f && window.y != 0.0f)
            big->setPosition(KaVector3f32(0.5f - z.x * f.x / window.x, 0.5f - z.y * f.y / window.y, 0.0f));
    }
    // Called once per move, after the loop over the views, even if some were skipped for a missing
    // layout.
    afterMagnifierMove(examined.x, examined.y);
    return false;
}

bool CluePuzzle::onVictoryLineFinished(KaString name)
{
    // Other lines may end here too, so the name given by closeWithLine picks out the closing one.
    // The time is read before the final second starts.
    if (name != "victory" || !gui.loaded)
        return false;
    playedTime = m_timeHandler.getTotalTime(settings().name);
    victoryTimer.setAlarm(kSecond);
    return false;
}

bool CluePuzzle::storeTimeAndLeave()
{
    return onStoreAndLeave();
}

KaString CluePuzzle::hintText(const KaString& valueName)
{
    // Two lookups: the GUI value holds a text id, and that id finds the localised line. pushHint
    // uses the same id as the sound name.
    const KaString id = guiString(gui, valueName);
    return KaFillFormat(guiString(gui, "helpTextFormat"),
                      localisedText(m_context.locFile(), id, settings().name.c_str()));
}

void CluePuzzle::pushHint(const KaString& valueName, bool voiced, bool pending, bool stopAfter,
                                const KaString& name)
{
    const KaString sound = voiced ? guiString(gui, valueName) : KaString();
    notify.push(hintText(valueName), sound, pending, stopAfter, name);
}

void CluePuzzle::onClueFound()
{
    const KaString sound = guiString(gui, "soundFound");
    if (!sound.isEmpty())
        KaSoundManager::instance()->playSound(sound, 1.0f, "sfx");
    KaVector2s32 point = KaInputMgr::instance()->position(0);
    // The same point onMouseMove examines, using the offset left by the last pointer move.
    if (selectedTool() == Loupe)
        point = point - magnifierOffset;
    particles.addParticleList("sparks", "found", KaVector3f32(float(point.x), float(point.y), 0.0f), 50, 500);
}

void CluePuzzle::closeWithLine(const KaString& valueName)
{
    guiSetState(gui, "quit", KaButtonLayout::Disabled);
    const int tool = selectedTool();
    // selectTool toggles, so passing the tool in hand puts it down. NoTool is kept out because
    // selectTool would log it as an invalid index. toolClicked is not called on this path.
    if (tool != NoTool)
        selectTool(tool);
    const KaArray<KaString> buttons = pieceButtons();
    for (unsigned int i = 0; i < buttons.size(); ++i)
        guiSetState(gui, buttons[i], KaButtonLayout::Disabled);
    m_timeHandler.disableSkip();
    pushHint(valueName, true, false, true, "victory");
}

void CluePuzzle::addFoundId(const KaString& id)
{
    if (!isFound(id))
        foundIds.pushBack(id);
}

void CluePuzzle::moveFoundIdToEnd(const KaString& id)
{
    // The old entry goes first, so the id stays listed once. The id must not refer to an element
    // of foundIds, as it is read again after the removal.
    foundIds.remove(id);
    foundIds.pushBack(id);
}

bool CluePuzzle::isFound(const KaString& id) const
{
    return foundIds.find(id);
}

KaString CluePuzzle::foundIdsText() const
{
    // Ids "a" and "b" give "a:b:". An id must not contain a colon, or readFoundIds would split it
    // in two.
    KaString text;
    for (unsigned int i = 0; i < foundIds.size(); ++i) {
        text.append(foundIds[i]);
        text.append(":");
    }
    return text;
}

void CluePuzzle::readFoundIds(const KaString& text)
{
    // Adds to what is already listed and does not clear it first. A repeated id keeps its last
    // place: "a:b:a:" read into an empty list gives b, then a.
    const KaArray<KaString> parts = text.split(":");
    for (unsigned int i = 0; i < parts.size(); ++i) {
        if (parts[i].isEmpty())
            continue;
        // A puzzle has a handful of findings: a list far longer is no save
        // of ours, and each id costs a walk through the list.
        if (foundIds.size() >= kMaxFoundIds && !isFound(parts[i])) {
            KaLog("[%s] load - more than %u found ids: the rest left out\n", settings().name.c_str(), kMaxFoundIds);
            return;
        }
        moveFoundIdToEnd(parts[i]);
    }
}

KaString CluePuzzle::flagsText(const bool* flags, int count)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(flags[i] ? 1 : 0);
    return numberListText(values.data(), unsigned(values.size()), NumberListStyle::ColonEnded);
}

void CluePuzzle::readFlags(const KaString& text, bool* flags, int count, const char* who)
{
    const NumberList parts(text.c_str(), NumberListStyle::ColonEnded);
    // Flags are set here but not cleared, so the caller resets them first: "0:1:" read over a set
    // and an unset flag leaves both set. The bound on count keeps a longer text from writing past
    // the array, and an unreadable part does not stop the ones after it.
    for (unsigned int i = 0; i < parts.size() && int(i) < count; ++i) {
        int value = 0;
        if (parts.read(i, value) != WholeNumber::Read)
            KaLog("[%s] load - \"%s\" is no number: flag %u left as it is\n", who, parts.piece(i).c_str(), i);
        else if (value == 1)
            flags[i] = true;
    }
}
