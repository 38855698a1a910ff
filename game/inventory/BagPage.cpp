/*
 * Turns the GUI's buttons into slots and carries a page's objects between them, from loading to
 * saving. loadSlots must run on a loaded GUI before objects come in; addObject and loadObjects
 * both end in settle, which connects an object's press and release handlers or deletes one that
 * found no slot. After that an object changes place by setSlot, and the click handlers act on the
 * one in `selected`. Objects are owned through the slots holding them, so unload deletes objects
 * first, then slots, then lets the GUI go.
 */
#include "BagPage.h"

#include <tinyxml.h>

#include "FirstAidKitObject.h"
#include "FirstAidKitSlot.h"
#include "InventoryObject.h"
#include "InventorySlot.h"
#include "base/DataNames.h"
#include "base/GuiLookup.h"
#include "core/KaVariant.h"
#include "core/KaXml.h"
#include "foundation/KaLog.h"
#include "ui/KaInputMgr.h"
#include "ui/KaSpriteLayout.h"

namespace {

// Objects are written oldest first, so reading them back in order rebuilds the same stack. An
// empty slot still yields an element without children. The caller owns the element until it links
// it into a document.
template <class Slot>
TiXmlElement* savedSlot(const char* name, const Slot* slot)
{
    TiXmlElement* element = new TiXmlElement(name);
    for (unsigned int i = 0; i < slot->objects.size(); ++i)
        slot->objects[i]->saveState(element);
    return element;
}

} // namespace

// The bag traits are kept by reference, so the table must outlive the page. No slot exists until
// loadSlots runs.
template <class Object, class Slot>
BagPage<Object, Slot>::BagPage(GameContext& context, const MenuPageTraits& traits, const BagPageTraits& bagTraits)
    : MenuPage(context, traits), stackSlot(nullptr), avatarSlot(nullptr), selected(nullptr), m_bagTraits(bagTraits)
{
    // The end of a voice line brings back the selection's text, not only
    // the resting one (its own onNotifyFinished).
    connectVoiceLines(voiceLines);
}

// Frees no slot or object: these are raw pointers, so a page whose own destructor leaves out
// close() would leak them.
template <class Object, class Slot>
BagPage<Object, Slot>::~BagPage() = default;

// Cannot move into the base destructor: unload clears the selection, which calls the virtual
// showSelectionPicture, and by then the page's own override would no longer be reached.
template <class Object, class Slot>
void BagPage<Object, Slot>::close()
{
    disconnectVoiceLines();
    unload();
}

// The handler may be a virtual such as onSlot: a call through the member pointer still reaches the
// page's override. The caller stores the slot, which unload later deletes.
template <class Object, class Slot>
Slot* BagPage<Object, Slot>::makeSlot(KaButtonLayout* button, bool (BagPage::*handler)(Slot&))
{
    Slot* slot = new Slot(this, button);
    slot->onClicked.add(this, handler, 0.0f);
    return slot;
}

template <class Object, class Slot>
void BagPage<Object, Slot>::loadSlots()
{
    const Binding<BagPage> zone[] = {
        {"combinationZone", &BagPage::onCombinationZone, false},
        {"combinationCancel", &BagPage::onCombinationCancel, false},
        {"exit", &BagPage::onExit, true},
    };
    bindButtons(this, zone);
    if (KaButtonLayout* button = gui.buttonLayout("stackSlot"))
        stackSlot = makeSlot(button, &BagPage::onStack);
    // Numbering must run from 0 without gaps, since the first missing button ends the loop: with
    // numbers 0, 1 and 3 in the GUI, only two slots are made. The same holds for the pages and
    // their slots below.
    for (int i = 0; KaButtonLayout* button = gui.buttonLayout(numberedName("combinationSlot", i)); ++i)
        combinationSlots.pushBack(makeSlot(button, &BagPage::onCombinationSlot));
    for (int j = 0; gui.layout(numberedName("page", j)); ++j) {
        KaArray<Slot*> slots;
        for (int i = 0; KaButtonLayout* button = gui.buttonLayout(pageSlotName(j, i)); ++i)
            slots.pushBack(makeSlot(button, &BagPage::onSlot));
        // A page without slot buttons is still added, empty, so that the index in `pages` stays
        // equal to the page's number in the GUI.
        pages.pushBack(slots);
    }
    if (KaButtonLayout* button = gui.buttonLayout("avatar"))
        avatarSlot = makeSlot(button, &BagPage::onAvatarSlot);
}

