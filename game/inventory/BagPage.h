#pragma once
// What both bag pages of the menu bar share, the inventory and the first-aid
// kit: their slots (a stack slot where new objects arrive, combination
// slots, pages of slots and an avatar slot), adding, placing, removing and
// counting objects, the selection and its texts, the highlights on objects,
// the routing of a drop, the slots' part of the saved element and the
// page's scripts. What a press, a page slot, a drop on an object and the
// combination zone mean is each page's own rule.
//
// A page describes itself in a BagPageTraits table, besides its
// MenuPageTraits, and answers the few hooks below.
#include <cstdint>

#include <tinyxml.h>

#include "base/GameContext.h"
#include "base/MenuPage.h"
#include "core/KaLua.h"
#include "foundation/KaArray.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"

struct BagPageTraits
{
    // "[Inventory]" in the page's log lines, and what they call one object
    // and many.
    const char* logTag;
    const char* objectWord;
    const char* objectsWord;
    // Run once per game by loadScripts.
    const char* scriptsPath;
    // The slots of every page form one list: saved as one run of "Slot"
    // elements, and a highlight numbers an object's slot in that list;
    // otherwise each page is saved as a "Page" and numbers its own slots.
    bool slotsInOneList;
    // The text line falls back on the resting text: with nothing selected,
    // and at every opening even with a selection; otherwise clearing the
    // selection empties it.
    bool keepsRestingText;
    // A drop that the combination zone took or used goes no further: its
    // recipes complete at once. Otherwise every target under the pointer
    // acts in turn.
    bool zoneEndsDrops;
};

template <class Object, class Slot>
class BagPage : public MenuPage
{
public:
    BagPage(GameContext& context, const MenuPageTraits& traits, const BagPageTraits& bagTraits);
    ~BagPage() override;

    // The game is left: the page is left, every object and slot goes, then
    // the GUI. An object used up and queued for deletion only leaves its
    // slot.
    void unload();
    // Shown on the page and the selection it had; the panorama stops.
    void enter();
    // Only while shown: drags end, the page hides, the panorama's flag
    // comes back as enter found it.
    void leave();

    // A new object of the catalogue; its content id is empty for none.
    // False (logged, the object dropped) when no slot can take it.
    bool addObject(const KaString& id, const KaString& contentId);
    // Into the stack slot, else its place in the pages, with the page's
    // press and release handlers. False when it found no slot: it is then
    // logged and deleted.
    bool addObjectToSlots(Object* object);
    // The first page slot holding its effective id, else the first empty
    // one; nothing moves when every page slot holds other ids.
    void placeObject(Object* object);
    // The first object of that effective id (stack slot, combination slots,
    // pages) leaves the page; it is deleted at the end of the frame, since
    // a script its own press or release runs may ask for it. Objects used
    // up already are skipped.
    void removeObject(const KaString& name);
    // Objects of that effective id, wherever they lie; those used up in
    // this frame still count.
    int32_t objectCount(const KaString& name) const;
    // Every object: stack slot, combination slots, pages.
    KaArray<Object*> bagObjects() const;
    // Every page's slots in one list, page 0's first.
    KaArray<Slot*> pageSlots() const;
    // Every object back into its slot, drags ended.
    void resetObjects();

    // Null selects nothing.
    void selectObject(Object* object);
    // The name and the description of an effective id, "<br/>" between
    // them, as the selection shows them.
    virtual KaString selectionText(const KaString& id) = 0;
    // The localised texts of the ids ("+" list) as one voice line.
    void drawText(const KaString& ids, const KaString& voice);
    // A voice line ended: the selection's text, else the resting text.
    bool onNotifyFinished(KaString name) override;
    // The page's highlights, and one "objectPart" on every object of the
    // "+" list lying in a page slot, numbered by its slot.
    void showTutorialParticles(const KaString& names);
    KaArray<Highlight> tutorialParticlePlaces(const KaString& names);

