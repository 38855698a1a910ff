/*
 * Shows a vertical list that is dragged with the pointer and settles on one entry, which is then
 * the selected item. The selection is not stored: selectedItem works it out from the position of
 * the first entry, and the others hang from it in a chain, so moving that one moves the list. init
 * sets the text format that setItems reads and connects the input, so it comes first.
 */
#include "Selector.h"

#include "core/LocFile.h"
#include "foundation/KaLog.h"
#include "media/KaFormat.h"
#include "ui/KaITextLayout.h"
#include "ui/KaInputMgr.h"
#include "ui/KaTextLayout.h"

namespace {

// A share of the control's height: five entries fill it.
const float kEntryHeight = 0.2f;
// The entries' text size follows the control's width against this one.
const int kReferenceWidth = 244;

} // namespace

Selector::Selector(GameContext& context)
    : pressed(false), m_context(context), m_drag(this, &Selector::onMove, &Selector::onPointerReleased)
{
    setName("Selector");
    setSizeType(KaILayout::Percent);
    setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
}

Selector::~Selector()
{
    clear();
}

void Selector::init(const KaString& format)
{
    textFormat = format;
    pressed = false;
    pressPosition = KaVector2s32(0, 0);
    // A repeated init would otherwise connect the handlers twice.
    removeHandlers();
    m_press.add(onDownSignal, this, &Selector::onPress);
    m_drag.connect();
}

void Selector::removeHandlers()
{
    m_press.clear();
    m_drag.disconnect();
}

void Selector::setItems(const KaArray<KaString>& newItems)
{
    // A second call replaces the entries rather than stacking them.
    deleteEntries();
    items = newItems;
    const LocFile& texts = m_context.locFile();
    KaLayout* previous = nullptr;
    for (unsigned int i = 0; i < items.size(); ++i) {
        KaLayout* entry = new KaLayout();
        entry->setName(KaString().format("textLayout%u", i));
        entry->setSizeType(KaILayout::Percent);
        entry->setPositionType(KaILayout::Percent);
        if (i == 0) {
            entry->setAnchor(KaVector3f32(0.0f, 0.5f, 0.0f));
            entry->setSize(KaVector3f32(1.0f, kEntryHeight, 0.0f));
            entry->setPosition(KaVector3f32(0.0f, 0.5f, 0.0f));
            addChild(entry);
        } else {
            // One entry further along, as tall as the one before.
            entry->setAnchor(KaVector3f32(0.0f, 0.0f, 0.0f));
            entry->setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
            entry->setPosition(KaVector3f32(0.0f, 1.0f, 0.0f));
            // Hung from the entry before, not from the control, so placeList has a single layout
            // to move.
            previous->addChild(entry);
        }
        KaTextLayout* text = new KaTextLayout();
        // An item without a localised text is shown as it stands.
        const KaString* localised = texts.text(items[i]);
        text->setText(KaFillFormat(textFormat, localised ? *localised : items[i]));
        text->setSizeType(KaILayout::Percent);
        text->setPositionType(KaILayout::Percent);
        text->setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
        text->setTextSizeType(KaITextLayout::Proportional);
        text->setTextSizeProportionalToWidth(kReferenceWidth);
        entry->addChild(text);
        entry->setVisible(true);
        entries.pushBack(entry);
        previous = entry;
    }
}

// Offset from the resting place of the first entry: 0 with entry 0 selected, -0.4 with entry 2.
float Selector::listPosition()
{
    if (entries.size() == 0)
        return 0.0f;
    return entries[0]->userPosition().y - 0.5f;
}

// Takes the position itself, not the offset listPosition returns; the two differ by 0.5.
void Selector::placeList(float p)
{
    if (entries.size() > 0)
        entries[0]->setPosition(KaVector3f32(0.0f, p, 0.0f));
}

KaString Selector::selectedItem()
{
    if (pressed || items.size() == 0 || entries.size() == 0)
        return KaString();
    const float r = listPosition();
    // An offset of -0.4 gives 2.1 and so index 2. The added 0.1 keeps a float just under 2 from
    // being cut down to 1.
    const float share = r / -kEntryHeight + 0.1f;
    if (share < 0.0f)
        return KaString();
    const unsigned int index = unsigned(share);
    if (index >= items.size())
        return KaString();
    return items[index];
}

void Selector::clear()
{
    deleteEntries();
    items.clear();
    removeHandlers();
}

void Selector::deleteEntries()
{
    for (unsigned int i = 0; i < entries.size(); ++i) {
        KaLayout* entry = entries[i];
        entry->setVisible(false);
        // The text is child 0 because setItems adds it before the next entry is hung there.
        if (entry->childCount() > 0)
            if (KaTextLayout* text = dynamic_cast<KaTextLayout*>(entry->child(0)))
                delete text;
        delete entry;
    }
    entries.clear();
}

bool Selector::onPress()
{
    pressed = true;
    pressPosition = KaInputMgr::instance()->position(0);
    return false;
}

bool Selector::onMove(unsigned int)
{
    if (!pressed || entries.size() == 0)
        return false;
    const float height = size().y;
    if (height <= 0.0f)
        return false;
    const KaVector2s32 now = KaInputMgr::instance()->position(0);
    const float previous = mouseToLocal(pressPosition).y / height;
    const float current = mouseToLocal(now).y / height;
    float y = (listPosition() + 0.5f) + (current - previous);
    // The last entry's place: with five entries the position stays between -0.3 and 0.5, and a
    // single entry cannot move.
    const float lowest = 0.5f - kEntryHeight * float(entries.size() - 1);
    if (y > 0.5f)
        y = 0.5f;
    if (y < lowest)
        y = lowest;
    // The next move then adds just its own distance, not the whole way since the press.
    pressPosition = now;
    placeList(y);
    return false;
}

bool Selector::onPointerReleased(unsigned int)
{
    return onRelease();
}

bool Selector::onRelease()
{
    // The release may belong to a press made elsewhere.
    if (!pressed)
        return false;
    pressed = false;
    if (entries.size() == 0)
        return false;
    const float r = listPosition();
    // The nearest entry: half steps counted, an odd positive count rounded
    // up.
    int a = int(double(r) / -0.1);
    // An offset of -0.33 counts 3 half steps, becomes 4 and selects entry 2; -0.27 counts 2 and
    // selects entry 1, placed at 0.3.
    if (a > 0 && a % 2 == 1)
        a += 1;
    int k = a / 2;
    if (k < 0)
        k = 0;
    if (k > int(entries.size()) - 1)
        k = int(entries.size()) - 1;
    placeList(0.5f - kEntryHeight * float(k));
    return false;
}