template <class Object, class Slot>
void BagPage<Object, Slot>::endLoad()
{
    scripts.attachToContext(m_context.warpScript().context());
    resetVoiceLines();
    setVisible(false);
}

template <class Object, class Slot>
void BagPage<Object, Slot>::unload()
{
    leave();
    if (gui.loaded) {
        // The mark may lie on an object about to go.
        selectObject(nullptr);
        // heldSlots leaves the avatar slot out, as it is a drop target rather than a place for
        // objects, so it is added here to be deleted with the rest.
        KaArray<Slot*> slots = heldSlots();
        if (avatarSlot)
            slots.pushBack(avatarSlot);
        for (unsigned int s = 0; s < slots.size(); ++s) {
            // Each object leaves its slot as it goes; a used-up one is
            // already queued and only leaves.
            while (!slots[s]->objects.isEmpty()) {
                // The loop ends only because both branches take the object out of this array:
                // setSlot(nullptr) does it directly, the delete through the object's destructor.
                // An object that stayed listed would be deleted again.
                Object* object = slots[s]->objects[0];
                if (object->usedUp)
                    object->setSlot(nullptr);
                else
                    delete object;
            }
            delete slots[s];
        }
        combinationSlots.clear();
        pages.clear();
        stackSlot = nullptr;
        avatarSlot = nullptr;
        selected = nullptr;
    }
    unloadGui();
}

template <class Object, class Slot>
void BagPage<Object, Slot>::enter()
{
    MenuPage::enter();
    if (!gui.loaded)
        return;
    // Selecting the same object again puts the mark back on it and refreshes text and picture. It
    // comes after MenuPage::enter because selectObject shows the mark only if the object is
    // visible in the world. The resting text comes later still, since both write the same text
    // line.
    if (selected)
        selectObject(selected);
    // A page that keeps its resting text opens on it, the mark left on the
    // selection.
    if (m_bagTraits.keepsRestingText)
        showRestingText();
    updateCombinationZone();
}

template <class Object, class Slot>
void BagPage<Object, Slot>::leave()
{
    if (!visible())
        return;
    // Comes before the page hides: a dragged object hangs under the main window, not under the
    // page, so hiding the page alone would leave it on screen.
    resetObjects();
    MenuPage::leave();
}

template <class Object, class Slot>
void BagPage<Object, Slot>::resetObjects()
{
    if (!gui.loaded)
        return;
    // Slot by slot, in the order of bagObjects.
    const KaArray<Slot*> slots = heldSlots();
    for (unsigned int s = 0; s < slots.size(); ++s)
        slots[s]->resetObjects();
}

// The order is a rule for the callers: through bagObjects it decides which of several equal
// objects removeObject takes first. The avatar slot is left out.
template <class Object, class Slot>
KaArray<Slot*> BagPage<Object, Slot>::heldSlots() const
{
    KaArray<Slot*> slots;
    if (stackSlot)
        slots.pushBack(stackSlot);
    for (Slot* slot : combinationSlots)
        slots.pushBack(slot);
    for (Slot* slot : pageSlots())
        slots.pushBack(slot);
    return slots;
}

// The position in this list is the slot's number when slotsInOneList is set. With two pages of 12
// slots, slot 3 of page 1 has index 15.
template <class Object, class Slot>
KaArray<Slot*> BagPage<Object, Slot>::pageSlots() const
{
    KaArray<Slot*> slots;
    for (unsigned int j = 0; j < pages.size(); ++j)
        for (unsigned int i = 0; i < pages[j].size(); ++i)
            slots.pushBack(pages[j][i]);
    return slots;
}

// The array is a fresh copy, so a caller may move or release objects while walking it.
template <class Object, class Slot>
KaArray<Object*> BagPage<Object, Slot>::bagObjects() const
{
    KaArray<Object*> objects;
    const KaArray<Slot*> slots = heldSlots();
    for (unsigned int s = 0; s < slots.size(); ++s)
        for (unsigned int i = 0; i < slots[s]->objects.size(); ++i)
            objects.pushBack(slots[s]->objects[i]);
    return objects;
}

template <class Object, class Slot>
void BagPage<Object, Slot>::showText(const KaString& text)
{
    if (!gui.loaded)
        return;
    if (KaITextLayout* layout = gui.textLayout("text"))
        layout->setText(text);
}

