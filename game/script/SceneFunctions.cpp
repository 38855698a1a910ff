/*
 * Carries out what the warp scripts ask of the scene: changing warp, saving, placing and animating
 * objects, markers, the view, waits and movies. The bindings in the second half check the Lua
 * arguments, fill in the defaults and run the free functions of the first half. Those hand the
 * work to the game controller or to its global warp state, except for the movie functions, which
 * go to the application's video player. The defaults live in the bindings, so C++ code that calls
 * a free function has to give every argument.
 */
#include "SceneFunctions.h"

#include "app/Application.h"
#include "app/GameWarp.h"
#include "base/ProgramObjects.h"
#include "ScriptArguments.h"

namespace {

// The controller is fetched anew for each use and no pointer to it is kept. The instance is
// dereferenced unchecked, so the Application must exist before a script function runs.
GameWarp& game()
{
    return Application::instance()->gameWarp();
}

// The type of marker that shows even when the player hides markers.
const int kAlwaysShownMarker = 6;
// The default least alpha a click must find on an object.
const uint8_t kPickAlphaMin = 128;

} // namespace

void ChangeWarp(const KaPath& path, bool fade, bool zoom)
{
    game().enterWarp(path, fade, zoom);
}

void SaveGame(const KaString& file)
{
    game().saveAs(file);
}

void EnableSaves(bool enabled)
{
    game().savesEnabled = enabled;
}

void FinishGame()
{
    game().finishGame();
}

void PutObject(const KaString& name, bool pickable, uint8_t pickAlphaMin)
{
    game().globalWarp.putObject(name, pickable, pickAlphaMin);
}

// The same call as PutObject: an animation held at its start is the object simply put in place.
// The two differ for scripts only in the default of pickable, which their bindings choose.
void AnimationSetToStart(const KaString& name, bool pickable, uint8_t pickAlphaMin)
{
    game().globalWarp.putObject(name, pickable, pickAlphaMin);
}

void AnimationSetToEnd(const KaString& name, bool pickable, uint8_t pickAlphaMin)
{
    // The three numbers stand in the places of the loop count, the first frame and the last frame,
    // as StartAnimationPart shows. A script that calls StartAnimationPart with a name, -1 and 0
    // therefore ends in the very same call as AnimationSetToEnd with that name alone.
    game().globalWarp.setAnimation(name, -1, -1, 0, pickable, pickAlphaMin);
}

void StartAnimation(const KaString& name, int loopNum, bool pickable, uint8_t pickAlphaMin)
{
    game().globalWarp.startAnimation(name, loopNum, pickable, pickAlphaMin);
}

void StartAnimationPart(const KaString& name, int frameStart, int frameEnd, int loopNum, bool pickable,
                        uint8_t pickAlphaMin)
{
    // setAnimation takes the loop count before the frames, while this function takes it after
    // them. All three are ints, so a swap would compile without a word.
    game().globalWarp.setAnimation(name, loopNum, frameStart, frameEnd, pickable, pickAlphaMin);
}

void RemoveObject(const KaString& name)
{
    game().globalWarp.removeObject(name);
}

void TakeObject(const KaString& id)
{
    GameWarp& g = game();
    // The last hit object's own global, saved with the game like any
    // boolean global.
    g.scriptContext.setGlobal(lastHitObjectName, true);
    // Both steps use the name of the hit object; id only says what enters the bag. With "lamp" hit
    // and the id "light", the global lamp becomes true, lamp leaves the panorama and light goes
    // into the bag.
    g.globalWarp.removeObject(lastHitObjectName);
    // An empty id is the way to remove the object and give the player nothing.
    if (!id.isEmpty())
        g.addToBag(id);
}

void SetMarker(const KaString& name, int type, int id)
{
    // The marker is set in both cases and only its visibility changes: with the player's option
    // off, a marker of type 2 is passed as hidden and one of type 6 as visible.
    const bool visible = type == kAlwaysShownMarker || Application::instance()->options().markers;
    game().globalWarp.setMarker(name, type, id, visible);
}

void ShowMarkers()
{
    KaGlobalWarp3& warps = game().globalWarp;
    // The player's option is written here, not a plain true, so a script cannot bring back markers
    // that the player has turned off. It is set before showMarkers, which then runs with the
    // current choice.
    warps.setMarkersVisible(Application::instance()->options().markers);
    warps.showMarkers();
}

void HideMarkers()
{
    // The option itself stays untouched, so a later ShowMarkers puts the player's choice back.
    game().globalWarp.setMarkersVisible(false);
}

void LockClicks()
{
    game().setClicksLocked(true);
}

void UnlockClicks()
{
    game().setClicksLocked(false);
}

void LookAt(int x, int y, int duration)
{
    // In floats: the integers come from scripts and may be anything.
    const float yaw = 180.0f - float(x);
    // From 90 up, y is taken as an angle counted round the full turn: 350 means -10 and gives a
    // pitch of 10, while 30 gives -30. Only one turn is taken off, so 710 gives -350.
    const float pitch = y >= 90 ? 360.0f - float(y) : -float(y);
    game().lookAt(yaw, pitch, duration);
}

