// Warp changes: leaving the current warp, entering the new one with its
// scene, its recorded state and its script, settling which sounds go on,
// and the cross-fade from a picture of the warp left. A change runs whole
// inside one call, usually a script's; no frame is drawn between the
// capture and the start of the fade.
#include "GameWarp.h"

#include <initializer_list>
#include <GL/gl.h>

#include "Application.h"
#include "GameSound.h"
#include "base/ScreenCapture.h"
#include "core/KaCore.h"
#include "foundation/KaLog.h"
#include "render/KaRenderer.h"
#include "ui/KaScreen.h"
#include "ui/KaSpriteLayout.h"
#include "warp/KaSceneWarp3.h"

namespace {

// The script callbacks of a warp; a new warp starts without those of the
// warp before.
const char* const kWarpCallbacks[] = {"OnWarpEnter",       "OnWarpLeave",      "OnWarpObjectHit",
                                      "OnMovieFinished",   "OnAnimationFinished", "OnDialogFinished",
                                      "OnDocumentClosed",  "OnPuzzleWon",      "OnLookAtFinished"};

// The rendering definition whose wider view the panoramas get.
const float kWideFieldOfView = 55.0f;
const float kFieldOfView = 45.0f;

const float kFadeDuration = 500.0f;
const float kZoomFadeDuration = 1500.0f;

// The path with the extension of its file name replaced: from the file
// name's last "." on, or at its end without one ("3D/v1.2/hall" gives
// "3D/v1.2/hall.xml").
KaString withExtension(const KaString& path, const char* extension)
{
    const char* text = path.c_str();
    const unsigned int length = path.length();
    unsigned int cut = length;
    for (unsigned int i = 0; i < length; ++i) {
        if (text[i] == '/')
            cut = length;
        else if (text[i] == '.')
            cut = i;
    }
    KaString result = path.substr(0, cut);
    result.append(".");
    result.append(extension);
    return result;
}

// Sets a fade animation up from one value to another over the duration,
// along the curve's control values.
template <class Target, class Value, class Setter>
void prepareFade(KaCurveAnim2<Target, Value>& animation, const Value& from, const Value& to,
                 std::initializer_list<float> curve, float duration, Target* target, Setter setter)
{
    KaArray<float> samples;
    for (float value : curve)
        samples.pushBack(value);
    animation.startValue = from;
    animation.endValue = to;
    animation.setCurve(samples);
    animation.duration = duration;
    animation.target = target;
    animation.setter = setter;
}

void clearScreen()
{
    KaScreen::instance()->setColor(0.0f, 0.0f, 0.0f, 1.0f);
    KaRenderer::instance()->setClearColor(KaColor(0, 0, 0, 255));
    glClear(GL_COLOR_BUFFER_BIT);
    glClear(GL_DEPTH_BUFFER_BIT);
}

} // namespace

void GameWarp::enterWarp(const KaPath& path, bool fade, bool zoom)
{
    // A fade still running ends first: its panorama goes, its picture hides.
    stopWarpFadeAnimations();
    if (fade)
        fadeCapture();

    if (globalWarp.currentWarp()) {
        warpScript.execute("OnWarpLeave");
        // The save names the warp being left, with what its script left.
        save();
        // An endless sound goes on only when the new warp plays it again.
        for (unsigned int i = 0; i < gameSounds.size(); ++i)
            if (gameSounds[i]->isLooping())
                gameSounds[i]->keep = false;
        for (RandomSoundLists::iterator it = randomSoundLists.begin(); it != randomSoundLists.end(); ++it)
            it->second->used = false;
    }

    resetViewLimits();
    globalWarp.loadWarp(path);

    // The tag "definition" is what the application chose for the screen.
    const float fieldOfView = KaCore::instance()->getTag("definition") == "HD" ? kWideFieldOfView : kFieldOfView;
    warpEffect.fovCentre = fieldOfView;
    warpEffect.fovValue = fieldOfView;
    globalWarp.setFieldOfView(fieldOfView);

    globalWarp.setMarkersVisible(m_application.options().markers);
    globalWarp.showMarkers();

    for (const char* callback : kWarpCallbacks)
        scriptContext.removeGlobal(callback);

    // A scene that cannot be read has been logged; the change goes on.
    const KaString scenePath = withExtension(path, "xml");
    KaSceneWarp3 scene;
    scene.Load(scenePath, globalWarp.currentWarp());
    globalWarp.restoreWarpState();

    warpScript.load(withExtension(scenePath, "lua"));
    scriptContext.setGlobal("warpName", KaString(path));
    KaLog("entering %s\n", path.c_str());
    warpScript.execute();
    warpScript.execute("OnWarpEnter");

    // Sounds the change marked and the new warp did not play again stop.
    // Their stop may run their script, which may change the list: each is
    // looked at where the one before it was.
    unsigned int index = 0;
    while (index < gameSounds.size()) {
        GameSound* sound = gameSounds[index];
        if (sound->keep) {
            ++index;
            continue;
        }
        sound->stop();
        forgetSound(sound);
    }
    // Lists the new warp did not play fall silent but stay defined.
    for (RandomSoundLists::iterator it = randomSoundLists.begin(); it != randomSoundLists.end(); ++it) {
        RandomSoundList& list = *it->second;
        if (list.used)
            continue;
        list.music.onStop.remove(&list, &RandomSoundList::onSoundStopped, 0.0f);
        list.music.stop();
    }

    update();
    if (fade)
        startWarpFade(zoom);
    else
        endWarpFade();
}

