// The view: the frame step, turning by dragging with the mouse, inertia
// after a release, the limits, scripted looks, the click on the panorama
// and the conversions between panorama angles and window positions.
//
// Angles are degrees. The view of (yaw, pitch) is the yaw rotation about y
// times the pitch rotation about x; the view looks along -z. The limits
// are rooms of travel left from the present angles.
#include "GameWarp.h"

#include <cfloat>
#include <cmath>

#include "Application.h"
#include "foundation/KaMathUtil.h"
#include "foundation/KaQuaternion.h"
#include "scene/KaCamera.h"
#include "ui/KaInputMgr.h"
#include "ui/KaMainWindow.h"
#include "warp/KaWarp3.h"

namespace {

const double kPi = 3.1415927410125732;
// A pointer that moved this far from its press makes no click.
const float kClickDistance = 20.0f;
const float kHighestPitch = 45.0f;
const float kLowestPitch = -55.0f;
const float kLargestSpeed = 10000.0f;
// How an inertia speed decays after a release, over its duration.
const float kInertiaCurve[] = {1.0f, 0.65f, 0.32f, 0.15f, 0.07f, 0.03f, 0.0f};
const float kInertiaDuration = 400.0f;
const int kInertiaSegments = int(sizeof(kInertiaCurve) / sizeof(kInertiaCurve[0])) - 1;
const double kInertiaMicroseconds = double(kInertiaDuration) * 1000.0;
// The pointer's recent past the drag and the inertia read.
const float kPointerWindow = 0.05f;

// A puzzle that cleared the in-game flag as it opened keeps the panorama
// frozen until it ends: lines and menus opened over it set the flag again
// as they close, which must not wake the panorama under it.
bool coveredByAPuzzle(const PuzzleTable& table)
{
    const KaArray<PuzzleTable::Row>& rows = table.rows();
    for (unsigned int i = 0; i < rows.size(); ++i) {
        const PuzzleTable::Row& row = rows[i];
        const bool covers = row.puzzle ? row.puzzle->settings().clearsInGame : row.entry->freezesPanorama;
        if (covers && row.entry->isRunning && row.entry->isRunning(*row.layout))
            return true;
    }
    return false;
}

KaQuaternion viewOrientation(float yawDegrees, float pitchDegrees)
{
    const double halfYaw = double(yawDegrees) * kPi / 180.0 * 0.5;
    const double halfPitch = double(pitchDegrees) * kPi / 180.0 * 0.5;
    const KaQuaternion yawRotation(0.0f, float(std::sin(halfYaw)), 0.0f, float(std::cos(halfYaw)));
    const KaQuaternion pitchRotation(float(std::sin(halfPitch)), 0.0f, 0.0f, float(std::cos(halfPitch)));
    return yawRotation * pitchRotation;
}

// The angle whose cosine is c, in degrees; c is kept within [-1, 1].
float degreesOfCosine(float c)
{
    const double clamped = c < -1.0f ? -1.0 : (c > 1.0f ? 1.0 : double(c));
    return float(std::acos(clamped) * 180.0 / kPi);
}

float windowWidth()
{
    return KaMainWindow::instance()->size().x;
}

// How far the pointer is from the press, in input units.
float distanceFromPress(int pressX, int pressY)
{
    const KaVector2s32 now = KaInputMgr::instance()->position(0);
    const double dx = double(now.x) - double(pressX);
    const double dy = double(now.y) - double(pressY);
    return float(std::sqrt(dx * dx + dy * dy + 0.0));
}

// The angle wanted, kept within the rooms left from the present one; the
// rooms follow the move. Both tests use the first difference.
float moveWithinRooms(float angle, float wanted, float& increaseRoom, float& decreaseRoom)
{
    const float d = wanted - angle;
    if (increaseRoom - d < 0.0f)
        wanted += increaseRoom - d;
    if (d + decreaseRoom < 0.0f)
        wanted -= d + decreaseRoom;
    const float moved = wanted - angle;
    increaseRoom -= moved;
    decreaseRoom += moved;
    return wanted;
}

// How far a speed of one degree a second turns the view in that many
// microseconds after the release, the speed following the decay's curve
// straight between its values.
double decayedTurn(double sinceRelease)
{
    const double segment = double(kInertiaDuration) / 1000.0 / kInertiaSegments;
    const double t = sinceRelease / 1000000.0;
    double turn = 0.0;
    for (int i = 0; i < kInertiaSegments && t > i * segment; ++i) {
        const double a = kInertiaCurve[i];
        const double b = kInertiaCurve[i + 1];
        const double x = t >= (i + 1) * segment ? 1.0 : (t - i * segment) / segment;
        turn += segment * x * (a + (b - a) * x * 0.5);
    }
    return turn;
}

// The decay of one speed from its present value.
void playDecay(KaCurveAnim<GameWarp, float>& animation, float speed)
{
    animation.stop();
    KaArray<double> samples;
    for (float share : kInertiaCurve)
        samples.pushBack(double(speed * share));
    animation.curve.samples = samples;
    animation.duration = kInertiaDuration;
    animation.play();
}

} // namespace

