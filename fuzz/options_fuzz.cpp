// The options file of a profile and the active-profile record, read by the
// application from the save folder; what it writes back reads the same.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "KaFuzz.h"
#include "KaFuzzApp.h"
#include "app/Application.h"
#include "core/KaCore.h"
#include "media/KaSoundManager.h"

namespace {

// Gives the same bytes to the application twice, first as the active-profile record in the save
// folder, then as the options file of profile 0. After the second read it takes a snapshot, has
// the application write its options and read them again, and compares a new snapshot with the
// first. The application and the sound manager outlive each input. Most seeds are files the
// application wrote, fetched with contents.
std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, not an error.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The order gives Snapshot::volumes its meaning: index 1 is music. The array size and the loops
// over 4 must follow this list.
const char* const kVolumes[] = {"sfx", "music", "dialog", "video"};

// Holds copies, so reading the options again cannot change a snapshot already taken. The volumes
// come from the sound manager, as they are not compared through GameOptions.
struct Snapshot
{
    GameOptions options;
    float volumes[4];
    int profile;
};

Snapshot snapshot(Application& app)
{
    Snapshot s;
    s.options = app.options();
    for (int i = 0; i < 4; ++i)
        s.volumes[i] = KaSoundManager::instance()->channelVolume(kVolumes[i]);
    s.profile = app.currentProfileIndex();
    return s;
}

// Flags must match exactly, volumes within 1e-6: one third written as 0.333333 is off by about
// 3e-7 and still counts as equal.
bool same(const Snapshot& a, const Snapshot& b)
{
    const GameOptions& x = a.options;
    const GameOptions& y = b.options;
    bool equal = x.markers == y.markers && x.contextualCursor == y.contextualCursor &&
                 x.inverseLook == y.inverseLook && x.compassLook == y.compassLook &&
                 x.dragMouse == y.dragMouse && x.difficulty == y.difficulty && x.subtitles == y.subtitles &&
                 x.debugResolutionSet == y.debugResolutionSet && x.debugFullScreenSet == y.debugFullScreenSet;
    // Volumes go through six decimals.
    for (int i = 0; i < 4; ++i)
        equal = equal && std::abs(a.volumes[i] - b.volumes[i]) <= 1e-6f;
    return equal;
}

// One application for the whole run.
Application& application(std::string& saves)
{
    // Declared before app because the initialiser of app passes it on to receive the save folder.
    // Later calls only copy the path out.
    static std::string folder;
    static Application* app = kafuzz::newFuzzApplication("options", folder);
    saves = folder;
    return *app;
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    std::string saves;
    Application& app = application(saves);

    kafuzz::writeFile(saves + "/options.xml", data, size);
    app.readActiveProfile("options.xml");
    if (app.currentProfileIndex() < -1 || app.currentProfileIndex() > 4)
        std::abort(); // only the five profiles, or none

    kafuzz::writeFile(saves + "/Profile0/options.xml", data, size);
    // The record just read may have selected another profile, while the bytes were written to
    // Profile0.
    app.setCurrentProfileIndex(0);
    app.readOptions("options.xml");
    for (const char* channel : kVolumes) {
        const float v = KaSoundManager::instance()->channelVolume(channel);
        // Written as a negated range so that a NaN, which fails both comparisons, aborts too.
        if (!(v >= 0.0f && v <= 1.0f))
            std::abort(); // volumes stay within 0 to 1
    }
    // The comparison starts from what the application made of the input, not from the raw bytes,
    // which may be malformed or out of range.
    const Snapshot read = snapshot(app);
    app.writeOptions("options.xml");
    app.readOptions("options.xml");
    if (!same(read, snapshot(app)))
        std::abort(); // what is written reads back the same
    // Keeps recording from running on into the next input.
    KaCore::instance()->setActivityRecording(false);
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    // Files as the application itself writes them.
    std::string saves;
    Application& app = application(saves);
    app.setCurrentProfileIndex(2);
    app.writeActiveProfile("options.xml");
    seeds.add("active.xml", contents(saves + "/options.xml"));

    app.setCurrentProfileIndex(0);
    // Nothing here writes this file, so the seed shows the settings left when there is no file to
    // read.
    app.readOptions("missing.xml");
    app.writeOptions("options.xml");
    seeds.add("fresh.xml", contents(saves + "/Profile0/options.xml"));

    // A reference into the application, so the changes below reach writeOptions directly.
    GameOptions& options = app.options();
    options.difficulty = false;
    options.inverseLook = true;
    options.debugResolutionSet = true;
    options.debugFullScreenSet = true;
    KaSoundManager::instance()->setChannelVolume("music", 0.25f);
    KaSoundManager::instance()->setChannelVolume("sfx", 0.5f);
    app.writeOptions("options.xml");
    std::string changed = contents(saves + "/Profile0/options.xml");
    changed += "<DebugLanguage value=\"fr\" />\n<DebugPlatform value=\"PC\" />\n<DebugPart value=\"Part1\" />\n"
               "<ActivityTracking value=\"0\" path=\"tracks\" />\n";
    seeds.add("changed.xml", changed);
    // A repeated element, a volume above 1 and a profile past the last index, 4, press on the
    // bounds the target checks.
    seeds.add("repeated.xml", std::string("<SFXVolume value=\"0.1\"/><SFXVolume value=\"7\"/>"
                                          "<Subtitles value=\"-1\"/><ActiveProfile value=\"9\"/>"));
}
