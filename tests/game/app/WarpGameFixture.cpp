/*
 * Builds a small playable game on generated data for tests and lets its Lua scripts report back to
 * them. SetUp writes panoramas, tones and digit pictures into the test's folders, starts the
 * harness, then replaces the Lua opener with one that runs the game's own opener before adding the
 * test functions. Script calls reach the running GameWarp through the Application singleton, and
 * what scripts note gathers in one static list that SetUp clears. TearDown destroys the harness
 * and puts the saved opener back.
 */
#include "WarpGameFixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/KaLua.h"
#include "core/KaSaveFile.h"
#include "foundation/KaObject.h"
#include "katools/PanoramaWriter.h"
#include "katools/PngWriter.h"
#include "katools/SoundWriter.h"
#include "warp/KaMarker3.h"
#include "warp/KaWarp3.h"

namespace katest {

namespace {

// Looked up again at each call, because a Lua C function receives only the state and has no
// pointer to the fixture.
GameWarp& currentGame()
{
    return Application::instance()->gameWarp();
}

int scriptNote(lua_State* state)
{
    // luaL_checkstring accepts numbers as well as strings; for other types it raises a Lua error,
    // so nothing is appended.
    scriptNotes().push_back(luaL_checkstring(state, 1));
    return 0;
}

int scriptPlaySound(lua_State* state)
{
    currentGame().playSound(luaL_checkstring(state, 1), int(luaL_checkinteger(state, 2)), 1.0f);
    return 0;
}

int scriptAddRandomSound(lua_State* state)
{
    currentGame().addRandomSound(luaL_checkstring(state, 1), luaL_checkstring(state, 2), 1.0f, 1.0f);
    return 0;
}

int scriptPlayRandomSound(lua_State* state)
{
    currentGame().playRandomSound(luaL_checkstring(state, 1));
    return 0;
}

int scriptChangeWarp(lua_State* state)
{
    // Missing arguments count as false, so ChangeWarp(path) neither fades nor zooms. Lua treats 0
    // as true, so passing 0 switches the option on.
    currentGame().enterWarp(KaPath(luaL_checkstring(state, 1)), lua_toboolean(state, 2) != 0,
                            lua_toboolean(state, 3) != 0);
    return 0;
}

int scriptMarkerCount(lua_State* state)
{
    KaWarp3* warp = currentGame().globalWarp.currentWarp();
    // -1 tells "no current warp" apart from a warp that has no markers, which gives 0.
    lua_pushinteger(state, warp ? lua_Integer(warp->markers.size()) : -1);
    return 1;
}

int scriptMarkerType(lua_State* state)
{
    KaMarker3* marker = currentGame().globalWarp.markerByName(luaL_checkstring(state, 1));
    lua_pushinteger(state, marker ? marker->type : -1);
    return 1;
}

int scriptSoundCount(lua_State* state)
{
    lua_pushinteger(state, lua_Integer(currentGame().gameSounds.size()));
    return 1;
}

int scriptHasSave(lua_State* state)
{
    lua_pushboolean(state, KaBackup::instance()->exists("Profile0/save.xml"));
    return 1;
}

// The game's own interface, when one was installed before the test.
KaLuaContext::GameApiOpener g_gameApi = nullptr;

void openTestApi(lua_State* state)
{
    // Has to run before the loop below, which tests which names are already taken.
    if (g_gameApi)
        g_gameApi(state);
    const luaL_Reg functions[] = {{"Note", scriptNote},
                                  {"PlaySound", scriptPlaySound},
                                  {"AddRandomSound", scriptAddRandomSound},
                                  {"PlayRandomSound", scriptPlayRandomSound},
                                  {"ChangeWarp", scriptChangeWarp},
                                  {"MarkerCount", scriptMarkerCount},
                                  {"MarkerType", scriptMarkerType},
                                  {"SoundCount", scriptSoundCount},
                                  {"HasSave", scriptHasSave}};
    for (const luaL_Reg& f : functions) {
        // lua_getglobal pushes one value even for an undefined name, hence the pop on both paths.
        // If the game's interface defines PlaySound, the value is not nil and scripts keep the
        // game's function.
        lua_getglobal(state, f.name);
        const bool taken = !lua_isnil(state, -1);
        lua_pop(state, 1);
        if (!taken)
            lua_register(state, f.name, f.func);
    }
}

// Writes one warp whose six faces share a flat colour. A failed assertion returns only from this
// helper, so the caller has to ask for the failure itself.
void writePanoramaOf(const std::string& data, const std::string& warp, uint8_t r, uint8_t g, uint8_t b,
                     const std::string& exitTo)
{
    katools::PanoramaDescription d;
    d.warp = warp;
    for (int face = 0; face < 6; ++face) {
        d.faces[face].r = r;
        d.faces[face].g = g;
        d.faces[face].b = b;
        d.faces[face].side = 16;
        d.faceGiven[face] = true;
    }
    // The lamp lies behind the view that a game starts with.
    katools::PanoramaAnimation lampTiles;
    lampTiles.name = "lamp";
    katools::PanoramaTile tile;
    tile.rect.face = 3;
    tile.rect.u0 = -50.0f;
    tile.rect.v0 = -50.0f;
    tile.rect.u1 = 50.0f;
    tile.rect.v1 = 50.0f;
    tile.picture.r = 250;
    tile.picture.g = 250;
    tile.picture.side = 8;
    lampTiles.tiles.push_back(tile);
    katools::PanoramaPick pick;
    // Sharing the tile's rectangle makes the clickable area exactly the drawn lamp, from -50 to 50
    // both ways on face 3.
    pick.rect = tile.rect;
    lampTiles.picks.push_back(pick);
    d.animations.push_back(lampTiles);
    katools::PanoramaObject lamp;
    lamp.name = "lamp";
    lamp.markers.push_back({100.0f, 0.0f, -400.0f});
    d.objects.push_back(lamp);
    katools::PanoramaExit exit;
    exit.linkedWarp = exitTo;
    exit.blocks.push_back({0, 0, 0});
    exit.hasMarker = true;
    // Mirrors the lamp's marker across x = 0, so the two markers never coincide.
    exit.marker = {-100.0f, 0.0f, -400.0f};
    d.exits.push_back(exit);
    std::string error;
    ASSERT_TRUE(katools::writePanorama(d, data, error)) << error;
}

// A tone of some seconds: long enough to outlast any test.
void writeTone(const std::string& path, float frequency)
{
    const uint32_t rate = 8000;
    // 8000 samples a second times 8 gives 64000 samples, or eight seconds. The amplitude of 8000
    // stays well inside the int16_t range.
    std::vector<int16_t> samples(rate * 8);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(8000.0 * std::sin(6.2831853 * frequency * double(i) / rate));
    writeFile(path, katools::pcmWave(1, rate, samples));
}

void writeWarpGameData(const GameFolders& folders)
{
    // Copied first, so that a generated file written below replaces a committed one of the same
    // name.
    std::filesystem::copy(KA_WARP_GAME_DATA, folders.data,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // Hall and Room lead to each other and Cellar leads to Room. None of these exits leads to
    // Cellar, so a test has to enter it by path.
    writePanoramaOf(folders.data, "3D/Hall", 200, 30, 30, "Room");
    writePanoramaOf(folders.data, "3D/Room", 30, 30, 200, "Hall");
    writePanoramaOf(folders.data, "3D/Cellar", 30, 200, 30, "Room");
    const char* const sounds[] = {"drip", "hum", "bell", "step"};
    float frequency = 220.0f;
    for (const char* sound : sounds) {
        writeTone(folders.data + "/Sounds/" + sound + ".wav", frequency);
        // Gives each sound its own pitch: 220, 330, 495 and 742.5 Hz.
        frequency *= 1.5f;
    }
    const uint8_t grey[3] = {128, 128, 128};
    for (int digit = 1; digit <= 12; ++digit) {
        char name[64];
        // The precision pads to two digits, so 1 gives i_chiffre0001.png and 12 gives
        // i_chiffre0012.png.
        std::snprintf(name, sizeof name, "/InventoryMenu/i_chiffre00%.2d.png", digit);
        writeFile(folders.data + name, katools::encodePng(1, 1, grey, false));
    }
}

} // namespace

std::vector<std::string>& scriptNotes()
{
    // One list for the whole process, created on first use; notes would carry over between tests
    // without the clear in SetUp.
    static std::vector<std::string> notes;
    return notes;
}

void WarpGameTest::SetUp()
{
    writeWarpGameData(folders);
    // Fatal failures inside the data writers do not leave this function by themselves.
    if (HasFatalFailure())
        return;
    scriptNotes().clear();
    harness.reset(new GameHarness(folders.data, folders.root));
    ASSERT_EQ(harness->start(), 0);
    // After start-up: the test's functions join the game's own.
    g_gameApi = KaLuaContext::gameApiOpener();
    KaLuaContext::setGameApiOpener(&openTestApi);
    ASSERT_TRUE(harness->step());
    // The first page fades in from the black of the start; the games of
    // these tests start once it has.
    ASSERT_TRUE(harness->run(1000000));
    // Must agree with the Profile0 folder that profileFile() and HasSave use.
    app().setCurrentProfileIndex(0);
}

void WarpGameTest::TearDown()
{
    harness.reset();
    // If openTestApi stayed installed, the next SetUp would save it as the game's opener and it
    // would call itself without end.
    KaLuaContext::setGameApiOpener(g_gameApi);
    g_gameApi = nullptr;
}

void WarpGameTest::startGame(bool prologue)
{
    ASSERT_TRUE(game().loadInGameGui(prologue, false));
    ASSERT_TRUE(game().load("save.xml"));
    ASSERT_TRUE(harness->step());
}

void WarpGameTest::leaveGame()
{
    game().unloadInGameGui();
    KaObject::deletePendingObjects();
}

// Won and skipped come from one outcome, so they are never both set; Unsolved leaves both false.
// The record is appended without looking for an earlier one of that name.
void WarpGameTest::addTimeRecord(const char* name, int played, int tries, Outcome outcome)
{
    PuzzleTimeHandler::PuzzleTimeData record;
    record.name = name;
    record.played = played;
    record.tries = tries;
    record.won = outcome == Won;
    record.skipped = outcome == Skipped;
    game().puzzleTimeHandler.records.pushBack(record);
}

// With the name OnEnter, the call OnEnter("Hall", true) notes "OnEnter Hall true". ipairs stops at
// the first nil, so later arguments are dropped. Names are pasted into the chunk unescaped and
// must be valid Lua identifiers.
void WarpGameTest::defineCallbacks(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        ASSERT_TRUE(runLua("function " + name +
                           "(...) local s = \"" + name +
                           "\" for _, a in ipairs({...}) do s = s .. \" \" .. tostring(a) end Note(s) end"));
}

bool WarpGameTest::runLua(const std::string& chunk)
{
    // Zero means the chunk both compiled and ran, so a syntax error and a runtime error give false
    // alike.
    return luaL_dostring(game().scriptContext.luaState(), chunk.c_str()) == 0;
}

std::string WarpGameTest::logSince(size_t length) const
{
    const std::string log = harness->log();
    // With a log of 10 characters, length 4 returns the last six. The test also avoids the
    // exception that substr throws when the start lies past the end.
    return length < log.size() ? log.substr(length) : std::string();
}

std::string WarpGameTest::profileFile(const std::string& name) const
{
    return folders.saveFolder() + "/Profile0/" + name;
}

void WarpGameTest::writeProfileFile(const std::string& name, const std::string& text) const
{
    writeFile(profileFile(name), text);
}

bool WarpGameTest::hasProfileFile(const std::string& name) const
{
    return std::filesystem::exists(profileFile(name));
}

std::string WarpGameTest::readProfileFile(const std::string& name) const
{
    return readFile(profileFile(name));
}

} // namespace katest