void GameWarp::drawWarps()
{
    if (inGame && !coveredByAPuzzle(puzzleTable))
        globalWarp.draw();
}

void GameWarp::update()
{
    if (inGame && !coveredByAPuzzle(puzzleTable)) {
        KaWarp3* warp = globalWarp.currentWarp();
        KaInputMgr* input = KaInputMgr::instance();

        // The drunk wobble traces a figure of eight.
        float yawOffset = 0.0f;
        float pitchOffset = 0.0f;
        if (warpEffect.drunkEffectOn) {
            const double a = m_application.applicationClock().timeElapsed() / 500000.0;
            const double amplitude = warpEffect.drunkLevel;
            yawOffset = float(2.0 * amplitude * std::cos(a));
            pitchOffset = float(amplitude * std::sin(2.0 * a));
        }
        if (warpEffect.fovEffectOn && warp)
            warp->setFieldOfView(warpEffect.fovValue);

        if (!input->isButtonDown(0))
            setMouseLook(false);

        if (lookAtYawAnimation.timer.stopped && lookAtPitchAnimation.timer.stopped) {
            const float w = windowWidth();
            if (dragging) {
                // One window width of pointer travel turns a whole circle.
                const KaVector2s32 p = input->averagePosition(0, kPointerWindow);
                if (w > 0.0f) {
                    const float nx = float(p.x - dragX) / w;
                    const float ny = float(p.y - dragY) / w;
                    const float sign = m_application.options().inverseLook ? -1.0f : 1.0f;
                    const float wantedYaw = float(double(yaw) - double(sign * nx) * 360.0);
                    const float wantedPitch = float(double(pitch) + double(sign * ny) * 360.0);
                    setYaw(wantedYaw);
                    setPitch(wantedPitch);
                }
                dragX = p.x;
                dragY = p.y;
            } else if (glideDone < 1.0f) {
                // The share due by now, whatever the frames in between: the
                // same release glides as far at any frame rate.
                const float share = glideShare(inertiaTimer.timeElapsed() - glideStart);
                const float step = share - glideDone;
                glideDone = share;
                setYaw(yaw + yawGlide * step);
                setPitch(pitch + pitchGlide * step);
            }
        } else {
            // A scripted look takes the view: the glide under way ends.
            glideDone = 1.0f;
        }

        // A pointer that strayed from its press releases a pressed marker.
        if (warp && distanceFromPress(pressX, pressY) >= kClickDistance)
            warp->releaseMarkerButtons();

        if (warp)
            warp->setCameraOrientation(viewOrientation(yaw + yawOffset, pitch + pitchOffset));

        // Effects placed in the panorama follow it; the array may change
        // under the moves.
        const KaArray<ParticleList*> effects = particleEffect.runningEffects;
        const float height = KaMainWindow::instance()->size().y;
        for (unsigned int i = 0; i < effects.size(); ++i) {
            ParticleList* effect = effects[i];
            if (effect->fixed)
                continue;
            const KaVector3f32 s = anglesToScreen(effect->warpYaw, effect->warpPitch);
            effect->moveTo(KaVector3f32(s.x, height - s.y, 0.0f));
        }

        if (warp)
            warp->updateAnimations();
        setCursor(cursorImageName);
    } else if (dragging) {
        // A press that opened a puzzle over the view started its drag; the
        // puzzle takes the release. Nothing of it turns the view after.
        dragging = false;
        stopInertia();
    }
    if (dialog.visible())
        dialog.update();
}

