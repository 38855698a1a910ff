/*
 * Runs a floor of pressable slabs, where six presses make an attempt and their order picks the
 * side handed to the warp script. On opening, one PuzzleDallesTile is made for each slab button; a
 * click goes from the tile to pressSlab, which records the id and lets checkSequence judge the
 * sixth. A script call can close the floor in the middle of a click, so gui.loaded is tested again
 * at the entry points and close puts off deleting the tiles. gridOpened outlives a visit, while
 * helpGiven starts afresh with each opening.
 */
#include "PuzzleDalles.h"

#include "base/GuiLookup.h"
#include "core/KaVariant.h"
#include "foundation/KaLog.h"
#include "media/KaSoundManager.h"
#include "puzzlekit/PuzzleScreen.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

const char* const kName = "PuzzleDalles";
const char* const kSlab = "dalle";
const unsigned int kAttempt = 6;

// Builds a widget name from a slab's id: "4" with the face "Up" gives "dalle4Up", and without a
// face the button's own name, "dalle4".
KaString slabName(const KaString& id, const char* face = "")
{
    return KaString(kSlab) + id + face;
}

} // namespace

PuzzleDallesTile::PuzzleDallesTile(PuzzleDalles& floor, const KaString& slabId) : id(slabId), m_floor(floor)
{
}

bool PuzzleDallesTile::onClick()
{
    m_floor.pressSlab(id);
    return false;
}

PuzzleDalles::PuzzleDalles(GameContext& context)
    : helpGiven(false), gridOpened(false), m_context(context), m_clearedInGame(false)
{
}

PuzzleDalles::~PuzzleDalles()
{
    // Outside any click: the entries go now.
    for (unsigned int i = 0; i < slabs.size(); ++i)
        delete slabs[i];
    slabs.clear();
}

void PuzzleDalles::enter()
{
    if (gui.loaded) {
        KaLog("[PuzzleDalles] enter - the floor is open already\n");
        return;
    }
    KaLayout* root = openPuzzleScreen(*this, gui, kName, kName, true);
    if (!root)
        return;
    darkenBeyondBox(m_letterbox, *root);
    // Remembered before it is cleared, so that close gives the flag back only if it was set on
    // arrival.
    m_clearedInGame = m_context.inGame();
    m_context.setInGame(false);
    m_context.setCursor(kPuzzleCursor);
    if (KaButtonLayout* quit = guiButton(gui, "quit"))
        m_visit.add(quit->onValidatedSignal, this, &PuzzleDalles::onExit);

    slabs.clear();
    const KaArray<KaString> names = gui.buttonNames();
    for (unsigned int i = 0; i < names.size(); ++i) {
        KaString id = names[i];
        // What is left once "dalle" is taken out is the id: "dalle4" gives "4". A button without
        // that word is no slab.
        if (!id.replace(kSlab, "", 1))
            continue;
        KaLog("[PuzzleDalles] enter - loading dalle %s\n", id.c_str());
        PuzzleDallesTile* slab = new PuzzleDallesTile(*this, id);
        m_visit.add(gui.buttonLayout(names[i])->onValidatedSignal, slab, &PuzzleDallesTile::onClick);
        slabs.pushBack(slab);
    }
    resetSlabs();
    pressedSlabs.clear();
    helpGiven = false;
    // The flag is dropped as it is used, so an opened grid is heard closing once.
    if (gridOpened) {
        gridOpened = false;
        playValue("soundGridClose");
    }
}

void PuzzleDalles::pressSlab(KaString id)
{
    if (!gui.loaded)
        return;
    pressedSlabs.pushBack(id);
    // A disabled slab emits no click: pressed once per attempt.
    if (KaButtonLayout* button = gui.buttonLayout(slabName(id)))
        button->setState(KaButtonLayout::Disabled);
    if (KaSpriteLayout* up = gui.spriteLayout(slabName(id, "Up")))
        up->setVisible(false);
    if (KaSpriteLayout* down = gui.spriteLayout(slabName(id, "Down")))
        down->setVisible(true);
    // Comes last because the sixth press raises every slab again: disabling this one afterwards
    // would leave it locked in the next attempt.
    checkSequence();
}