void GameWarp::fadeCapture()
{
    KaWarp3* warp = globalWarp.currentWarp();
    KaSpriteLayout* sprite = inGameGui.loaded ? inGameGui.spriteLayout("fadeCapture") : nullptr;
    if (!warp || !sprite)
        return;

    // The panorama alone: the picture holds no widget.
    clearScreen();
    warp->draw();
    captureScreenInto(*sprite);
    clearScreen();
}

void GameWarp::startWarpFade(bool zoom)
{
    stopWarpFadeAnimations();
    KaWarp3* previous = globalWarp.previousWarp();
    KaSpriteLayout* sprite = inGameGui.loaded ? inGameGui.spriteLayout("fadeCapture") : nullptr;
    // Nothing to fade from, or nothing to show it in.
    if (!previous || !sprite) {
        endWarpFade();
        return;
    }
    const float duration = zoom ? kZoomFadeDuration : kFadeDuration;
    sprite->setVisible(true);

    prepareFade(fadeColorAnim, KaColor(255, 255, 255, 255), KaColor(255, 255, 255, 0), {0.0f, 1.0f}, duration,
                static_cast<Ka3DObject2*>(sprite), &Ka3DObject2::setColor);
    // Connected exactly once: the stop of the colour ends the fade.
    fadeColorAnim.onStop.remove(this, &GameWarp::endWarpFade, 0.0f);
    fadeColorAnim.stop();
    fadeColorAnim.onStop.add(this, &GameWarp::endWarpFade, 0.0f);

    sprite->setScale(KaVector3f32(1.0f, 1.0f, 1.0f));
    if (zoom)
        prepareFade(fadeZoomAnim, KaVector3f32(1.0f, 1.0f, 1.0f), KaVector3f32(3.0f, 3.0f, 3.0f),
                    {0.0f, 0.33f, 1.0f, 1.0f}, duration, static_cast<Ka3DObject2*>(sprite), &Ka3DObject2::setScale);
    prepareFade(markersFadeOutAnim, 1.0f, 0.0f, {0.0f, 1.0f}, duration, previous, &KaWarp3::setMarkersOpacity);
    prepareFade(markersFadeInAnim, 0.0f, 1.0f, {0.0f, 1.0f}, duration, globalWarp.currentWarp(),
                &KaWarp3::setMarkersOpacity);

    fadeColorAnim.resume();
    if (zoom)
        fadeZoomAnim.resume();
    markersFadeOutAnim.resume();
    markersFadeInAnim.resume();
}

bool GameWarp::endWarpFade()
{
    // The new markers' fade has the same length and ends on its own.
    fadeColorAnim.stop();
    fadeZoomAnim.stop();
    markersFadeOutAnim.stop();
    KaWarp3* previous = globalWarp.previousWarp();
    if (!previous)
        return false;
    fadeColorAnim.onStop.remove(this, &GameWarp::endWarpFade, 0.0f);
    previous->setInteractive(false, true);
    previous->hideMarkers();
    globalWarp.takePreviousWarp();
    previous->deleteLater();
    if (KaSpriteLayout* sprite = inGameGui.loaded ? inGameGui.spriteLayout("fadeCapture") : nullptr)
        sprite->setVisible(false);
    return false;
}

void GameWarp::stopWarpFadeAnimations()
{
    markersFadeInAnim.stop();
    fadeColorAnim.stop();
    fadeZoomAnim.stop();
    markersFadeOutAnim.stop();
}