// Needs a selection: `selected` is used without a test, so callers make sure of it first.
template <class Object, class Slot>
void BagPage<Object, Slot>::showSelectionText()
{
    showText(formatText(selectionText(selected->effectiveId())));
}

template <class Object, class Slot>
void BagPage<Object, Slot>::showSelectionPicture(const KaString&)
{
}

// There is a single mark sprite, moved from object to object as a child. Whoever deletes the
// selected object must therefore call this with null beforehand, or the mark and `selected` would
// still be tied to it. Passing the object already selected is fine and refreshes everything, as
// enter does.
template <class Object, class Slot>
void BagPage<Object, Slot>::selectObject(Object* object)
{
    showSelectionPicture(KaString());
    KaSpriteLayout* mark = gui.loaded ? guiSprite(gui, "selectionSprite") : nullptr;
    if (mark)
        if (KaI3DObject2* holder = mark->parent())
            holder->removeChild(mark);
    // Set before the text is shown, because showSelectionText reads the id from `selected`.
    selected = object;
    if (object) {
        if (mark) {
            object->addChild(mark);
            mark->setVisible(object->worldVisible());
        }
        showSelectionText();
        showSelectionPicture(object->imagePath());
        return;
    }
    if (mark)
        mark->setVisible(false);
    if (m_bagTraits.keepsRestingText)
        showRestingText();
    else
        showText(KaString());
}

template <class Object, class Slot>
bool BagPage<Object, Slot>::onNotifyFinished(KaString)
{
    if (selected)
        showSelectionText();
    else
        showRestingText();
    return false;
}

// A hidden page drops the line altogether; it is not kept for the next opening.
template <class Object, class Slot>
void BagPage<Object, Slot>::drawText(const KaString& ids, const KaString& voice)
{
    if (!visible())
        return;
    voiceLines.push(formatText(joinTexts(ids)), voice, false, false, KaString());
}

template <class Object, class Slot>
KaArray<Highlight> BagPage<Object, Slot>::tutorialParticlePlaces(const KaString& names)
{
    KaArray<Highlight> places = MenuPage::tutorialParticlePlaces(names);
    if (!gui.loaded || !visible())
        return places;
    const KaArray<KaString> list = names.split("+");
    const KaVector3f32 extent = size();
    unsigned int listed = 0;
    for (unsigned int j = 0; j < pages.size(); ++j) {
        // `listed` runs on across pages while `i` restarts on each. For slot 3 of page 1, after a
        // page of 12 slots, the name is "objectPart15" with slotsInOneList and "objectPart3"
        // without.
        for (unsigned int i = 0; i < pages[j].size(); ++i, ++listed) {
            const KaArray<Object*>& objects = pages[j][i]->objects;
            for (unsigned int k = 0; k < objects.size(); ++k) {
                if (!list.find(objects[k]->effectiveId()))
                    continue;
                KaString name;
                name.format("objectPart%u", m_bagTraits.slotsInOneList ? listed : i);
                const KaVector3f32 at = objects[k]->worldPosition();
                // World positions count from the centre with y upwards, highlights from the top
                // left corner with y downwards. On a page of 1024 by 768, an object at (-112, 84)
                // gives (-112 + 512, 384 - 84) = (400, 300).
                places.pushBack(Highlight{name, KaVector3f32(at.x + extent.x / 2.0f, extent.y / 2.0f - at.y, 0.0f)});
            }
        }
    }
    return places;
}

template <class Object, class Slot>
void BagPage<Object, Slot>::showTutorialParticles(const KaString& names)
{
    startHighlights(particles, tutorialParticlePlaces(names));
}

template <class Object, class Slot>
bool BagPage<Object, Slot>::addObject(const KaString& id, const KaString& contentId)
{
    Object* object = new Object;
    object->load(id);
    // The content must be set before the object is placed: placeObject stacks by effective id,
    // which is the content id as soon as there is one.
    if (!contentId.isEmpty())
        object->setContent(contentId);
    return addObjectToSlots(object);
}

template <class Object, class Slot>
void BagPage<Object, Slot>::putBack(Object* object)
{
    if (stackSlot)
        object->setSlot(stackSlot);
    else
        placeObject(object);
}

template <class Object, class Slot>
bool BagPage<Object, Slot>::addObjectToSlots(Object* object)
{
    putBack(object);
    return settle(object);
}

