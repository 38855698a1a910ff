/*
 * Holds the steps menu pages share: starting a game and undoing a failed start, showing one
 * avatar, and deleting a profile's saves.
 */
#include "MenuPages.h"

#include "base/ProfileFiles.h"
#include "core/KaSaveFile.h"
#include "foundation/KaLog.h"

bool startGame(GameContext& context, bool prologue, const KaString& saveFile, const char* page)
{
    return startGame(context, prologue, false, saveFile, page);
}

bool startGame(GameContext& context, bool prologue, bool keepCombinations, const KaString& saveFile,
               const char* page)
{
    // The save is read only once the in-game GUI is up; a failure of either ends in the same
    // unload.
    if (context.loadInGameGui(prologue, keepCombinations) && context.load(saveFile))
        return true;
    KaLog("[%s] the game could not start, back to the menu\n", page);
    context.unloadInGameGui();
    return false;
}

void showActiveAvatar(const KaLuaGUI& gui, int activeProfile)
{
    // An activeProfile outside 0 to 4 hides all five.
    const int kProfiles = 5;
    for (int i = 0; i < kProfiles; ++i) {
        KaString avatar;
        avatar.format("avatarButton%d", i);
        guiSetVisible(gui, avatar, i == activeProfile);
    }
}

void removeGameSaves(int profile)
{
    // The numbered saves: "0.xml" to "29.xml".
    const int numberedSaves = 30;
    KaBackup* backup = KaBackup::instance();
    // -1 stands for "save.xml", so 31 names are tried.
    for (int n = -1; n < numberedSaves; ++n) {
        const KaString file = profileFileName(profile, n < 0 ? KaString("save.xml") : numberedName("", n) + ".xml");
        if (backup->exists(file))
            backup->remove(file);
    }
}