void GameWarp::setYaw(const float& wantedYaw)
{
    const float wanted = moveWithinRooms(yaw, wantedYaw, yawIncreaseRoom, yawDecreaseRoom);
    // The remainder of a division truncated toward zero: within (-360, 360).
    yaw = std::fmod(wanted, 360.0f);
    puzzlesFollowYaw();
}

void GameWarp::setPitch(const float& wantedPitch)
{
    // The rooms take the whole move; the pitch itself stops at its bounds.
    pitch = moveWithinRooms(pitch, wantedPitch, pitchIncreaseRoom, pitchDecreaseRoom);
    if (pitch > kHighestPitch)
        pitch = kHighestPitch;
    if (pitch < kLowestPitch)
        pitch = kLowestPitch;
}

void GameWarp::resetViewLimits()
{
    yawIncreaseRoom = FLT_MAX;
    yawDecreaseRoom = FLT_MAX;
    pitchIncreaseRoom = kHighestPitch - pitch;
    pitchDecreaseRoom = pitch - kLowestPitch;
}

void GameWarp::lookAt(float targetYaw, float targetPitch, int duration)
{
    // The angles come from scripts: only a direction can be turned to.
    if (!std::isfinite(targetYaw) || !std::isfinite(targetPitch))
        return;
    if (duration == 0) {
        setYaw(targetYaw);
        setPitch(targetPitch);
        return;
    }
    // Whole turns of the target change nothing but the time the shortest
    // way takes to find.
    targetYaw = std::fmod(targetYaw, 360.0f);
    if (yaw < 0.0f)
        yaw += 360.0f;
    if (targetYaw < 0.0f)
        targetYaw += 360.0f;
    while (std::fabs(yaw - targetYaw) > 180.0f) {
        if (targetYaw < yaw)
            yaw -= 360.0f;
        else
            targetYaw -= 360.0f;
    }

    KaArray<float> linear;
    linear.pushBack(0.0f);
    linear.pushBack(1.0f);
    lookAtYawAnimation.startValue = yaw;
    lookAtYawAnimation.endValue = targetYaw;
    lookAtYawAnimation.setCurve(linear);
    lookAtYawAnimation.duration = float(duration);
    lookAtYawAnimation.play();
    lookAtPitchAnimation.startValue = pitch;
    lookAtPitchAnimation.endValue = targetPitch;
    lookAtPitchAnimation.setCurve(linear);
    lookAtPitchAnimation.duration = float(duration);
    lookAtPitchAnimation.play();
}

void GameWarp::setMouseLook(bool pressed)
{
    if (pressed == dragging)
        return;
    dragging = pressed;
    KaInputMgr* input = KaInputMgr::instance();
    if (pressed) {
        const KaVector2s32 p = input->position(0);
        pressX = dragX = p.x;
        pressY = dragY = p.y;
        stopInertia();
        inertiaTimer.stop();
        inertiaTimer.start();
        return;
    }
    // The glide measures from the release.
    glideStart = inertiaTimer.timeElapsed();
    // Only the way the pointer went while held counts: a quick move to a
    // thing and a click on it turn nothing.
    const float held = float(glideStart / 1000000.0);
    KaVector2s32 v = input->speed(KaMin(kPointerWindow, held));
    const float sign = m_application.options().inverseLook ? -1.0f : 1.0f;
    if (sign < 0.0f)
        v = KaVector2s32(-v.x, -v.y);
    const KaVector3f32 turned =
        m_application.orientationLayout().rotation() * KaVector3f32(float(v.x), float(v.y), 0.0f);
    const float w = windowWidth();
    yawGlide = 0.0f;
    pitchGlide = 0.0f;
    if (w > 0.0f) {
        setYawSpeed(float(double(turned.x / w) * 360.0));
        setPitchSpeed(float(double(turned.y / w) * 360.0));
        // The drag steps follow the averaged pointer and the release may
        // come between two frames: the way the pointer went past the last
        // step is turned in the glide, so that a drag turns by its length
        // at any frame rate.
        const KaVector2s32 p = input->position(0);
        const float decay = float(decayedTurn(kInertiaMicroseconds));
        yawGlide = -sign * float(p.x - dragX) / w * 360.0f - yawSpeed * decay;
        pitchGlide = sign * float(p.y - dragY) / w * 360.0f + pitchSpeed * decay;
        dragX = p.x;
        dragY = p.y;
    }
    glideDone = yawGlide == 0.0f && pitchGlide == 0.0f ? 1.0f : 0.0f;
    startInertia();
}