bool PuzzleDalles::checkSequence()
{
    if (pressedSlabs.size() != kAttempt)
        return false;
    KaString sequence;
    // Order counts: slabs 1 to 6 pressed in turn give "1-2-3-4-5-6", to be compared whole with the
    // GUI values.
    for (unsigned int i = 0; i < pressedSlabs.size(); ++i) {
        if (i > 0)
            sequence.append('-');
        sequence.append(pressedSlabs[i]);
    }

    // Stays "center" when no value matches, so a wrong attempt is told to the script too.
    const char* side = "center";
    if (sequence == gui.value("leftVictoryHelp").toString()) {
        side = "left";
        if (!helpGiven) {
            helpGiven = true;
            for (const char* help : {"help0", "help1"}) {
                const KaString line = gui.value(help).toString();
                sayPuzzleLine(m_context, line);
            }
        }
    } else if (sequence == gui.value("leftVictory0").toString() ||
               sequence == gui.value("leftVictory1").toString()) {
        side = "left";
    } else if (sequence == gui.value("rightVictory").toString()) {
        side = "right";
    }
    // The values are read before the script runs: it may close the floor.
    const KaString openSound = gui.value("soundGridOpen").toString();
    callWarpScript(m_context, "PuzzleDallesOpen", KaVariant(KaString(side)));
    if (!openSound.isEmpty())
        KaSoundManager::instance()->playSound(openSound, 1.0f, "sfx");
    resetSlabs();
    return true;
}

void PuzzleDalles::resetSlabs()
{
    // Emptied before the test below, so the attempt is forgotten even when there are no widgets
    // left to redraw.
    pressedSlabs.clear();
    if (!gui.loaded)
        return;
    for (unsigned int i = 0; i < slabs.size(); ++i) {
        const KaString& id = slabs[i]->id;
        if (KaButtonLayout* button = gui.buttonLayout(slabName(id)))
            button->setState(KaButtonLayout::Up);
        if (KaSpriteLayout* up = gui.spriteLayout(slabName(id, "Up")))
            up->setVisible(true);
        if (KaSpriteLayout* down = gui.spriteLayout(slabName(id, "Down")))
            down->setVisible(false);
    }
}

bool PuzzleDalles::onExit()
{
    if (!gui.loaded)
        return false;
    callWarpScript(m_context, "PuzzleDallesExit");
    // If the script has closed the floor already, this finds the GUI unloaded and does nothing.
    close();
    return false;
}

void PuzzleDalles::stop()
{
    gridOpened = false;
    close();
}

void PuzzleDalles::close()
{
    if (!gui.loaded)
        return;
    pressedSlabs.clear();
    // The handlers go first, while the tiles and buttons they join still exist; the GUI is
    // unloaded last.
    m_visit.clear();
    releaseSlabs();
    gui.unload();
    if (m_clearedInGame)
        m_context.setInGame(true);
    m_clearedInGame = false;
}

void PuzzleDalles::releaseSlabs()
{
    // close can be reached from a tile's own onClick, through pressSlab and the script, so the
    // tile has to outlive that call.
    for (unsigned int i = 0; i < slabs.size(); ++i)
        slabs[i]->deleteLater();
    // With the pointers dropped, the destructor cannot delete the same tiles again.
    slabs.clear();
}

void PuzzleDalles::playValue(const char* name)
{
    const KaString sound = gui.value(name).toString();
    if (!sound.isEmpty())
        KaSoundManager::instance()->playSound(sound, 1.0f, "sfx");
}

// It keeps nothing: each game starts with no grid open.
const PuzzleEntry PuzzleDalles::entry = PuzzleEntryOf<PuzzleDalles>::tool<&PuzzleDalles::stop>()
                                        .in("puzzleLayout")
                                        .holding(PuzzleEntry::HoldsScreen)
                                        .freezingThePanorama()
                                        .startedBy(174, "PuzzleDallesStart", PuzzleEntry::Plain);
