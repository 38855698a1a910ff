#pragma once
// Keyboard keys as the engine knows them: the Windows virtual-key numbers the
// game's key handlers compare against, from SDL key codes (layout-aware, as
// virtual keys are).

// Virtual-key numbers used by name in the engine.
enum KaVirtualKey : unsigned int
{
    kaVkBack = 0x08,
    kaVkTab = 0x09,
    kaVkReturn = 0x0D,
    kaVkShift = 0x10,
    kaVkControl = 0x11,
    kaVkMenu = 0x12, // Alt
    kaVkPause = 0x13,
    kaVkCapital = 0x14,
    kaVkEscape = 0x1B,
    kaVkSpace = 0x20,
    kaVkPrior = 0x21,
    kaVkNext = 0x22,
    kaVkEnd = 0x23,
    kaVkHome = 0x24,
    kaVkLeft = 0x25,
    kaVkUp = 0x26,
    kaVkRight = 0x27,
    kaVkDown = 0x28,
    kaVkSnapshot = 0x2C,
    kaVkInsert = 0x2D,
    kaVkDelete = 0x2E,
    // '0'..'9' are 0x30..0x39 and 'A'..'Z' 0x41..0x5A.
    kaVkLWin = 0x5B,
    kaVkRWin = 0x5C,
    kaVkApps = 0x5D,
    kaVkNumpad0 = 0x60, // ..0x69
    kaVkMultiply = 0x6A,
    kaVkAdd = 0x6B,
    kaVkSubtract = 0x6D,
    kaVkDecimal = 0x6E,
    kaVkDivide = 0x6F,
    kaVkF1 = 0x70, // ..F24 at 0x87
    kaVkF10 = 0x79,
    kaVkNumLock = 0x90,
    kaVkScroll = 0x91,
    kaVkOem1 = 0xBA,      // ;:
    kaVkOemPlus = 0xBB,   // =+
    kaVkOemComma = 0xBC,
    kaVkOemMinus = 0xBD,
    kaVkOemPeriod = 0xBE,
    kaVkOem2 = 0xBF,      // /?
    kaVkOem3 = 0xC0,      // `~
    kaVkOem4 = 0xDB,      // [{
    kaVkOem5 = 0xDC,      // \|
    kaVkOem6 = 0xDD,      // ]}
    kaVkOem7 = 0xDE,      // '"
    kaVkOem102 = 0xE2     // the extra key of ISO keyboards
};

// The virtual-key number of an SDL key code (SDL_Keycode), 0 when the key has
// none.
unsigned int kaPlatformVirtualKey(int sdlKeycode);
