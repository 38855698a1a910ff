#include "InventoryObject.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include <tinyxml.h>

#include "InventorySlot.h"
#include "base/GuiLookup.h"
#include "core/KaVariant.h"
#include "foundation/KaPath.h"
#include "ui/KaInputMgr.h"
#include "ui/KaMainWindow.h"
#include "ui/KaSpriteLayout.h"

namespace {

const char kGuiPath[] = "Inventory/InventoryObject.lua";
const char kPictureFolder[] = "Inventory/Objects/";
// A dragged object's move and release run before every widget's callback,
// whose priority is its world z.
const float kDragPriority = FLT_MAX;

KaString picturePath(const KaString& id)
{
    return KaString(kPictureFolder) + id + KaString(".png");
}

void loadPicture(KaLuaGUI& gui, const char* sprite, const KaString& path)
{
    if (KaSpriteLayout* layout = guiSprite(gui, sprite))
        layout->load(KaPath(path));
}

// One axis of a size or position taken over by the main window: an axis of
// size 0 (a minimised window) keeps the value it had.
float perAxis(float value, float extent, float kept)
{
    return extent != 0.0f ? value / extent : kept;
}

} // namespace

InventoryObject::InventoryObject() : slot(nullptr), dragging(false) {}

InventoryObject::~InventoryObject()
{
    if (slot)
        slot->removeObject(this);
    slot = nullptr;
    // An object deleted in the middle of a press leaves no handler behind.
    releaseInput();
    unload();
}

void InventoryObject::load(const KaString& newId)
{
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, 1.0f));
    gui.load(kGuiPath);
    if (KaLayout* button = guiNode(gui, "object"))
        addChild(button);
    setId(newId);
    if (KaButtonLayout* button = guiButton(gui, "object"))
        button->onDownSignal.add(this, &InventoryObject::onButtonDown, 0.0f);
}

void InventoryObject::unload()
{
    if (!gui.loaded)
        return;
    if (KaButtonLayout* button = guiButton(gui, "object")) {
        button->onDownSignal.remove(this, &InventoryObject::onButtonDown);
        removeChild(button);
    }
    gui.unload();
}

void InventoryObject::setId(const KaString& newId)
{
    id = newId;
    loadPicture(gui, "upLayout", imagePath());
}

void InventoryObject::setContent(const KaString& newContentId)
{
    contentId = newContentId;
    loadPicture(gui, "content", contentImagePath());
}

KaString InventoryObject::effectiveId() const
{
    return contentId.length() ? contentId : id;
}

KaString InventoryObject::imagePath() const
{
    return picturePath(effectiveId());
}

KaString InventoryObject::contentImagePath() const
{
    return picturePath(contentId);
}

void InventoryObject::setSlot(InventorySlot* newSlot)
{
    if (slot)
        slot->removeObject(this);
    slot = newSlot;
    if (slot)
        slot->addObject(this);
}

void InventoryObject::resetToSlot()
{
    if (KaI3DObject2* holder = parent())
        holder->removeChild(this);
    if (slot) {
        slot->layout->addChild(this);
        slot->updateText();
    }
    setSize(KaVector3f32(1.0f, 1.0f, 1.0f));
    setPosition(KaVector3f32(0.5f, 0.5f, 0.5f));
    dragging = false;
    releaseInput();
    if (KaButtonLayout* button = guiButton(gui, "object")) {
        button->onDownSignal.remove(this, &InventoryObject::onButtonDown);
        button->onDownSignal.add(this, &InventoryObject::onButtonDown, 0.0f);
    }
}

void InventoryObject::saveState(TiXmlNode* parentElement) const
{
    TiXmlElement* element = new TiXmlElement("Object");
    element->SetAttribute("id", id.c_str());
    if (contentId.length())
        element->SetAttribute("contentID", contentId.c_str());
    parentElement->LinkEndChild(element);
}

void InventoryObject::loadState(const TiXmlElement* element)
{
    const char* savedId = element->Attribute("id");
    load(KaString(savedId ? savedId : ""));
    if (const char* savedContent = element->Attribute("contentID"))
        setContent(KaString(savedContent));
}

bool InventoryObject::onButtonDown()
{
    KaInputMgr* input = KaInputMgr::instance();
    input->onMovePrioritySignal().add(this, &InventoryObject::onMouseMove, kDragPriority);
    input->onButtonUpSignal().add(this, &InventoryObject::onButtonUp, kDragPriority);
    if (KaButtonLayout* button = guiButton(gui, "object"))
        button->onDownSignal.remove(this, &InventoryObject::onButtonDown);
    dragging = false;
    pressPosition = input->position(0);
    if (slot)
        onPressed.call(*this);
    return false;
}

bool InventoryObject::onMouseMove(unsigned int pointer)
{
    if (pointer != 0)
        return false;
    if (!dragging) {
        const KaVector2s32 now = KaInputMgr::instance()->position(0);
        // In 64 bits: pointer coordinates far apart do not overflow.
        const int64_t dx = int64_t(now.x) - pressPosition.x;
        const int64_t dy = int64_t(now.y) - pressPosition.y;
        const float d = std::sqrt(float(dx * dx + dy * dy));
        if (!(d > float(dragThreshold())))
            return false;
        startDrag();
    }
    followPointer();
    return false;
}

bool InventoryObject::onButtonUp(unsigned int pointer)
{
    if (pointer != 0)
        return false;
    resetToSlot();
    onReleased.call(*this);
    return false;
}

int32_t InventoryObject::dragThreshold()
{
    const KaVariant value = gui.value("dragThreshold");
    switch (value.type()) {
    case KaVariant::Int32:
    case KaVariant::UInt32:
    case KaVariant::Int64:
    case KaVariant::UInt64:
    case KaVariant::Float:
    case KaVariant::Double:
        break;
    default:
        return 0;
    }
    const double threshold = std::trunc(value.toDouble());
    // Not finite or beyond 32 bits counts as missing: the truncation stays
    // defined.
    if (!std::isfinite(threshold) || threshold < double(INT32_MIN) || threshold > double(INT32_MAX))
        return 0;
    return int32_t(threshold);
}

void InventoryObject::startDrag()
{
    dragging = true;
    const KaVector3f32 onScreen = size();
    if (KaI3DObject2* holder = parent())
        holder->removeChild(this);
    KaMainWindow* window = KaMainWindow::instance();
    window->addChild(this);
    const KaVector3f32 extent = window->size();
    setSize(KaVector3f32(perAxis(onScreen.x, extent.x, onScreen.x), perAxis(onScreen.y, extent.y, onScreen.y),
                         perAxis(onScreen.z, extent.z, onScreen.z)));
}

void InventoryObject::followPointer()
{
    KaMainWindow* window = KaMainWindow::instance();
    const KaVector3f32 local = window->mouseToLocal(KaInputMgr::instance()->position(0));
    const KaVector3f32 extent = window->size();
    const KaVector3f32 at = position();
    setPosition(KaVector3f32(perAxis(local.x + extent.x / 2.0f, extent.x, at.x),
                             perAxis(local.y + extent.y / 2.0f, extent.y, at.y),
                             perAxis(local.z + extent.z / 2.0f, extent.z, at.z)));
}

void InventoryObject::releaseInput()
{
    KaInputMgr* input = KaInputMgr::existingInstance();
    if (!input)
        return;
    input->onMovePrioritySignal().remove(this, &InventoryObject::onMouseMove);
    input->onButtonUpSignal().remove(this, &InventoryObject::onButtonUp);
}