float GameWarp::glideShare(double sinceRelease)
{
    return float(decayedTurn(sinceRelease) / decayedTurn(kInertiaMicroseconds));
}

bool GameWarp::onMouseButtonDown(unsigned int button)
{
    if (button != 0)
        return true;
    setMouseLook(true);
    puzzlesTakePress();
    return false;
}

bool GameWarp::onMouseButtonUp(unsigned int button)
{
    if (button != 0)
        return true;
    KaWarp3* warp = globalWarp.currentWarp();
    if (warp)
        warp->releaseMarkerButtons();
    if (distanceFromPress(pressX, pressY) < kClickDistance && warp && warp->isActive())
        warp->onMouseUp();
    setMouseLook(false);

    const KaVector2s32 p = KaInputMgr::instance()->position(0);
    float clickYaw = 0.0f;
    float clickPitch = 0.0f;
    screenToAngles(float(p.x), float(p.y), clickYaw, clickPitch);
    // In LookAt's terms (its pitch counts downwards), so that a script can
    // turn the view to where the player clicked.
    warpScript.execute("GetClickAngles", KaVariant(180.0f - clickYaw), KaVariant(-clickPitch));
    // What the pointer was over may be gone, moved or another room's: it
    // shows the arrow until its next move looks again.
    resetCursor();
    return true;
}

void GameWarp::setYawSpeed(float speed)
{
    yawSpeed = KaMax(-kLargestSpeed, KaMin(kLargestSpeed, speed));
}

void GameWarp::setPitchSpeed(float speed)
{
    pitchSpeed = KaMax(-kLargestSpeed, KaMin(kLargestSpeed, speed));
}

void GameWarp::startInertia()
{
    playDecay(yawSpeedAnimation, yawSpeed);
    playDecay(pitchSpeedAnimation, pitchSpeed);
}

void GameWarp::stopInertia()
{
    yawSpeedAnimation.stop();
    pitchSpeedAnimation.stop();
    glideDone = 1.0f;
}

KaVector3f32 GameWarp::anglesToScreen(float yawAngle, float pitchAngle)
{
    KaWarp3* warp = globalWarp.currentWarp();
    if (!warp)
        return KaVector3f32(0.0f, 0.0f, 0.0f);
    // The direction the view faces at these angles. The camera turns by the
    // conjugate of the view's orientation (KaWarp3::setCameraOrientation),
    // so the present angles project to the middle of the window and
    // screenToAngles gives back what they named.
    const KaQuaternion q = viewOrientation(yawAngle, pitchAngle);
    const KaVector3f32 direction = KaQuaternion(-q.x, -q.y, -q.z, q.w).toMatrix() * KaVector3f32(0.0f, 0.0f, -1.0f);
    return warp->camera->projectPoint(direction);
}

void GameWarp::screenToAngles(float x, float y, float& yawAngle, float& pitchAngle)
{
    const KaVector3f32 scale = KaInputMgr::instance()->scale();
    const int px = scale.x != 0.0f ? KaTruncate(x / scale.x) : 0;
    const int py = scale.y != 0.0f ? KaTruncate(y / scale.y) : 0;
    KaVector3f32 d(0.0f, 0.0f, 0.0f);
    if (KaWarp3* warp = globalWarp.currentWarp()) {
        KaVector3f32 origin;
        warp->camera->getRay(px, py, origin, d);
    }
    // A zero direction stays zero: (90, 90) without a panorama.
    const KaVector3f32 h = KaVector3f32(d.x, 0.0f, d.z).normalized();
    yawAngle = degreesOfCosine(-h.z);
    if (h.x > 0.0f)
        yawAngle = -yawAngle;
    // The pitch is the height above the horizon, in the vertical plane of
    // the yaw (anglesToScreen's): measured in the plane of y and z it would
    // hold ahead only and reach 180 behind.
    const KaVector3f32 v = d.normalized();
    pitchAngle = 90.0f - degreesOfCosine(v.y);
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f)
        pitchAngle = 90.0f;
}

KaVector3f32 GameWarp::screenCenter()
{
    const KaVector3f32 size = KaMainWindow::instance()->size();
    return KaVector3f32(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f);
}

void GameWarp::setWarpViewport(const KaVector2f32& size)
{
    globalWarp.setViewport(size);
}