void SetFOV(float degrees)
{
    game().globalWarp.setFieldOfView(degrees);
}

// The two limit functions take their rooms in opposite orders. The values 30 and 60 leave the yaw
// 30 to increase and 60 to decrease, but leave the pitch 30 to decrease and 60 to increase.
void SetViewAngleXLimits(int increase, int decrease)
{
    GameWarp& g = game();
    g.yawIncreaseRoom = float(increase);
    g.yawDecreaseRoom = float(decrease);
}

void SetViewAngleYLimits(int decrease, int increase)
{
    GameWarp& g = game();
    g.pitchDecreaseRoom = float(decrease);
    g.pitchIncreaseRoom = float(increase);
}

// A wait above 2147483647 is negative while it passes through the int: 3000000000 travels as
// -1294967296 and is 3000000000 again once read as unsigned.
void Wait(uint32_t milliseconds, const KaString& name)
{
    // The same bits: the wait takes them back as unsigned.
    game().wait(int(milliseconds), name);
}

void StopWait(const KaString& name)
{
    game().stopWait(name);
}

void PlayMovie(const KaString& video, const KaString& sound, const KaString& subtitles,
               const KaString& synthSubtitles)
{
    Application::instance()->videoPlayer().playMovie(video, sound, subtitles, synthSubtitles);
}

void SkipWarp(bool transparent)
{
    Application::instance()->videoPlayer().showSkipWarp(transparent);
}

void LoadSprite(const KaString& name)
{
    game().loadSprite(name);
}

void UnloadSprite(const KaString& name)
{
    game().unloadSprite(name);
}

// ------------------------------------------------------------- bindings

namespace {

// The functions without arguments.
int noArgumentBinding(lua_State* state, const char* function, void (*run)())
{
    ScriptArguments a(state, function);
    if (!a.check({}))
        return a.raiseError();
    return a.call([&] { run(); });
}

// The functions of one string.
int oneStringBinding(lua_State* state, const char* function, void (*run)(const KaString&))
{
    ScriptArguments a(state, function);
    if (!a.check({kString}))
        return a.raiseError();
    // The string is built only after the check has passed. If raiseError leaves by Lua's longjmp,
    // no KaString is alive yet whose destructor would be skipped.
    const KaString text = a.toString(1);
    return a.call([&] { run(text); });
}

} // namespace

int ChangeWarpBinding(lua_State* state)
{
    ScriptArguments a(state, "ChangeWarp");
    if (!a.check({kString, kOptionalBoolean, kOptionalBoolean}))
        return a.raiseError();
    const KaPath path = a.toPath(1);
    // With the path alone, the change fades and does not zoom.
    return a.call([&] { ChangeWarp(path, a.toBoolean(2, true), a.toBoolean(3, false)); });
}

int SaveGameBinding(lua_State* state)
{
    return oneStringBinding(state, "SaveGame", SaveGame);
}

int EnableSavesBinding(lua_State* state)
{
    ScriptArguments a(state, "EnableSaves");
    if (!a.check({kBoolean}))
        return a.raiseError();
    // The boolean is required: there is no default that would turn saves on or off by omission.
    return a.call([&] { EnableSaves(a.toBoolean(1)); });
}

int FinishGameBinding(lua_State* state)
{
    return noArgumentBinding(state, "FinishGame", FinishGame);
}

namespace {

// PutObject, AnimationSetToStart and AnimationSetToEnd: a name, then
// whether it can be clicked and the least alpha of a click.
typedef void (*HeldFrame)(const KaString&, bool, uint8_t);

// pickable is only the default for the script's second argument; a value given by the script wins
// over it.
int heldFrameBinding(lua_State* state, const char* function, HeldFrame run, bool pickable)
{
    ScriptArguments a(state, function);
    if (!a.check({kString, kOptionalBoolean, kOptionalNumber}))
        return a.raiseError();
    const KaString name = a.toString(1);
    // With a name alone, PutObject passes true and 128, while the two AnimationSet functions pass
    // false and 128.
    return a.call([&] { run(name, a.toBoolean(2, pickable), a.toByte(3, kPickAlphaMin)); });
}

} // namespace

int PutObjectBinding(lua_State* state)
{
    return heldFrameBinding(state, "PutObject", PutObject, true);
}

int AnimationSetToStartBinding(lua_State* state)
{
    return heldFrameBinding(state, "AnimationSetToStart", AnimationSetToStart, false);
}

int AnimationSetToEndBinding(lua_State* state)
{
    return heldFrameBinding(state, "AnimationSetToEnd", AnimationSetToEnd, false);
}

int StartAnimationBinding(lua_State* state)
{
    ScriptArguments a(state, "StartAnimation");
    if (!a.check({kString, kOptionalNumber, kOptionalBoolean, kOptionalNumber}))
        return a.raiseError();
    const KaString name = a.toString(1);
    // Without a count, -1 goes on as the number of loops, and the object cannot be clicked unless
    // the script says so.
    return a.call(
        [&] { StartAnimation(name, a.toInt(2, -1), a.toBoolean(3, false), a.toByte(4, kPickAlphaMin)); });
}

