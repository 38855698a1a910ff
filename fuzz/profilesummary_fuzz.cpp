// The small files of a profile that the menus summarise, read by the
// application and the game controller: the trophies won, the saved game's
// score, the best scores and the Boolean script variables of the prologue
// save. Any file reads as a count, a score or a flag, and what it claims
// has to be in it.
#include <cstdlib>
#include <string>

#include "KaFuzz.h"
#include "KaFuzzApp.h"
#include "app/Application.h"

namespace {

const char* const kFiles[] = {"trophies.xml", "save.xml", "prologue_save.xml", "best_score.xml",
                              "prologue_best_score.xml"};

// One application for the whole run, profile 0 active.
Application& application(std::string& profileFolder)
{
    static std::string saves;
    static Application* app = kafuzz::newFuzzApplication("profilesummary", saves);
    app->setCurrentProfileIndex(0);
    profileFolder = saves + "/Profile0";
    return *app;
}

size_t occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    std::string folder;
    Application& app = application(folder);
    for (const char* file : kFiles)
        kafuzz::writeFile(folder + "/" + file, data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);

    const int trophies = Application::trophiesCount(0);
    if (trophies < 0 || size_t(trophies) > occurrences(text, "Trophy"))
        std::abort(); // only trophies the file lists
    const int score = Application::profileScore(0);
    if (score != 0 && text.find("Score") == std::string::npos)
        std::abort(); // a score only from a "Score" element
    const int best = GameWarp::bestScore(0);
    const int prologueBest = GameWarp::prologueBestScore(0);
    if ((best != 0 || prologueBest != 0) && text.find("BestScore") == std::string::npos)
        std::abort();
    const char* const names[] = {"door", "one", "3D/Hall.wp", ""};
    for (const char* name : names)
        if (app.gameWarp().GetPrologueSaveVariable(name) && text.find("Boolean") == std::string::npos)
            std::abort(); // true only from a "Boolean" element
    // Another profile's files are none of these.
    if (Application::trophiesCount(1) != 0 || Application::profileScore(1) != 0)
        std::abort();
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("trophies.xml", std::string("<?xml version=\"1.0\" ?>\n<GameVersion major=\"1\" minor=\"0\" />\n"
                                          "<TrophiesBrowser><Trophy id=\"I_trophy_001\" /><!-- c -->"
                                          "<Trophy id=\"I_trophy_002\" /></TrophiesBrowser>\n"));
    seeds.add("save.xml", std::string("<?xml version=\"1.0\" ?>\n<GameVersion major=\"1\" minor=\"0\" />\n"
                                      "<WarpName name=\"3D/Hall.wp\" />\n<Score value=\"42\" />\n"
                                      "<Boolean name=\"door\" value=\"1\" />\n<Boolean name=\"one\" />\n"
                                      "<Number name=\"count\" value=\"2\" />\n"));
    seeds.add("best.xml", std::string("<BestScore value=\"31\" />\n"));
    seeds.add("mixed.xml", std::string("<BestScore value=\"-7\"/><Score value=\"x\"/><TrophiesBrowser/>"
                                       "<TrophiesBrowser><Trophy/></TrophiesBrowser><Boolean name=\"\" value=\"9\"/>"));
}
