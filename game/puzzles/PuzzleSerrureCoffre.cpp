/*
 * Runs a three-dial combination lock. A press on a dial starts a drag, pointer moves slide that
 * dial's strip, and the release turns its symbol by at most one step, redraws the dials and tests
 * the combination. The states array is the model: the sprites are loaded from it, so a change
 * shows only after updateDials. selectedDial and pressPosition tie press, moves and release
 * together, which is why bindWidgets clears them before a new visit. The drag tracker is connected
 * there and disconnected in teardown. The states themselves outlive a visit and are what a save
 * stores.
 */
#include "PuzzleSerrureCoffre.h"

#include <algorithm>
#include <tinyxml.h>

#include "base/GuiLookup.h"
#include "base/NumberList.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"
#include "puzzlekit/PuzzleEntry.h"
#include "puzzlekit/PuzzleSeries.h"

namespace {

Puzzle::Settings safeSettings()
{
    Puzzle::Settings settings;
    settings.name = "PuzzleSerrureCoffre";
    settings.layoutName = "puzzleSerrureCoffre";
    settings.rootIsButton = true;
    // The panorama stays drawn behind the lock; only its markers go.
    settings.hidesMarkers = true;
    settings.clearsInGame = false;
    // bindWidgets looks up an animation under this same name and gives it the latch to move, so
    // the two names must stay equal.
    settings.victoryAnimation = "lockDown";
    settings.victoryDelay = 2;
    // A lock opened on the combination waits for the player's next click.
    settings.testsVictoryOnEnter = false;
    return settings;
}

// States count from 0 while picture files count from 1: the winning 2-0-4 shows pictures 3, 1 and
// 5.
const int kCombination[PuzzleSerrureCoffre::kDials] = {2, 0, 4};
const int kResetState = 4;

KaString dialPart(int dial, const char* part)
{
    KaString name;
    name.format("bouton%d%s", dial, part);
    return name;
}

} // namespace

PuzzleSerrureCoffre::PuzzleSerrureCoffre(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, safeSettings()),
      dragging(false),
      pressPosition(0, 0),
      states{kResetState, kResetState, kResetState},
      selectedDial(-1),
      m_drag(this, &PuzzleSerrureCoffre::onMouseMove, &PuzzleSerrureCoffre::onMouseUp)
{
}

PuzzleSerrureCoffre::~PuzzleSerrureCoffre()
{
}

KaString PuzzleSerrureCoffre::symbolPicture(const KaString& base, int symbol)
{
    KaString path;
    path.format("%s%d.png", base.c_str(), symbol + 1);
    return KaPath(path);
}

KaString PuzzleSerrureCoffre::statesText() const
{
    return numberListText(states, NumberListStyle::Dashes);
}

void PuzzleSerrureCoffre::bindWidgets()
{
    for (int i = 0; i < kDials; ++i)
        if (KaButtonLayout* dial = guiButton(gui, numberedName("bouton", i)))
            dial->onDownSignal.add(this, &PuzzleSerrureCoffre::onDialPressed, i);
    m_drag.connect();
    // The latch slides by the script's values; the victory plays it.
    KaLuaGUI::PositionAnimation* slide = guiPositionAnimation(gui, "lockDown");
    KaSpriteLayout* latch = guiSprite(gui, "loquet");
    if (slide && latch) {
        slide->target = latch;
        slide->setter = &KaI3DObject2::setPosition;
    }
    // Only the drag is reset here. Clearing states as well would lose the symbols kept from the
    // last visit or the loaded save.
    pressPosition = KaVector2s32(0, 0);
    dragging = false;
    selectedDial = -1;
}

void PuzzleSerrureCoffre::drawPieces()
{
    updateDials();
}

void PuzzleSerrureCoffre::updateDials()
{
    if (!gui.loaded)
        return;
    // Centring the strip and reloading its pictures belong together: the rolled strip jumps back
    // to its middle while the new symbol takes the middle sprite.
    for (int i = 0; i < kDials; ++i) {
        if (KaILayout* strip = guiLayout(gui, dialPart(i, "Layout")))
            strip->setPosition(KaVector3f32(0.5f, 0.5f, 0.0f));
        const KaString base = guiString(gui, numberedName("file", i));
        const int s = states[i];
        // Adding 5 modulo 6 steps one symbol back without a negative remainder. State 0 shows 5
        // above and 1 below; state 5 shows 4 above and 0 below.
        const struct
        {
            const char* part;
            int symbol;
        } sprites[] = {{"SpriteMiddle", s}, {"SpriteUp", (s + 5) % kSymbols}, {"SpriteDown", (s + 1) % kSymbols}};
        for (const auto& sprite : sprites)
            if (KaSpriteLayout* picture = guiSprite(gui, dialPart(i, sprite.part)))
                picture->load(symbolPicture(base, sprite.symbol));
    }
}

bool PuzzleSerrureCoffre::onDialPressed(int dial)
{
    // A second press while a dial is held is ignored, so the held dial and its press point stay a
    // matching pair until the release.
    if (dragging)
        return false;
    dragging = true;
    m_drag.start();
    pressPosition = m_drag.lastPosition();
    selectedDial = dial;
    return false;
}