int StartAnimationPartBinding(lua_State* state)
{
    ScriptArguments a(state, "StartAnimationPart");
    if (!a.check({kString, kNumber, kNumber, kOptionalNumber, kOptionalBoolean, kOptionalNumber}))
        return a.raiseError();
    const KaString name = a.toString(1);
    return a.call([&] {
        // Both frames are required here, and the optional loop count follows them in the script's
        // order.
        StartAnimationPart(name, a.toInt(2), a.toInt(3), a.toInt(4, -1), a.toBoolean(5, false),
                           a.toByte(6, kPickAlphaMin));
    });
}

int RemoveObjectBinding(lua_State* state)
{
    return oneStringBinding(state, "RemoveObject", RemoveObject);
}

int TakeObjectBinding(lua_State* state)
{
    return oneStringBinding(state, "TakeObject", TakeObject);
}

int SetMarkerBinding(lua_State* state)
{
    ScriptArguments a(state, "SetMarker");
    if (!a.check({kString, kNumber, kOptionalNumber}))
        return a.raiseError();
    const KaString name = a.toString(1);
    return a.call([&] { SetMarker(name, a.toInt(2), a.toInt(3, 0)); });
}

int ShowMarkersBinding(lua_State* state)
{
    return noArgumentBinding(state, "ShowMarkers", ShowMarkers);
}

int HideMarkersBinding(lua_State* state)
{
    return noArgumentBinding(state, "HideMarkers", HideMarkers);
}

int LockClicksBinding(lua_State* state)
{
    return noArgumentBinding(state, "LockClicks", LockClicks);
}

int UnlockClicksBinding(lua_State* state)
{
    return noArgumentBinding(state, "UnlockClicks", UnlockClicks);
}

int LookAtBinding(lua_State* state)
{
    ScriptArguments a(state, "LookAt");
    if (!a.check({kNumber, kNumber, kOptionalNumber}))
        return a.raiseError();
    // Without a third argument the duration is 0.
    return a.call([&] { LookAt(a.toInt(1), a.toInt(2), a.toInt(3, 0)); });
}

int SetFOVBinding(lua_State* state)
{
    ScriptArguments a(state, "SetFOV");
    if (!a.check({kNumber}))
        return a.raiseError();
    return a.call([&] { SetFOV(a.toFloat(1)); });
}

int SetViewAngleXLimitsBinding(lua_State* state)
{
    ScriptArguments a(state, "SetViewAngleXLimits");
    if (!a.check({kNumber, kNumber}))
        return a.raiseError();
    return a.call([&] { SetViewAngleXLimits(a.toInt(1), a.toInt(2)); });
}

int SetViewAngleYLimitsBinding(lua_State* state)
{
    ScriptArguments a(state, "SetViewAngleYLimits");
    if (!a.check({kNumber, kNumber}))
        return a.raiseError();
    return a.call([&] { SetViewAngleYLimits(a.toInt(1), a.toInt(2)); });
}

int WaitBinding(lua_State* state)
{
    ScriptArguments a(state, "Wait");
    if (!a.check({kNumber, kOptionalString}))
        return a.raiseError();
    const KaString name = a.toString(2);
    return a.call([&] { Wait(a.toUnsigned(1), name); });
}

int StopWaitBinding(lua_State* state)
{
    ScriptArguments a(state, "StopWait");
    if (!a.check({kOptionalString}))
        return a.raiseError();
    // An omitted name is read in the same way here as in WaitBinding, so a wait started without a
    // name is stopped by a StopWait without one.
    const KaString name = a.toString(1);
    return a.call([&] { StopWait(name); });
}

int PlayMovieBinding(lua_State* state)
{
    ScriptArguments a(state, "PlayMovie");
    // Only the video and the sound are required. A script that wants to give the last path must
    // fill the third place too, since arguments are read by position.
    if (!a.check({kString, kString, kOptionalString, kOptionalString}))
        return a.raiseError();
    const KaString video = a.toString(1);
    const KaString sound = a.toString(2);
    const KaString subtitles = a.toString(3);
    const KaString synthSubtitles = a.toString(4);
    return a.call([&] { PlayMovie(video, sound, subtitles, synthSubtitles); });
}

int SkipWarpBinding(lua_State* state)
{
    ScriptArguments a(state, "SkipWarp");
    if (!a.check({kOptionalBoolean}))
        return a.raiseError();
    // The overlay keeps its background unless the script passes true.
    return a.call([&] { SkipWarp(a.toBoolean(1, false)); });
}

int LoadSpriteBinding(lua_State* state)
{
    return oneStringBinding(state, "LoadSprite", LoadSprite);
}

int UnloadSpriteBinding(lua_State* state)
{
    return oneStringBinding(state, "UnloadSprite", UnloadSprite);
}
