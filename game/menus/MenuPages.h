#pragma once
// What several menu pages share.
#include "base/GameContext.h"
#include "base/GuiLookup.h"

// Starts the game (or the prologue) from the save file, or at its first
// warp when there is none. A game that cannot start leaves no in-game
// screen behind: logged under the page's name, false, and the caller puts
// its page back.
bool startGame(GameContext& context, bool prologue, const KaString& saveFile, const char* page);
// The same, keeping the found medicine combinations when asked (the main
// game after the prologue).
bool startGame(GameContext& context, bool prologue, bool keepCombinations, const KaString& saveFile,
               const char* page);

// A new game: the profile's game save "save.xml" and its numbered saves
// "0.xml" to "29.xml" are deleted (the prologue's save stays).
void removeGameSaves(int profile);

// The profile corner: "profilButton" and "avatarButton" lead to the profile
// page and let the click through to what lies beneath, and only the active
// profile's avatar ("avatarButton0" to "avatarButton4") shows.

void showActiveAvatar(const KaLuaGUI& gui, int activeProfile);

template <class Page>
void bindProfileCorner(const KaLuaGUI& gui, Page* page, bool (Page::*onProfile)(), int activeProfile)
{
    const char* const names[] = {"profilButton", "avatarButton"};
    for (const char* name : names) {
        if (KaButtonLayout* button = guiButton(gui, name)) {
            button->onValidatedSignal.add(page, onProfile, 0.0f);
            button->clickPassThrough = true;
        }
    }
    showActiveAvatar(gui, activeProfile);
}
