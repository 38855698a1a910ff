/*
 * Turns an SDL key code into a Windows virtual-key number. Letters, digits, function keys and
 * keypad digits lie in consecutive runs on both sides, so they are computed as an offset from the
 * start of their run. The remaining keys have no such order and are looked up in a constant table.
 * Nothing is stored between calls.
 */
#include "KaKeyTable.h"

#include <SDL.h>

namespace {

// One pair of the table. Several SDL keys may share a virtual key: left and right Shift both give
// 0x10, and the three return keys all give 0x0D.
struct KeyEntry
{
    SDL_Keycode sdl;
    unsigned int vk;
};

// Keys that are not letters, digits or function keys.
const KeyEntry g_keys[] = {
    {SDLK_BACKSPACE, kaVkBack},
    {SDLK_TAB, kaVkTab},
    {SDLK_RETURN, kaVkReturn},
    {SDLK_RETURN2, kaVkReturn},
    {SDLK_KP_ENTER, kaVkReturn},
    {SDLK_LSHIFT, kaVkShift},
    {SDLK_RSHIFT, kaVkShift},
    {SDLK_LCTRL, kaVkControl},
    {SDLK_RCTRL, kaVkControl},
    {SDLK_LALT, kaVkMenu},
    {SDLK_RALT, kaVkMenu},
    {SDLK_PAUSE, kaVkPause},
    {SDLK_CAPSLOCK, kaVkCapital},
    {SDLK_ESCAPE, kaVkEscape},
    {SDLK_SPACE, kaVkSpace},
    {SDLK_PAGEUP, kaVkPrior},
    {SDLK_PAGEDOWN, kaVkNext},
    {SDLK_END, kaVkEnd},
    {SDLK_HOME, kaVkHome},
    {SDLK_LEFT, kaVkLeft},
    {SDLK_UP, kaVkUp},
    {SDLK_RIGHT, kaVkRight},
    {SDLK_DOWN, kaVkDown},
    {SDLK_PRINTSCREEN, kaVkSnapshot},
    {SDLK_INSERT, kaVkInsert},
    {SDLK_DELETE, kaVkDelete},
    {SDLK_LGUI, kaVkLWin},
    {SDLK_RGUI, kaVkRWin},
    {SDLK_APPLICATION, kaVkApps},
    {SDLK_KP_MULTIPLY, kaVkMultiply},
    {SDLK_KP_PLUS, kaVkAdd},
    {SDLK_KP_MINUS, kaVkSubtract},
    {SDLK_KP_PERIOD, kaVkDecimal},
    {SDLK_KP_DECIMAL, kaVkDecimal},
    {SDLK_KP_DIVIDE, kaVkDivide},
    {SDLK_NUMLOCKCLEAR, kaVkNumLock},
    {SDLK_SCROLLLOCK, kaVkScroll},
    {SDLK_SEMICOLON, kaVkOem1},
    {SDLK_EQUALS, kaVkOemPlus},
    {SDLK_COMMA, kaVkOemComma},
    {SDLK_MINUS, kaVkOemMinus},
    {SDLK_PERIOD, kaVkOemPeriod},
    {SDLK_SLASH, kaVkOem2},
    {SDLK_BACKQUOTE, kaVkOem3},
    {SDLK_LEFTBRACKET, kaVkOem4},
    {SDLK_BACKSLASH, kaVkOem5},
    {SDLK_RIGHTBRACKET, kaVkOem6},
    {SDLK_QUOTE, kaVkOem7},
    {SDLK_LESS, kaVkOem102},
};

} // namespace

unsigned int kaPlatformVirtualKey(int sdlKeycode)
{
    const SDL_Keycode k = sdlKeycode;
    // Letters: SDL uses the lower-case characters, virtual keys the upper.
    if (k >= SDLK_a && k <= SDLK_z)
        return 0x41u + static_cast<unsigned int>(k - SDLK_a);
    // The digits of the main row keep their character codes: SDLK_7 gives 0x30 + 7 = 0x37.
    if (k >= SDLK_0 && k <= SDLK_9)
        return 0x30u + static_cast<unsigned int>(k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return kaVkF1 + static_cast<unsigned int>(k - SDLK_F1);
    // SDL's codes for F13 to F24 do not follow on from F12, so this run needs its own base. F13
    // gives 0x70 + 12 = 0x7C and F24 gives 0x87.
    if (k >= SDLK_F13 && k <= SDLK_F24)
        return kaVkF1 + 12u + static_cast<unsigned int>(k - SDLK_F13);
    // SDL numbers keypad 0 after keypad 9, while the virtual keys start with it, so it cannot join
    // the range below. There keypad 5 gives 0x60 + 1 + 4 = 0x65.
    if (k == SDLK_KP_0)
        return kaVkNumpad0;
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return kaVkNumpad0 + 1u + static_cast<unsigned int>(k - SDLK_KP_1);
    for (const KeyEntry& e : g_keys) {
        if (e.sdl == k)
            return e.vk;
    }
    return 0;
}
