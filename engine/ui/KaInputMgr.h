#pragma once
// The input manager: state of the pointers and of fifteen keys, window to
// engine coordinates, timed samples of the main pointer for averaged
// positions and speeds, and the signals through which input reaches the
// widgets, the screens and the game.
#include <cstdint>

#include "foundation/KaArray.h"
#include "foundation/KaSignal.h"
#include "core/KaThread.h"
#include "foundation/KaVector.h"

// Key codes of the key signals; the main window maps keyboard keys to them.
enum KaKey : int
{
    KaKeyA = 0,
    KaKeyS = 1,
    KaKeyW = 2,
    KaKeyZ = 3,
    KaKeyReturn = 4,
    KaKeySpace = 5,
    KaKeyUp = 6,
    KaKeyDown = 7,
    KaKeyLeft = 8,
    KaKeyRight = 9,
    KaKeyDivide = 10, // numeric keypad
    KaKeyF1 = 11,
    KaKeyNumLock = 12,
    KaKeyEscape = 13, // Escape sets both 13 and 14, 13 first
    KaKeyEscapeB = 14,
    KaKeyCount = 15
};

class KaInputMgr
{
public:
    // State of one pointer.
    struct MouseData
    {
        bool down;
        bool ignoreUntilRelease; // after cancelClick, until a release arrives
        bool resetPrevious;      // the next move makes previous = new
        KaVector2s32 position;   // engine coordinates
        KaVector2s32 rawPosition; // window pixels, origin top-left
        KaVector2s32 previousPosition;
    };

    // Get-or-create accessor.
    static KaInputMgr* instance();
    // The manager if it was created, else null (the window feeds it only
    // once it exists).
    static KaInputMgr* existingInstance();
    // Deletes the manager and nulls the global pointer (shutdown).
    static void deleteInstance();

    KaInputMgr();
    virtual ~KaInputMgr();

    // Back to the start state: one pointer at (0, 0), identity transform,
    // keys up, unlocked, no recorded samples.
    void init();

    // Pointer numbers: the system uses pointer 0. Others are kept as well, up
    // to maxPointers; beyond that they are ignored and read as released at
    // (0, 0).
    static const unsigned int maxPointers = 16;

    virtual bool isButtonDown(unsigned int pointer);
    // Forces the button state (a release while held) and swallows the real
    // change that follows.
    virtual void cancelClick(bool state, unsigned int pointer);
    virtual KaSignal0Param& onLeftButtonUpSignal();
    virtual KaSignal0Param& onLeftButtonDownSignal();
    virtual KaSignal0Param& spareButtonSignal();
    virtual KaSignal1Param<unsigned int>& onButtonUpSignal();
    virtual KaSignal1Param<unsigned int>& onButtonDownSignal();
    virtual KaVector2s32 position(unsigned int pointer);
    // Mean position of pointer 0 over the samples of the last `seconds`.
    virtual KaVector2s32 averagePosition(unsigned int pointer, float seconds);
    virtual KaVector2s32 rawPosition(unsigned int pointer);
    virtual KaVector2s32 previousPosition(unsigned int pointer);
    virtual void positionShort(int16_t& x, int16_t& y, unsigned int pointer);
    virtual void positionShortB(int16_t& x, int16_t& y, unsigned int pointer);
    virtual void lastMotion(int16_t& x, int16_t& y, int16_t& z);
    virtual KaVector3f32 averageMotionOf(unsigned int n);
    virtual KaSignal0Param& onMoveSignal();
    virtual KaSignal1Param<unsigned int>& onMovePrioritySignal();
    virtual void setLocked(bool locked);
    virtual void setButtonState(bool down, unsigned int pointer);
    virtual void setKeyState(int key, bool down);
    // Window pixels (origin top-left, y down) through the transform.
    virtual void setWindowPosition(const KaVector2s32& windowPosition, unsigned int pointer);
    virtual void setPosition16(uint16_t x, uint16_t y, int unused);
    virtual void setPosition(const KaVector2s32& position, unsigned int pointer);
    virtual void setRotation(float degrees);
    virtual void setOffset(const KaVector2s32& offset);
    virtual void setScale(const KaVector3f32& scale);
    virtual KaVector3f32 scale();
    // Emitted by the main window on every key press, repeats included, with
    // the keyboard's virtual-key number.
    virtual KaSignal1Param<unsigned int>& onKeyDownSignal();
    // Mean velocity of pointer 0 over the last `seconds`, units per second.
    virtual KaVector2s32 speed(float seconds);

    bool isLocked() const { return locked; }
    bool keyState(int key) const;
    // Moves of pointer 0 recorded since init, at most 20.
    unsigned int recordedSamples() const { return sampleCount; }

    // Emitted when a key goes up; registered on directly.
    KaSignal1Param<KaKey&> onKeyUpSignal;

    static const int motionSampleCount = 100;
    static const int timedSampleCount = 20;

private:
    KaInputMgr(const KaInputMgr&) = delete;
    KaInputMgr& operator=(const KaInputMgr&) = delete;

    // The pointer's state; with `grow` the array is extended to reach it.
    // Null when it does not exist (or is beyond maxPointers).
    MouseData* pointerData(unsigned int pointer, bool grow);
    // Seconds since the newest sample, without restarting the lap.
    float secondsSinceLastSample();

    struct TimedSample
    {
        float dt; // seconds since the previous sample
        int x;
        int y;
    };

    bool locked;
    bool keyStates[KaKeyCount];
    KaSignal0Param leftButtonUpSignal;
    KaSignal0Param spareSignal;
    KaSignal0Param leftButtonDownSignal;
    KaSignal1Param<unsigned int> buttonUpSignal;
    KaSignal1Param<unsigned int> buttonDownSignal;
    KaArray<MouseData> pointers;
    int16_t motionSamples[motionSampleCount][3];
    int motionIndex;
    KaSignal0Param moveSignal;
    KaSignal1Param<unsigned int> movePrioritySignal;
    float rotation;
    KaVector2s32 offset;
    KaVector3f32 transformScale;
    KaSignal1Param<unsigned int> keyDownSignal;
    KaRealTimer spareClock;
    TimedSample timedSamples[timedSampleCount];
    int sampleIndex;
    unsigned int sampleCount;
    KaRealTimer sampleClock;
};
