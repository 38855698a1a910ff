#pragma once
// A game on fixture data, run by the harness with profile 0 active: the
// committed scripts and screens of data/WarpGame, three small warps made by
// the panorama writer ("3D/Hall.wp" red, "3D/Room.wp" blue, "3D/Cellar.wp"
// green, each face one flat colour, each with a lamp behind the starting
// view that clicks can pick, a marker on the lamp and an exit marker),
// sounds of a few seconds
// and the score's digit pictures.
//
// The warp scripts reach the test through script functions of its own,
// registered at every game load after the game's own interface when one was
// installed before SetUp (the tests of the interface install it); a test
// function stands in only for a name the interface does not have:
//   Note(text)                    appended to scriptNotes()
//   PlaySound(path, loopCount)    GameWarp::playSound at volume 1
//   AddRandomSound(list, path, weight)  at weight and volume 1
//   PlayRandomSound(list)
//   ChangeWarp(path, fade, zoom)  GameWarp::enterWarp
//   MarkerCount()                 the current panorama's markers
//   MarkerType(name)              the type of its marker of that name, -1
//   SoundCount()                  the game sounds
//   HasSave()                     whether "Profile0/save.xml" exists
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "GameFolders.h"
#include "GameHarness.h"
#include "app/Application.h"

namespace katest {

std::vector<std::string>& scriptNotes();

class WarpGameTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    Application& app() { return *Application::instance(); }
    GameWarp& game() { return app().gameWarp(); }

    // The in-game screen, then the load of "save.xml" (a new game without
    // it), then one frame.
    void startGame(bool prologue = false);
    // Leaves the game and lets the deletions it queued happen.
    void leaveGame();
    // The log from the given length on.
    std::string logSince(size_t length) const;
    // Each named script function notes its name and its arguments.
    void defineCallbacks(const std::vector<std::string>& names);
    // A chunk run in the game's script state; false when it fails.
    bool runLua(const std::string& chunk);

    // A time record in the game's, as a visit of the puzzle of that name
    // leaves it.
    enum Outcome
    {
        Unsolved,
        Won,
        Skipped
    };
    void addTimeRecord(const char* name, int played, int tries, Outcome outcome = Unsolved);

    // Files of the profile's folder.
    std::string profileFile(const std::string& name) const;
    void writeProfileFile(const std::string& name, const std::string& text) const;
    bool hasProfileFile(const std::string& name) const;
    std::string readProfileFile(const std::string& name) const;

    GameFolders folders;
    std::unique_ptr<GameHarness> harness;
};

} // namespace katest
