#pragma once
// The data folder of the journal pages' targets: the menu bar fixture of
// the tests (the documents page's two pages of four slots, the icon's GUI,
// the diary's book and pages), copied once into a scratch folder that
// becomes the working directory, so that the pages read what they would in
// a game.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "KaFuzz.h"

namespace kafuzz {

inline void enterJournalFolder(const std::string& name)
{
    static bool entered = false;
    if (entered)
        return;
    entered = true;
    const std::string root = freshFolder(name);
    const std::string source = std::string(KA_FUZZ_SOURCE_DIR) + "/tests/game/journal/data/MenuPages";
    std::filesystem::copy(source, root, std::filesystem::copy_options::recursive);
    if (chdir(root.c_str()) != 0)
        std::abort();
}

} // namespace kafuzz