    // The zone. The object enters that empty combination slot when the
    // page's recipes can still use it; true when it went in (or, for a
    // page whose recipes complete at once, when one completed).
    virtual bool addToCombinationSlot(Slot* slot, Object* object) = 0;
    // The first empty combination slot, if any, tried with the object.
    bool addToFreeCombinationSlot(Object* object);
    // The zone's look from what its slots hold.
    virtual void updateCombinationZone() = 0;

    // Buttons and slots: the tutorial event, then their work.
    bool onExit();
    bool onStack(Slot& slot);
    // The page's rule for a click on one of its page slots.
    virtual bool onSlot(Slot& slot) = 0;
    bool onAvatarSlot(Slot& slot);
    bool onCombinationZone();
    bool onCombinationSlot(Slot& slot);
    // Every object of the zone back to where new objects go.
    virtual bool onCombinationCancel();
    // The release of an object, already back in its slot, routed by the
    // pointer's place: the stack slot, the zone, the combination slots, the
    // page's own rule for its page slots, the avatar.
    bool onObjectDropped(Object& object);

    // Runs the page's scripts once in the game's script state; nothing
    // outside a game.
    void loadScripts();

    // A saved element larger than this is read up to it.
    static constexpr unsigned int maxLoadedObjects = 1000;

    // Owned slots; null when the GUI has no such button.
    Slot* stackSlot;
    // In the order of their numbers.
    KaArray<Slot*> combinationSlots;
    // Element [j][i] sits on button page<j>Slot<i>.
    KaArray<KaArray<Slot*>> pages;
    Slot* avatarSlot;
    Object* selected;
    // "Objects/Objects.xml" of the page's folder, read by its Load.
    TiXmlDocument catalogue;
    KaLuaScript scripts;
    // The page's voice lines, shown in its "text".
    PuzzleNotify voiceLines;

protected:
    // The destructor's work, run by each page's own while it is whole: the
    // voice lines let go, then unload.
    void close();
    // The zone's buttons and "exit" bound, then every slot made: the stack
    // slot, the combination slots, the pages, the avatar slot.
    void loadSlots();
    // Load's last steps: the scripts bound to the game's script state, the
    // voice lines reset, the page hidden.
    void endLoad();

    // What a press on an object lying in a slot does.
    virtual bool onObjectPressed(Object& object) = 0;
    // The page's rule for a drop over its page slots; true when the drop
    // goes no further.
    virtual bool dropOnPageSlot(Object& object, const KaVector2s32& at) = 0;
    // The selection's picture shown wherever the page shows it (empty:
    // none); a page that shows it nowhere ignores it.
    virtual void showSelectionPicture(const KaString& path);

    // Into the stack slot, else its place in the pages.
    void putBack(Object* object);
    // Handlers given, or the object logged and deleted when it lies in no
    // slot.
    bool settle(Object* object);
    // Out of its slot and its parent, deleted at the end of the frame.
    void release(Object* object);
    // Every object of one slot, first first, into another.
    static void moveStack(Slot* from, Slot* to);
    bool inZone(const Object* object) const;
    // The zone's objects back where new objects go, its look refreshed.
    void emptyCombinationZone();
    void showText(const KaString& text);
    void showSelectionText();
    void callScript(const char* function, const KaString& argument);

    // The stack slot, the combination slots and the page slots as child
    // elements of the page's saved element.
    void saveObjects(TiXmlElement* root) const;
    // Adds the objects of a saved element (at most maxLoadedObjects, the
    // rest logged and skipped) to what the page holds.
    void loadObjects(const TiXmlElement& element);

private:
    BagPage(const BagPage&) = delete;
    BagPage& operator=(const BagPage&) = delete;

    Slot* makeSlot(KaButtonLayout* button, bool (BagPage::*handler)(Slot&));
    // The slots that hold objects: the stack slot, the combination slots,
    // the page slots.
    KaArray<Slot*> heldSlots() const;

    const BagPageTraits& m_bagTraits;
};
