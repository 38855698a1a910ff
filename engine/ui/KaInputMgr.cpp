/*
 * Turns raw pointer, button and key events into stored state and signals for listeners. Window
 * positions are flipped and transformed, then go through the same setter as engine positions,
 * which stores the move, records a timed sample for pointer 0 and emits the move signals. Averages
 * and speeds are computed on demand by walking those samples backwards from the newest. State is
 * written before signals are emitted, so handlers that query the manager see the new values. While
 * locked, button, key and engine position changes are dropped, not queued.
 */
#include "KaInputMgr.h"

#include <cmath>

#include "foundation/KaMathUtil.h"
#include "foundation/KaMatrix4x4.h"
#include "foundation/KaQuaternion.h"
#include "KaScreen.h"

namespace {

KaInputMgr* g_inputMgr = nullptr;

// Steps back inside a ring. It adds count just once, so index must be at least -count: with 20
// slots, -1 gives 19 and -20 gives 0.
int previousIndex(int index, int count)
{
    return index < 0 ? index + count : index;
}

} // namespace

KaInputMgr* KaInputMgr::instance()
{
    if (!g_inputMgr)
        g_inputMgr = new KaInputMgr();
    return g_inputMgr;
}

KaInputMgr* KaInputMgr::existingInstance()
{
    return g_inputMgr;
}

void KaInputMgr::deleteInstance()
{
    KaInputMgr* mgr = g_inputMgr;
    // Nulled before the delete, so existingInstance() returns null while the destructor runs.
    g_inputMgr = nullptr;
    delete mgr;
}

KaInputMgr::KaInputMgr()
    : locked(false),
      motionIndex(0),
      rotation(0.0f),
      offset(0, 0),
      transformScale(0.0f, 0.0f, 0.0f),
      sampleIndex(0),
      sampleCount(0)
{
    for (bool& k : keyStates)
        k = false;
    for (auto& s : motionSamples)
        s[0] = s[1] = s[2] = 0;
    for (TimedSample& s : timedSamples)
        s = TimedSample{0.0f, 0, 0};
    init();
}

KaInputMgr::~KaInputMgr()
{
    // Covers a manager deleted directly rather than through deleteInstance(); another instance
    // leaves the global pointer alone.
    if (g_inputMgr == this)
        g_inputMgr = nullptr;
}

// Signal registrations are not touched, so handlers stay connected across a reset.
void KaInputMgr::init()
{
    locked = false;
    pointers.detach();
    pointers.resize(1);
    pointers[0] = MouseData{false, false, false, KaVector2s32(), KaVector2s32(), KaVector2s32()};
    rotation = 0.0f;
    offset = KaVector2s32(0, 0);
    transformScale = KaVector3f32(1.0f, 1.0f, 1.0f);
    for (auto& s : motionSamples)
        s[0] = s[1] = s[2] = 0;
    motionIndex = 0;
    spareClock.resume();
    sampleIndex = 0;
    // Averages and speeds read only what is recorded from here on.
    sampleCount = 0;
    sampleClock.resume();
    for (bool& k : keyStates)
        k = false;
}

// Growing fills the gap as well: asking for pointer 3 when one slot exists creates slots 1 to 3,
// released at (0, 0). The returned address points into the array, so it must not be kept across
// anything that may grow it.
KaInputMgr::MouseData* KaInputMgr::pointerData(unsigned int pointer, bool grow)
{
    if (pointer >= maxPointers)
        return nullptr;
    if (pointer >= pointers.size()) {
        if (!grow)
            return nullptr;
        const unsigned int oldSize = pointers.size();
        pointers.resize(pointer + 1);
        for (unsigned int i = oldSize; i < pointers.size(); ++i)
            pointers[i] = MouseData{false, false, false, KaVector2s32(), KaVector2s32(), KaVector2s32()};
    }
    return &pointers[pointer];
}

bool KaInputMgr::keyState(int key) const
{
    if (key < 0 || key >= KaKeyCount)
        return false;
    return keyStates[key];
}

// ---------------------------------------------------------------------------
// Buttons

bool KaInputMgr::isButtonDown(unsigned int pointer)
{
    const MouseData* data = pointerData(pointer, false);
    return data && data->down;
}

void KaInputMgr::cancelClick(bool state, unsigned int pointer)
{
    if (locked)
        return;
    // Must come before the flag is set, since setButtonState ignores changes while the flag is up.
    // For pointer 0 held down, cancelClick(false, 0) emits the up signal here; the real release
    // then finds the state already up, clears the flag and emits nothing, and the next press works
    // normally.
    setButtonState(state, 0);
    MouseData* data = pointerData(pointer, true);
    if (data)
        data->ignoreUntilRelease = true;
}