// Meant for new objects, once each, since it connects handlers. Objects already on the page go
// through putBack, which connects nothing. After false the pointer is dead and must not be used.
template <class Object, class Slot>
bool BagPage<Object, Slot>::settle(Object* object)
{
    if (!object->slot) {
        // Out of every slot it could not be seen, counted or saved.
        KaLog("[%s] no slot for the %s \"%s\": it is not added\n", m_bagTraits.logTag, m_bagTraits.objectWord,
              object->effectiveId().c_str());
        delete object;
        return false;
    }
    object->onPressed.add(this, &BagPage::onObjectPressed, 0.0f);
    object->onReleased.add(this, &BagPage::onObjectDropped, 0.0f);
    return true;
}

// Every page slot is searched for the id before an empty one is taken. With slots holding A,
// nothing and B, a new B joins the third slot although the second is free, while a C goes into the
// second. When nothing fits, the object keeps the slot it had, or none if it is new.
template <class Object, class Slot>
void BagPage<Object, Slot>::placeObject(Object* object)
{
    const KaString id = object->effectiveId();
    Slot* empty = nullptr;
    for (unsigned int j = 0; j < pages.size(); ++j) {
        for (unsigned int i = 0; i < pages[j].size(); ++i) {
            Slot* slot = pages[j][i];
            for (unsigned int k = 0; k < slot->objects.size(); ++k) {
                if (slot->objects[k]->effectiveId() == id) {
                    object->setSlot(slot);
                    return;
                }
            }
            if (!empty && slot->objects.isEmpty())
                empty = slot;
        }
    }
    if (empty)
        object->setSlot(empty);
}

// The slot becomes null at once while the object lives on until the end of the frame;
// onObjectDropped relies on this to ignore an object removed during its own press.
template <class Object, class Slot>
void BagPage<Object, Slot>::release(Object* object)
{
    object->setSlot(nullptr);
    // A dragged object lies under the main window.
    if (KaI3DObject2* holder = object->parent())
        holder->removeChild(object);
    object->deleteLater();
}

template <class Object, class Slot>
void BagPage<Object, Slot>::removeObject(const KaString& name)
{
    const KaArray<Object*> objects = bagObjects();
    for (unsigned int i = 0; i < objects.size(); ++i) {
        Object* object = objects[i];
        if (object->usedUp || object->effectiveId() != name)
            continue;
        // Must precede the release, so that the mark is not left on an object queued for deletion.
        if (object == selected)
            selectObject(nullptr);
        release(object);
        updateCombinationZone();
        return;
    }
}

// Differs from removeObject on used-up objects: with two of an id, one of them used up, this
// returns 2, but only the other one can still be removed.
template <class Object, class Slot>
int32_t BagPage<Object, Slot>::objectCount(const KaString& name) const
{
    const KaArray<Object*> objects = bagObjects();
    int32_t count = 0;
    for (unsigned int i = 0; i < objects.size(); ++i)
        if (objects[i]->effectiveId() == name)
            ++count;
    return count;
}

template <class Object, class Slot>
void BagPage<Object, Slot>::moveStack(Slot* from, Slot* to)
{
    // A copy, because each setSlot takes an object out of from->objects and would shift the array
    // under the loop. Going from the front keeps the stack's order.
    const KaArray<Object*> stack = from->objects;
    for (unsigned int i = 0; i < stack.size(); ++i)
        stack[i]->setSlot(to);
}

template <class Object, class Slot>
bool BagPage<Object, Slot>::inZone(const Object* object) const
{
    return object->slot && combinationSlots.find(object->slot);
}

template <class Object, class Slot>
void BagPage<Object, Slot>::callScript(const char* function, const KaString& argument)
{
    m_context.warpScript().execute(function, KaVariant(argument));
}

template <class Object, class Slot>
bool BagPage<Object, Slot>::onExit()
{
    tutorialEvent("Exit");
    leave();
    return false;
}

template <class Object, class Slot>
bool BagPage<Object, Slot>::onStack(Slot&)
{
    tutorialEvent("Stack");
    if (selected && stackSlot) {
        selected->setSlot(stackSlot);
        updateCombinationZone();
    }
    return false;
}

template <class Object, class Slot>
bool BagPage<Object, Slot>::onAvatarSlot(Slot&)
{
    tutorialEvent("AvatarSlot");
    if (selected)
        callScript("OnObjectDroppedOnAvatar", selected->effectiveId());
    return false;
}

