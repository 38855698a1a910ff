#pragma once
// The folders of a game test: a data folder of the test's own (the files it
// writes there are all the program finds), and the player's home and
// documents under the same scratch folder. The save folder is
// "<documents>/<title>", the title being the data's application title.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <gtest/gtest.h>

#include "KaTestCapture.h"
#include "KaTestSupport.h"

namespace katest {

struct GameFolders
{
    explicit GameFolders(const std::string& title = "GameTest")
        : root(freshDir(testName())), data(root + "/data"), title(title)
    {
        std::filesystem::create_directories(data);
        writeData("Texts/ApplicationTitle.lua", "applicationTitle = \"" + title + "\"\n");
        // The video and sound of the run: no screen, no sound card.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("HOME", (root + "/home").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (root + "/documents").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/share").c_str(), 1);
        std::filesystem::create_directories(root + "/home");
    }

    std::string saveFolder() const { return root + "/documents/" + title; }
    void writeData(const std::string& relative, const std::string& text) const
    {
        writeFile(data + "/" + relative, text);
    }
    void writeSave(const std::string& relative, const std::string& text) const
    {
        writeFile(saveFolder() + "/" + relative, text);
    }
    std::string readSave(const std::string& relative) const
    {
        return readFile(saveFolder() + "/" + relative);
    }
    bool hasSave(const std::string& relative) const
    {
        return std::filesystem::exists(saveFolder() + "/" + relative);
    }
    // The program's folder becomes the working directory at start-up; tests
    // that build the application themselves go there first.
    void enterData() const { EXPECT_EQ(chdir(data.c_str()), 0); }

    std::string root;
    std::string data;
    std::string title;
};

} // namespace katest