void KaInputMgr::setButtonState(bool down, unsigned int pointer)
{
    if (locked)
        return;
    MouseData* data = pointerData(pointer, true);
    if (!data)
        return;
    // A repeated state emits no signal, but it is what ends the ignore period begun by
    // cancelClick.
    if (data->down == down) {
        data->ignoreUntilRelease = false;
        return;
    }
    // Done before the ignore test, so a release that is then ignored still marks the next move as
    // a fresh start.
    if (!down)
        data->resetPrevious = true;
    if (data->ignoreUntilRelease)
        return;
    data->down = down;
    // The handlers may add pointers: `data` is not used past this point.
    if (down) {
        // The left-button signal is a fallback: it is emitted for pointer 0 only when the
        // per-pointer signal's call returns false.
        if (!buttonDownSignal.call(pointer) && pointer == 0)
            leftButtonDownSignal.call();
    } else {
        if (!buttonUpSignal.call(pointer) && pointer == 0)
            leftButtonUpSignal.call();
    }
}

KaSignal0Param& KaInputMgr::onLeftButtonUpSignal()
{
    return leftButtonUpSignal;
}

KaSignal0Param& KaInputMgr::onLeftButtonDownSignal()
{
    return leftButtonDownSignal;
}

KaSignal0Param& KaInputMgr::spareButtonSignal()
{
    return spareSignal;
}

KaSignal1Param<unsigned int>& KaInputMgr::onButtonUpSignal()
{
    return buttonUpSignal;
}

KaSignal1Param<unsigned int>& KaInputMgr::onButtonDownSignal()
{
    return buttonDownSignal;
}

// ---------------------------------------------------------------------------
// Positions

KaVector2s32 KaInputMgr::position(unsigned int pointer)
{
    const MouseData* data = pointerData(pointer, false);
    return data ? data->position : KaVector2s32();
}

KaVector2s32 KaInputMgr::rawPosition(unsigned int pointer)
{
    const MouseData* data = pointerData(pointer, false);
    return data ? data->rawPosition : KaVector2s32();
}

KaVector2s32 KaInputMgr::previousPosition(unsigned int pointer)
{
    const MouseData* data = pointerData(pointer, false);
    return data ? data->previousPosition : KaVector2s32();
}

void KaInputMgr::positionShort(int16_t& x, int16_t& y, unsigned int pointer)
{
    const KaVector2s32 p = position(pointer);
    // Keeps the low 16 bits, so values outside the int16_t range wrap: 40000 becomes -25536.
    x = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(p.x) & 0xFFFFu));
    y = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(p.y) & 0xFFFFu));
}

void KaInputMgr::positionShortB(int16_t& x, int16_t& y, unsigned int pointer)
{
    positionShort(x, y, pointer);
}

float KaInputMgr::secondsSinceLastSample()
{
    return static_cast<float>(sampleClock.timeElapsed() / 1000000.0);
}

KaVector2s32 KaInputMgr::averagePosition(unsigned int pointer, float seconds)
{
    if (pointer != 0)
        return position(0);
    // acc is the age of the sample about to be read. It starts at the newest one's age, and adding
    // a sample's dt gives the age of the one before. With the newest 0.01 s old, its dt 0.02 and a
    // window of 0.025, one sample counts, then acc reaches 0.03 and the walk stops.
    float acc = secondsSinceLastSample();
    unsigned int count = 0;
    int64_t sumX = 0;
    int64_t sumY = 0;
    while (acc < seconds && count < sampleCount) {
        const int i = previousIndex(sampleIndex - 1 - int(count), timedSampleCount);
        acc += timedSamples[i].dt;
        sumX += timedSamples[i].x;
        sumY += timedSamples[i].y;
        ++count;
    }
    // No move fell inside the window, so the pointer has been resting and its current position is
    // the mean.
    if (count == 0)
        return position(0);
    return KaVector2s32(int32_t(sumX / int64_t(count)), int32_t(sumY / int64_t(count)));
}

KaVector2s32 KaInputMgr::speed(float seconds)
{
    // Starting from the time since the last move makes the speed fall while the pointer rests.
    // With x going from 100 to 130 in 0.25 s, then 0.25 s of rest and a window of 1 s, the result
    // is 30 / 0.5 = 60.
    float acc = secondsSinceLastSample();
    unsigned int count = 0;
    int64_t dx = 0;
    int64_t dy = 0;
    // Each step needs the sample before it: only recorded pairs count.
    while (acc < seconds && count < unsigned(timedSampleCount - 1) && count + 1 < sampleCount) {
        const int i = previousIndex(sampleIndex - 1 - int(count), timedSampleCount);
        const int j = previousIndex(i - 1, timedSampleCount);
        acc += timedSamples[i].dt;
        dx += int64_t(timedSamples[i].x) - int64_t(timedSamples[j].x);
        dy += int64_t(timedSamples[i].y) - int64_t(timedSamples[j].y);
        ++count;
    }
    // Avoids dividing by zero when no time has accumulated.
    if (!(acc > 0.0f))
        return KaVector2s32(0, 0);
    return KaVector2s32(KaTruncate(float(dx) / acc), KaTruncate(float(dy) / acc));
}

void KaInputMgr::lastMotion(int16_t& x, int16_t& y, int16_t& z)
{
    const KaVector3f32 m = averageMotionOf(1);
    x = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(KaTruncate(m.x)) & 0xFFFFu));
    y = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(KaTruncate(m.y)) & 0xFFFFu));
    z = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(KaTruncate(m.z)) & 0xFFFFu));
}