template <class Object, class Slot>
bool BagPage<Object, Slot>::onCombinationZone()
{
    tutorialEvent("CombinationZone");
    if (selected)
        addToFreeCombinationSlot(selected);
    return false;
}

template <class Object, class Slot>
bool BagPage<Object, Slot>::onCombinationSlot(Slot& slot)
{
    tutorialEvent("CombinationSlot");
    if (selected)
        addToCombinationSlot(&slot, selected);
    return false;
}

template <class Object, class Slot>
bool BagPage<Object, Slot>::onCombinationCancel()
{
    tutorialEvent("CombinationCancel");
    emptyCombinationZone();
    return false;
}

// Each slot's array is copied before its objects move, as putBack changes it. The zone's look is
// refreshed once, after the last slot.
template <class Object, class Slot>
void BagPage<Object, Slot>::emptyCombinationZone()
{
    for (unsigned int i = 0; i < combinationSlots.size(); ++i) {
        // An object with nowhere to go stays in the zone.
        const KaArray<Object*> objects = combinationSlots[i]->objects;
        for (unsigned int k = 0; k < objects.size(); ++k)
            putBack(objects[k]);
    }
    updateCombinationZone();
}

// Only the first empty slot is tried: if the page refuses the object there, the result is false
// and later empty slots are not asked.
template <class Object, class Slot>
bool BagPage<Object, Slot>::addToFreeCombinationSlot(Object* object)
{
    for (unsigned int i = 0; i < combinationSlots.size(); ++i)
        if (combinationSlots[i]->objects.isEmpty())
            return addToCombinationSlot(combinationSlots[i], object);
    return false;
}

template <class Object, class Slot>
bool BagPage<Object, Slot>::onObjectDropped(Object& object)
{
    // Taken out of the page by a script its press ran: nothing to route.
    if (!object.slot || !gui.loaded)
        return false;
    const KaVector2s32 at = KaInputMgr::instance()->position(0);
    if (stackSlot && stackSlot->isMouseIn(at))
        object.setSlot(stackSlot);
    // Where recipes complete at once, a drop the zone took or used goes no
    // further: a recipe completes once and a used object is never moved
    // again.
    const bool ends = m_bagTraits.zoneEndsDrops;
    bool routed = false;
    KaLayout* zone = guiNode(gui, "combinationZone");
    // The call stands left of `&& ends` on purpose: the object is offered in any case, and only
    // then is it decided whether the drop stops here. Without zoneEndsDrops `routed` stays false
    // and all the targets below get their turn. The qualified isMouseIn uses KaLayout's own test,
    // not an override.
    if (zone && zone->visible() && zone->KaLayout::isMouseIn(at))
        routed = addToFreeCombinationSlot(&object) && ends;
    for (unsigned int i = 0; !routed && i < combinationSlots.size(); ++i)
        if (combinationSlots[i]->isMouseIn(at))
            routed = addToCombinationSlot(combinationSlots[i], &object) && ends;
    if (!routed)
        routed = dropOnPageSlot(object, at) && ends;
    // The avatar comes last and moves nothing itself: the script receives the effective id and
    // decides what follows.
    if (!routed && avatarSlot && avatarSlot->isMouseIn(at))
        callScript("OnObjectDroppedOnAvatar", object.effectiveId());
    updateCombinationZone();
    return false;
}

// Empty page slots are written too, because loadObjects finds a slot by counting elements; leaving
// one out would shift the objects behind it. LinkEndChild hands each element over to its parent.
template <class Object, class Slot>
void BagPage<Object, Slot>::saveObjects(TiXmlElement* root) const
{
    if (stackSlot)
        root->LinkEndChild(savedSlot("Stack", stackSlot));
    for (unsigned int i = 0; i < combinationSlots.size(); ++i)
        root->LinkEndChild(savedSlot("CombinationSlot", combinationSlots[i]));
    for (unsigned int j = 0; j < pages.size(); ++j) {
        // With one list the slots hang directly under the root, so two pages of 12 make a run of
        // 24 "Slot" elements; the test below keeps the root from being linked into itself.
        TiXmlElement* page = m_bagTraits.slotsInOneList ? root : new TiXmlElement("Page");
        for (unsigned int i = 0; i < pages[j].size(); ++i)
            page->LinkEndChild(savedSlot("Slot", pages[j][i]));
        if (page != root)
            root->LinkEndChild(page);
    }
}

