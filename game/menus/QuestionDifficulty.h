#pragma once
// The question a new profile answers before its first main menu: casual or
// adventure. The answer sets the difficulty and the help options; leaving
// the page writes the active profile's options. The page shows the
// profile's avatar and leads back to the profile page on request.
#include "base/GameContext.h"
#include "base/GameOptions.h"
#include "ui/KaLuaGUI.h"

class GlobalMenu;

class QuestionDifficulty
{
public:
    QuestionDifficulty(GameContext& context, GlobalMenu& background);
    ~QuestionDifficulty();

    // The page's script: a data without it has no question.
    static const char* const kScript;

    // Builds and shows the page over the menu background; false (nothing
    // shown) when the script is missing or cannot be loaded.
    bool enter();
    // Writes the options, then takes the page down.
    void leave();

    bool onAdventureButton();
    bool onCasualButton();
    bool onProfilButton();

    // The help options that go with the adventure: "iPhone" and "iPad"
    // show the markers without the contextual cursor, "PC" and "MacOSX" the
    // reverse; any other platform keeps both.
    static void setAdventureHelp(const KaString& platform, GameOptions& options);

    KaLuaGUI gui;

private:
    QuestionDifficulty(const QuestionDifficulty&) = delete;
    QuestionDifficulty& operator=(const QuestionDifficulty&) = delete;

    // The cross-fade to the main menu, or to the profile page.
    void switchPage(bool toMainMenu);

    GameContext& m_context;
    GlobalMenu& m_background;
};
