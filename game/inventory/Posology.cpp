/*
 * Keeps a list of medicine combinations and turns it into a chain of line layouts whenever the
 * page is entered. The list outlives the lines: leaving or unloading deletes the lines only, and
 * entering merges the kit's recipes with the list and builds them anew. The arrow buttons, the
 * scroll timer and the scroll area feed small handlers that pass their work to ArrowScroll. Saving
 * and loading touch the list alone, so loaded combinations appear at the next rebuild.
 */
#include "Posology.h"

#include <tinyxml.h>

#include "base/GuiLookup.h"
#include "base/PictureHold.h"
#include "core/KaCore.h"
#include "foundation/KaLog.h"
#include "ui/KaScrollingLayout.h"
#include "PosologyLine.h"

namespace {

const MenuPageTraits kTraits = {"posology",
                                "Posology/Posology.lua",
                                "Posology",
                                "textFormat",
                                nullptr,
                                0,
                                "Posology",
                                MenuPageTraits::Clear,
                                MenuPageTraits::Unchanged,
                                MenuPageTraits::Unchanged,
                                nullptr,
                                true,
                                true};

// The first line's height as a share of the line model's, by the screen's
// definition; 0 keeps the line's own size.
float lineHeightShare()
{
    KaCore* core = KaCore::instance();
    if (!core->hasTag("definition"))
        return 0.0f;
    const KaString definition = core->getTag("definition");
    if (definition == "HD")
        return 0.08f;
    if (definition == "SD")
        return 0.15f;
    return 0.0f;
}

// The scroll position is read back from where the content stands, with
// the rounding of that: this close to an end counts as the end.
const float kEndTolerance = 1e-4f;

} // namespace

Posology::Posology(GameContext& context)
    : MenuPage(context, kTraits),
      // A release at an end leaves the list where it stands.
      ArrowScroll(scrollStep, kEndTolerance, ArrowScroll::KeepPosition),
      kitRecipes(nullptr)
{
    // This connection lasts as long as the page, while those in m_arrows end with the GUI; hence
    // the two separate sets.
    m_own.add(scrollTimer.onAlarm, this, &Posology::onScrollTick, 0.0f);
    connectVoiceLines(notify);
}

Posology::~Posology()
{
    disconnectVoiceLines();
    m_own.clear();
    deleteLines();
}

void Posology::Load()
{
    loadGui();
    setPositionType(Percent);
    resetVoiceLines();
    if (KaButtonLayout* up = guiButton(gui, "flecheUp")) {
        m_arrows.add(up->onValidatedSignal, this, &Posology::onUpReleased, 0.0f);
        m_arrows.add(up->onDownSignal, this, &Posology::onUp, 0.0f);
        up->setState(KaButtonLayout::Disabled);
    }
    if (KaButtonLayout* down = guiButton(gui, "flecheDown")) {
        m_arrows.add(down->onValidatedSignal, this, &Posology::onDownReleased, 0.0f);
        m_arrows.add(down->onDownSignal, this, &Posology::onDown, 0.0f);
        down->setState(KaButtonLayout::Up);
    }
    if (KaScrollingLayout* scroll = scrollArea())
        m_arrows.add(scroll->onScrollPositionChanged, this, &Posology::onScrollChanged, 0.0f);
    setVisible(false);
}

void Posology::enter()
{
    beginEnter();
    rebuildLines();
    showRestingText();
    scrollingUp = false;
    scrollingDown = false;
    guiSetState(gui, "flecheDown", KaButtonLayout::Up);
    // Entering a page that was not left finds the timer running and leaves it so.
    if (scrollTimer.stopped)
        scrollTimer.start();
    setVisible(true);
}

void Posology::leave()
{
    if (!visible())
        return;
    deleteLines();
    scrollTimer.stop();
    setVisible(false);
    endLeave();
}

void Posology::unload()
{
    if (!gui.loaded)
        return;
    // These connections are to signals of the GUI's own layouts, so they are cut before the GUI is
    // unloaded.
    m_arrows.clear();
    unloadGui();
    deleteLines();
    // Needed after deleteLines, which has just taken hold of the pictures of the lines it deleted.
    linePictures.release();
}

KaScrollingLayout* Posology::scrollArea() const
{
    if (!gui.loaded)
        return nullptr;
    KaScrollingLayout* scroll = dynamic_cast<KaScrollingLayout*>(guiLayout(gui, "scrollLayoutPosology"));
    return scroll;
}

// Pictures held from an earlier take-down are let go only when there are lines to replace them. So
// after leave has emptied the list of lines, the call made by the next rebuild finds none and
// keeps the pictures for the new lines.
void Posology::deleteLines()
{
    // The lines are built again at each entry: the next build finds their
    // pictures without decoding them again.
    if (!lines.isEmpty())
        linePictures.release();
    const char* const pictures[] = {"element0", "element1", "element2", "plus0", "plus1", "egal"};
    // The last first: each line hangs in the one before.
    for (unsigned int i = lines.size(); i-- > 0;) {
        for (const char* picture : pictures)
            keepPicture(linePictures, lines[i]->gui, picture);
        lines[i]->setVisible(false);
        delete lines[i];
    }
    lines.clear();
}

bool Posology::addCombination(const Combination& combination, bool rebuild)
{
    for (unsigned int i = 0; i < combinations.size(); ++i)
        if (sameCombination(combinations[i], combination))
            return false;
    // The flag is set on a copy, so the caller's record stays as it was.
    Combination listed = combination;
    listed.posology = true;
    combinations.insert(0, listed);
    // rebuildLines calls this method with false; with true the two would call each other again for
    // each new entry.
    if (rebuild)
        rebuildLines();
    return true;
}