template <class Object, class Slot>
void BagPage<Object, Slot>::loadObjects(const TiXmlElement& element)
{
    unsigned int made = 0;
    KaString where;
    where.format("[%s] loadState", m_bagTraits.logTag);
    // A new object read from an "Object" element; null past the limit and
    // for a name that could lead out of the pictures' folder.
    const auto make = [&](const TiXmlNode* node) -> Object* {
        if (!KaXmlIsElement(node, "Object"))
            return nullptr;
        // The count reaches the limit once, so the message appears once: objects 1 to 1000 pass,
        // the 1001st finds `made` at 1000, is logged and skipped, and later ones find it higher
        // and are skipped silently. Objects refused for their names count as well.
        if (made == maxLoadedObjects)
            KaLog("[%s] - loadState: more than %u %s, the rest is skipped\n", m_bagTraits.logTag, maxLoadedObjects,
                  m_bagTraits.objectsWord);
        if (made++ >= maxLoadedObjects)
            return nullptr;
        // The ids lead to the object's pictures.
        const TiXmlElement* saved = node->ToElement();
        // Both names are checked before the object is created, so a refusal leaves nothing to
        // delete. A missing attribute is accepted.
        for (const char* attribute : {"id", "contentID"}) {
            const char* name = saved->Attribute(attribute);
            if (name && !acceptDataName(name, where.c_str(), m_bagTraits.objectWord))
                return nullptr;
        }
        Object* object = new Object;
        object->loadState(saved);
        return object;
    };
    // The object of the node into that slot, else where a new object goes.
    const auto restore = [&](const TiXmlNode* node, Slot* slot) {
        Object* object = make(node);
        if (!object)
            return;
        // A null slot means the saved place does not exist here or is taken, for example slot 15
        // on a page set with 12 slots; the object is then placed like a new one instead of being
        // lost.
        if (slot)
            object->setSlot(slot);
        else
            putBack(object);
        settle(object);
    };
    const KaArray<Slot*> listed = pageSlots();
    const KaArray<Slot*> held = heldSlots();
    for (Slot* slot : held)
        slot->holdCount(true);
    // Counts every node met inside the "CombinationSlot" elements.
    unsigned int combination = 0;
    // Counts the "Page" elements, or the "Slot" elements of one list.
    unsigned int page = 0;
    for (const TiXmlNode* node = element.FirstChild(); node; node = node->NextSibling()) {
        if (KaXmlIsElement(node, "Stack")) {
            for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
                restore(child, nullptr);
        } else if (KaXmlIsElement(node, "CombinationSlot")) {
            for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling(), ++combination) {
                // A combination slot holds one object: a second load of
                // the same element adds its objects like new ones.
                const bool free =
                    combination < combinationSlots.size() && combinationSlots[combination]->objects.isEmpty();
                restore(child, free ? combinationSlots[combination] : nullptr);
            }
            updateCombinationZone();
        } else if (m_bagTraits.slotsInOneList && KaXmlIsElement(node, "Slot")) {
            for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
                restore(child, page < listed.size() ? listed[page] : nullptr);
            ++page;
        } else if (!m_bagTraits.slotsInOneList && KaXmlIsElement(node, "Page")) {
            unsigned int slot = 0;
            for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling(), ++slot) {
                // The skipped node still advances `slot`, as the loop header counts every child of
                // the page.
                if (!KaXmlIsElement(child, "Slot"))
                    continue;
                Slot* target = page < pages.size() && slot < pages[page].size() ? pages[page][slot] : nullptr;
                for (const TiXmlNode* saved = child->FirstChild(); saved; saved = saved->NextSibling())
                    restore(saved, target);
            }
            ++page;
        }
    }
    // Reached on every path, since the returns above leave only the lambdas. A return added to the
    // function itself after holdCount(true) would leave the count texts frozen.
    for (Slot* slot : held)
        slot->holdCount(false);
}

template <class Object, class Slot>
void BagPage<Object, Slot>::loadScripts()
{
    scripts.attachToContext(m_context.warpScript().context());
    scripts.load(m_bagTraits.scriptsPath);
    scripts.execute();
}

// The template bodies live in this source file, so only the pairs named here can be linked. A
// further bag page needs its own line, with its object and slot headers included above.
template class BagPage<InventoryObject, InventorySlot>;
template class BagPage<FirstAidKitObject, FirstAidKitSlot>;
