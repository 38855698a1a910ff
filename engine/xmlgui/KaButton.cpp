/*
 * Follows pointers from press to release and turns them into signals. A press inside adds the
 * pointer to the list; moves and repositioning recount those inside, and a change between none and
 * some emits onDown or onUp. On release, onMouseReleased must run before onMouseClickValidated,
 * because it removes the pointer and sets releasedHere, which the click test reads.
 */
#include "KaButton.h"

#include "ui/KaInputMgr.h"
#include "ui/KaInputPriority.h"

KaButton::KaButton()
    : pressed(false),
      visible(false),
      enabled(true),
      releasedHere(false)
{
    // Stays registered while the button is hidden; the pointer list is empty then, so moves do
    // nothing.
    KaInputMgr::instance()->onMovePrioritySignal().add(this, &KaButton::onMouseMove, 0.0f);
}

KaButton::~KaButton()
{
    setVisible(false);
    // The input manager may already be gone at this point.
    if (KaInputMgr* input = KaInputMgr::existingInstance()) {
        input->onMovePrioritySignal().remove(this, &KaButton::onMouseMove);
        removeInputCallbacks();
    }
}

void KaButton::setTag(uintptr_t)
{
}

float KaButton::worldZ()
{
    return (worldTransformationMatrix() * KaVector3f32(0.0f, 0.0f, 0.0f)).z;
}

void KaButton::registerInputCallbacks()
{
    KaInputMgr* input = KaInputMgr::instance();
    const float z = worldZ();
    input->onButtonDownSignal().add(this, &KaButton::onMousePressed, z);
    input->onButtonUpSignal().add(this, &KaButton::onMouseClickValidated, z);
    input->onButtonUpSignal().add(this, &KaButton::onMouseReleased, KaInputPriority::First);
}

void KaButton::removeInputCallbacks()
{
    KaInputMgr* input = KaInputMgr::existingInstance();
    if (!input)
        return;
    input->onButtonDownSignal().remove(this, &KaButton::onMousePressed);
    input->onButtonUpSignal().remove(this, &KaButton::onMouseClickValidated);
    input->onButtonUpSignal().remove(this, &KaButton::onMouseReleased);
}

void KaButton::setPosition(const KaVector3f32& position)
{
    Ka3DObject::setPosition(position);
    if (visible) {
        KaInputMgr* input = KaInputMgr::instance();
        // These two are ordered by the z given to add, so they are taken out and added again at
        // the new depth; onMouseReleased keeps its fixed priority.
        input->onButtonDownSignal().remove(this, &KaButton::onMousePressed);
        input->onButtonUpSignal().remove(this, &KaButton::onMouseClickValidated);
        const float z = worldZ();
        input->onButtonDownSignal().add(this, &KaButton::onMousePressed, z);
        input->onButtonUpSignal().add(this, &KaButton::onMouseClickValidated, z);
    }
    // The button may have moved under, or away from, a resting pointer.
    recount();
}

void KaButton::setVisible(bool show)
{
    if (show == visible)
        return;
    if (!show) {
        if (pressed) {
            // Cleared before onUp but while visible is still true, so a handler sees a released,
            // visible button.
            pressed = false;
            onUp.call();
        }
        visible = false;
        removeInputCallbacks();
        pointers.clear();
        return;
    }
    visible = true;
    registerInputCallbacks();
}

void KaButton::setEnabled(bool enable)
{
    enabled = enable;
    if (!enable)
        releasePointers();
}

void KaButton::releasePointers()
{
    // A pointer still held down is forgotten here, so its later release gives no click.
    pointers.clear();
    if (pressed) {
        pressed = false;
        onUp.call();
    }
}

void KaButton::setPressed(bool press)
{
    // Several pointers holding the button give one onDown, since an unchanged state returns here.
    if (press == pressed)
        return;
    pressed = press;
    if (press)
        onDown.call();
    else
        onUp.call();
}

bool KaButton::containsPoint(int x, int y)
{
    const KaMatrix4x4 inverse = worldTransformationMatrix().inverse();
    const KaVector3f32 local = inverse * KaVector3f32(float(x), float(y), 0.0f);
    const KaVector3f32 s = size();
    // Half-open: with width 100, local x 0 is inside and 100 is not, and an empty size contains
    // nothing.
    return local.x >= 0.0f && local.x < s.x && local.y >= 0.0f && local.y < s.y;
}

unsigned int KaButton::pointersInside()
{
    if (!visible || !enabled)
        return 0;
    KaInputMgr* input = KaInputMgr::instance();
    unsigned int n = 0;
    for (unsigned int i = 0; i < pointers.size(); ++i) {
        const KaVector2s32 p = input->position(pointers[i]);
        if (containsPoint(p.x, p.y))
            ++n;
    }
    return n;
}

void KaButton::recount()
{
    setPressed(pointersInside() > 0);
}

bool KaButton::onMouseMove(unsigned int pointer)
{
    // Only pointers pressed here count, so hovering does nothing, while dragging out emits onUp
    // and dragging back in emits onDown.
    if (!pointers.find(pointer))
        return false;
    recount();
    return false;
}

bool KaButton::onMousePressed(unsigned int pointer)
{
    if (!visible)
        return false;
    const KaVector2s32 p = KaInputMgr::instance()->position(pointer);
    if (!containsPoint(p.x, p.y))
        return false;
    if (enabled) {
        pointers.pushBack(pointer);
        setPressed(true);
    }
    // A disabled button takes the press too: nothing behind it gets it.
    return true;
}

bool KaButton::onMouseReleased(unsigned int pointer)
{
    unsigned int index = 0;
    if (!pointers.find(pointer, &index)) {
        releasedHere = false;
        return false;
    }
    const unsigned int last = pointers.size() - 1;
    // The last entry fills the gap: removing 4 from 4, 7, 9 leaves 9, 7. The order is free, since
    // the list is only searched and counted.
    if (index != last)
        pointers[index] = pointers[last];
    pointers.resize(last);
    recount();
    releasedHere = true;
    return false;
}

bool KaButton::onMouseClickValidated(unsigned int pointer)
{
    if (!visible || !enabled)
        return false;
    const KaVector2s32 p = KaInputMgr::instance()->position(pointer);
    if (!containsPoint(p.x, p.y))
        return false;
    // False when the press began elsewhere: the release is then consumed without a click.
    if (releasedHere) {
        // Another pointer still holds the button: no click yet.
        if (pointersInside() > 0)
            return true;
        onClick.call();
    }
    return true;
}