bool PuzzleSerrureCoffre::onMouseMove(unsigned int)
{
    if (!dragging || selectedDial == -1 || !gui.loaded)
        return false;
    KaButtonLayout* dial = guiButton(gui, numberedName("bouton", selectedDial));
    KaILayout* strip = guiLayout(gui, dialPart(selectedDial, "Layout"));
    if (!dial || !strip)
        return false;
    const float h = dial->size().y;
    // A dial without height has no share to roll by.
    if (h <= 0.0f)
        return false;
    // Both points are taken in the dial's own space as shares of its height, so the strip moves
    // with the pointer whatever the dial's size. With a height of 100, a press at 20 and a pointer
    // now at 45 give 0.45 + 0.5 - 0.2 = 0.75, a quarter dial from the centre.
    const float p0 = dial->mouseToLocal(pressPosition).y / h;
    const float p1 = dial->mouseToLocal(m_drag.step()).y / h;
    float y = p1 + 0.5f - p0;
    // The centre is 0.5, so these limits let the strip travel one whole dial height either way,
    // far enough to bring a neighbouring symbol into the middle.
    if (y < -0.5f)
        y = -0.5f;
    else if (y > 1.5f)
        y = 1.5f;
    strip->setPosition(KaVector3f32(0.5f, y, 0.0f));
    return false;
}

bool PuzzleSerrureCoffre::onMouseUp(unsigned int)
{
    dragging = false;
    if (selectedDial == -1)
        return false;
    const int k = selectedDial;
    // The dial is let go before the GUI is checked, so an early return leaves no dial held.
    selectedDial = -1;
    if (!gui.loaded)
        return false;
    if (KaButtonLayout* dial = guiButton(gui, numberedName("bouton", k))) {
        const float half = dial->size().y * 0.5f;
        // The turn depends on the whole way from press to release, not on the strip's clamped
        // place. On a dial 100 high, 50 or more turns it one on, -50 or less one back, and 49
        // leaves it; a longer drag still counts as a single step.
        const int dy = m_drag.step().y - pressPosition.y;
        if (float(dy) >= half)
            states[k] = (states[k] + 1) % kSymbols;
        else if (float(-dy) >= half)
            states[k] = (states[k] + kSymbols - 1) % kSymbols;
    }
    // Needed even when no symbol changed: it brings a partly rolled strip back to its centre.
    updateDials();
    checkVictory();
    return false;
}

bool PuzzleSerrureCoffre::isSolved() const
{
    // Every dial must match in its own place; the same symbols in another order do not open the
    // lock.
    return std::equal(states, states + kDials, kCombination);
}

bool PuzzleSerrureCoffre::checkVictory()
{
    if (!gui.loaded || !isSolved())
        return false;
    testVictory();
    return true;
}

bool PuzzleSerrureCoffre::onLockDownFinished()
{
    return onVictoryAnimationFinished();
}

KaArray<KaString> PuzzleSerrureCoffre::pieceButtons() const
{
    return numberedNames("bouton", kDials);
}

void PuzzleSerrureCoffre::teardown()
{
    m_drag.disconnect();
}

void PuzzleSerrureCoffre::resetState()
{
    for (int i = 0; i < kDials; ++i)
        states[i] = kResetState;
}

void PuzzleSerrureCoffre::saveState(TiXmlElement& element)
{
    element.SetAttribute("states", statesText().c_str());
}

void PuzzleSerrureCoffre::loadState(const TiXmlElement& element)
{
    const char* text = element.Attribute("states");
    if (!text)
        return;
    // The save is the user's file: a dial whose number does not scan, or
    // names no symbol, keeps the symbol it shows.
    int read[kDials] = {0, 0, 0};
    const int scanned = int(NumberList(text, NumberListStyle::Dashes).scan(read));
    // Each dial is judged alone. From "1-9-3" dials 0 and 2 take 1 and 3 while dial 1 keeps its
    // symbol; a text with two numbers leaves dial 2 as it was.
    for (int i = 0; i < kDials; ++i) {
        if (i >= scanned)
            KaLog("[PuzzleSerrureCoffre] load - states \"%s\": dial %d does not scan, kept at %d\n", text, i,
                  states[i]);
        else if (read[i] < 0 || read[i] >= kSymbols)
            KaLog("[PuzzleSerrureCoffre] load - states \"%s\": dial %d state %d is out of 0 to 5, kept at %d\n",
                  text, i, read[i], states[i]);
        else
            states[i] = read[i];
    }
}

const PuzzleEntry PuzzleSerrureCoffre::entry = PuzzleEntryOf<PuzzleSerrureCoffre>::kit()
                                               .in("puzzleLayout")
                                               .holding(PuzzleEntry::HoldsScreen)
                                               .keptWhenTried("PuzzleSerrureCoffre")
                                               .startedBy(114, "PuzzleSerrureCoffreStart", PuzzleEntry::Plain);