// With recipes K1 and K2 flagged in the kit and A, B in the list, the working copy is K1, K2, A,
// B; each goes in at the front, giving B, A, K2, K1. The next rebuild meets K1 and K2 twice,
// refuses the second ones and gives A, B, K2, K1.
void Posology::rebuildLines()
{
    deleteLines();
    KaArray<Combination> working;
    if (kitRecipes)
        for (unsigned int i = 0; i < kitRecipes->size(); ++i)
            working.pushBack((*kitRecipes)[i]);
    for (unsigned int i = 0; i < combinations.size(); ++i)
        working.pushBack(combinations[i]);
    // The list must be empty before the merge, or addCombination would refuse its former entries
    // as duplicates and keep the old order.
    combinations.clear();
    for (unsigned int i = 0; i < working.size(); ++i)
        if (working[i].posology)
            addCombination(working[i], false);

    KaLayout* frame = gui.loaded ? guiNode(gui, "Cadre") : nullptr;
    PosologyLine* previous = nullptr;
    for (unsigned int i = 0; i < combinations.size(); ++i) {
        if (!combinations[i].posology)
            continue;
        PosologyLine* line = new PosologyLine(combinations[i]);
        if (!previous) {
            if (frame)
                frame->addChild(line);
        } else {
            // Each line is a child of the one before, so the same offset serves every line and no
            // running sum of heights is needed.
            previous->addChild(line);
            line->setPosition(KaVector3f32(0.0f, 1.0f, 0.0f));
        }
        line->setVisible(true);
        line->setCombination();
        lines.pushBack(line);
        previous = line;
    }
    // Without "Cadre" the lines are still created, the first with no parent, but there is nothing
    // to size them in.
    if (frame)
        sizeLines();
}

// The first line is sized before the heights are added up, so the total counts its final height. A
// model 500 high gives a first line of 40 in HD (500 * 0.08) and 75 in SD (500 * 0.15).
void Posology::sizeLines()
{
    if (!lines.isEmpty()) {
        PosologyLine* first = lines[0];
        first->setSizeType(Pixel);
        const float share = lineHeightShare();
        KaLayout* model = guiNode(gui, "fakeLayout");
        if (share > 0.0f && model) {
            const KaVector3f32 size = model->size();
            first->setSize(KaVector3f32(size.x, size.y * share, first->userSize().z));
        }
    }
    float total = 0.0f;
    for (unsigned int i = 0; i < lines.size(); ++i)
        total += lines[i]->size().y;
    KaLayout* clip = guiNode(gui, "clipLayout");
    const float unit = clip ? clip->size().y : 0.0f;
    // A clip area of no height leaves the lines no room at all.
    if (KaLayout* frame = guiNode(gui, "Cadre"))
        frame->setSize(KaVector3f32(1.0f, unit > 0.0f ? total / unit : 0.0f, 0.0f));
}

bool Posology::onUp()
{
    tutorialEvent("Up");
    press(true, scrollTimer);
    return false;
}

bool Posology::onDown()
{
    tutorialEvent("Down");
    press(false, scrollTimer);
    return false;
}

bool Posology::onUpReleased()
{
    // The first argument tells ArrowScroll which arrow is meant: true for up, false for down, as
    // in press.
    release(true, scrollTimer, scrollArea(), gui.buttonLayout("flecheUp"));
    return false;
}

bool Posology::onDownReleased()
{
    release(false, scrollTimer, scrollArea(), gui.buttonLayout("flecheDown"));
    return false;
}

bool Posology::onScrollChanged()
{
    positionChanged(scrollArea(), gui.buttonLayout("flecheUp"), gui.buttonLayout("flecheDown"));
    return false;
}

bool Posology::onScrollTick()
{
    // The timer runs the whole time the page is shown, so ticks also arrive while no arrow is
    // held.
    step(scrollArea(), scrollTimer);
    return false;
}

void Posology::saveState(TiXmlNode* parent)
{
    // LinkEndChild hands each new element to its parent, which deletes it with the document. The
    // posology flag is not written, as loadState sets it on each entry.
    TiXmlElement* element = new TiXmlElement("Posology");
    for (unsigned int i = 0; i < combinations.size(); ++i) {
        const Combination& combination = combinations[i];
        TiXmlElement* saved = new TiXmlElement("Combination");
        saved->SetAttribute("value", combination.value);
        for (unsigned int k = 0; k < combination.names.size(); ++k) {
            TiXmlElement* medicine = new TiXmlElement("in");
            medicine->SetAttribute("name", combination.names[k].c_str());
            saved->LinkEndChild(medicine);
        }
        element->LinkEndChild(saved);
    }
    parent->LinkEndChild(element);
}

void Posology::loadState(const TiXmlElement* element)
{
    combinations.clear();
    for (const TiXmlElement* saved = element->FirstChildElement("Combination"); saved;
         saved = saved->NextSiblingElement("Combination")) {
        // The limit counts the combinations kept: an element whose names are refused below takes
        // no place.
        if (combinations.size() == maxSavedCombinations) {
            KaLog("[Posology::loadState] more than %u combinations: the rest is skipped\n", maxSavedCombinations);
            break;
        }
        Combination combination;
        if (!readCombinationNames(*saved, combination.names, "[Posology] loadState"))
            continue;
        combination.value = readCombinationValue(*saved);
        // Without the flag the next rebuildLines would drop the entry from the list.
        combination.posology = true;
        combinations.pushBack(combination);
    }
}