KaVector3f32 KaInputMgr::averageMotionOf(unsigned int n)
{
    // Clamped to the ring's size so that no slot is counted twice and previousIndex stays within
    // its range.
    if (n > unsigned(motionSampleCount))
        n = motionSampleCount;
    // No samples asked, none averaged.
    if (n == 0)
        return KaVector3f32(0.0f, 0.0f, 0.0f);
    KaVector3f32 sum(0.0f, 0.0f, 0.0f);
    for (unsigned int k = 0; k < n; ++k) {
        const int i = previousIndex(motionIndex - int(k), motionSampleCount);
        sum.x += float(motionSamples[i][0]);
        sum.y += float(motionSamples[i][1]);
        sum.z += float(motionSamples[i][2]);
    }
    return sum / float(n);
}

KaSignal0Param& KaInputMgr::onMoveSignal()
{
    return moveSignal;
}

KaSignal1Param<unsigned int>& KaInputMgr::onMovePrioritySignal()
{
    return movePrioritySignal;
}

void KaInputMgr::setLocked(bool value)
{
    locked = value;
}

void KaInputMgr::setKeyState(int key, bool down)
{
    if (locked || key < 0 || key >= KaKeyCount)
        return;
    if (keyStates[key] == down)
        return;
    // Stored before the signal, so a handler calling keyState() already reads the key as up. Only
    // releases are signalled here.
    keyStates[key] = down;
    if (!down) {
        // The signal passes its argument by reference, hence a local variable; a handler that
        // changes it does not affect the stored state.
        KaKey code = static_cast<KaKey>(key);
        onKeyUpSignal.call(code);
    }
}

void KaInputMgr::setWindowPosition(const KaVector2s32& windowPosition, unsigned int pointer)
{
    KaMatrix4x4 m;
    m.translate(KaVector3f32(float(offset.x), float(offset.y), 0.0f));
    // A quaternion takes half the angle, in radians: 90 degrees gives about 0.785, whose sine and
    // cosine are both about 0.707.
    const float half = rotation * 3.1415927f / 180.0f * 0.5f;
    m.rotate(KaQuaternion(0.0f, 0.0f, std::sin(half), std::cos(half)));
    m.scale(transformScale);

    const int height = KaTruncate(KaScreen::instance()->size.y);
    // Turns y down into y up before the transform: in a screen 600 high, window y 100 becomes 500.
    // The height is read on each call, so a changed screen size applies from the next event.
    const int flipped = int(uint32_t(height) - uint32_t(windowPosition.y));
    const KaVector3f32 windowPoint(float(windowPosition.x), float(flipped), 0.0f);
    const KaVector3f32 engine = m * windowPoint;

    // Kept even while locked.
    MouseData* data = pointerData(pointer, true);
    if (data)
        data->rawPosition = windowPosition;
    setPosition(KaVector2s32(KaTruncate(engine.x), KaTruncate(engine.y)), pointer);
}

void KaInputMgr::setPosition16(uint16_t x, uint16_t y, int)
{
    // Taken as engine coordinates: the rotation, offset and scale are not applied.
    setPosition(KaVector2s32(int32_t(x), int32_t(y)), 0);
}

void KaInputMgr::setPosition(const KaVector2s32& p, unsigned int pointer)
{
    if (locked)
        return;
    MouseData* data = pointerData(pointer, true);
    // An unchanged position records no sample and emits no signal, so the gap before the next real
    // move covers the whole rest.
    if (!data || data->position == p)
        return;
    if (pointer == 0) {
        const double microseconds = sampleClock.timeFromLastTimeElapsed();
        timedSamples[sampleIndex] = TimedSample{float(microseconds / 1000000.0), p.x, p.y};
        // sampleIndex is the slot to write next, so the newest sample sits just before it; after
        // slot 19 it wraps to 0 and the oldest sample is overwritten.
        sampleIndex = (sampleIndex + 1) % timedSampleCount;
        if (sampleCount < unsigned(timedSampleCount))
            ++sampleCount;
    }
    // After a release the first move gives previous equal to new, so a press elsewhere does not
    // look like a long drag from the old place.
    data->previousPosition = data->resetPrevious ? p : data->position;
    data->position = p;
    // Unlike the buttons, the general move signal for pointer 0 follows whatever this call
    // returns.
    movePrioritySignal.call(pointer);
    if (pointer == 0)
        moveSignal.call();
    // Looked up again: the handlers may have grown the array.
    data = pointerData(pointer, false);
    if (data)
        data->resetPrevious = false;
}

void KaInputMgr::setRotation(float degrees)
{
    // Applies from the next window position on; positions already stored are not recomputed.
    rotation = degrees;
}

void KaInputMgr::setOffset(const KaVector2s32& value)
{
    offset = value;
}

void KaInputMgr::setScale(const KaVector3f32& value)
{
    transformScale = value;
}

KaVector3f32 KaInputMgr::scale()
{
    return transformScale;
}

KaSignal1Param<unsigned int>& KaInputMgr::onKeyDownSignal()
{
    return keyDownSignal;
}
