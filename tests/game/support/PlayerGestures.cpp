#include "PlayerGestures.h"

#include <cmath>

#include "GameHarness.h"
#include "app/Application.h"
#include "scene/KaCamera.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaLayout.h"
#include "ui/KaMainWindow.h"
#include "ui/KaSpriteLayout.h"
#include "warp/KaMarker3.h"
#include "warp/KaWarp3.h"

namespace katest {

namespace {

const double kPi = 3.14159265358979323846;
// Held still this long, the pointer's averaged position has caught up and
// a release leaves no speed behind.
const int64_t kHold = 150000;

KaVector3f32 windowSize()
{
    return KaMainWindow::instance()->size();
}

// Within (-180, 180].
float wrapDegrees(float degrees)
{
    while (degrees > 180.0f)
        degrees -= 360.0f;
    while (degrees <= -180.0f)
        degrees += 360.0f;
    return degrees;
}

GameWarp& gameWarp()
{
    return Application::instance()->gameWarp();
}

// The clickable area of the current panorama's object of that name, on its
// frame shown now; null when there is no such object to click.
const KaWarp3::AnimPickCoords* pickArea(const std::string& name)
{
    KaWarp3* panorama = gameWarp().globalWarp.currentWarp();
    for (unsigned int i = 0; panorama && i < panorama->animations.size(); ++i) {
        const KaWarp3::Anim* anim = panorama->animations[i];
        if (!anim || anim->name != name.c_str() || !anim->loaded || !anim->pickable)
            continue;
        const KaWarp3::AnimPickCoords* area = anim->pickAreaForFrame(anim->frameAnim.currentFrame);
        return area && area->vertices.size() > 0 ? area : nullptr;
    }
    return nullptr;
}

} // namespace

PlayerGestures::PlayerGestures(GameHarness& game) : m_game(game)
{
}

void PlayerGestures::pointAt(const KaVector2s32& at)
{
    m_game.moveMouse(at.x, at.y);
    m_game.run(100000);
}

bool PlayerGestures::clickAt(const KaVector2s32& at)
{
    pointAt(at);
    m_game.pressMouse(at.x, at.y);
    m_game.releaseMouse(at.x, at.y);
    return m_game.step();
}

bool PlayerGestures::doubleClickAt(const KaVector2s32& at)
{
    pointAt(at);
    for (int i = 0; i < 2; ++i) {
        m_game.pressMouse(at.x, at.y);
        m_game.releaseMouse(at.x, at.y);
    }
    return m_game.step();
}

bool PlayerGestures::hold(KaLayout* layout, int64_t duration)
{
    if (!onScreen(layout))
        return false;
    const KaVector2s32 at = m_game.centre(layout);
    pointAt(at);
    m_game.pressMouse(at.x, at.y);
    m_game.run(duration);
    m_game.releaseMouse(at.x, at.y);
    return m_game.step();
}

bool PlayerGestures::click(const std::string& name)
{
    // Pages share widget names: the player hits the one on screen.
    return m_game.shows(name) && m_game.click(name) && m_game.step();
}

bool PlayerGestures::click(KaLayout* layout)
{
    if (!onScreen(layout))
        return false;
    return clickAt(m_game.centre(layout));
}

KaVector2s32 PlayerGestures::pointIn(KaLayout* layout, float x, float y) const
{
    // Through the layout's world matrix: a scaled parent scales the point.
    const KaVector3f32 size = layout->size();
    const KaVector3f32 local((x - 0.5f) * size.x, (y - 0.5f) * size.y, 0.0f);
    const KaVector3f32 world = layout->worldTransformationMatrix() * local;
    const KaVector3f32 window = windowSize();
    return KaVector2s32(int(std::lround(world.x + window.x * 0.5f)), int(std::lround(world.y + window.y * 0.5f)));
}

bool PlayerGestures::clickIn(KaLayout* layout, float x, float y)
{
    if (!onScreen(layout))
        return false;
    return clickAt(pointIn(layout, x, y));
}

void PlayerGestures::drag(const KaVector2s32& from, const KaVector2s32& to, int moves)
{
    pointAt(from);
    m_game.pressMouse(from.x, from.y);
    for (int i = 1; i <= moves; ++i)
        m_game.moveMouse(from.x + (to.x - from.x) * i / moves, from.y + (to.y - from.y) * i / moves);
    m_game.run(kHold);
    m_game.releaseMouse(to.x, to.y);
    m_game.step();
}

bool PlayerGestures::drag(KaLayout* from, KaLayout* to)
{
    if (!onScreen(from) || !onScreen(to))
        return false;
    drag(m_game.centre(from), m_game.centre(to));
    return true;
}

void PlayerGestures::typeKey(int key)
{
    m_game.typeKey(key);
    m_game.step();
}

KaVector2s32 PlayerGestures::projected(const KaVector3f32& point) const
{
    KaWarp3* panorama = gameWarp().globalWarp.currentWarp();
    if (!panorama || !panorama->camera)
        return KaVector2s32(-1, -1);
    const KaVector3f32 p = panorama->camera->projectPoint(point);
    const KaVector3f32 size = windowSize();
    if (!(p.z <= 1.0f) || !std::isfinite(p.x) || !std::isfinite(p.y) || p.x < 0.0f || p.y < 0.0f ||
        p.x >= size.x || p.y >= size.y)
        return KaVector2s32(-1, -1);
    return KaVector2s32(int(p.x), int(p.y));
}

bool PlayerGestures::turnBy(int dx, int dy)
{
    // A press released within 20 pixels is a click on the panorama: a small
    // turn is a longer drag one way and back.
    if (dx * dx + dy * dy < 30 * 30) {
        const int away = dx >= 0 ? 60 : -60;
        return turnBy(dx + away, dy) && turnBy(-away, 0);
    }
    const KaVector3f32 size = windowSize();
    const float yaw = gameWarp().yaw;
    const float pitch = gameWarp().pitch;
    // Pressed in the upper part of the window, away from the bag's button,
    // the tutorial panel and the markers low on the walls; another place
    // when that one took the press.
    const float rows[] = {0.3f, 0.2f, 0.4f};
    for (float row : rows) {
        const int x = dx > 0 ? int(size.x * 0.2f) : int(size.x * 0.8f);
        const int y = int(size.y * row) - dy / 2;
        drag(KaVector2s32(x, y), KaVector2s32(x + dx, y + dy));
        if (gameWarp().yaw != yaw || gameWarp().pitch != pitch)
            return true;
    }
    return false;
}

bool PlayerGestures::lookAt(const KaVector3f32& point, float reach)
{
    const KaVector3f32 size = windowSize();
    for (int attempt = 0; attempt < 8; ++attempt) {
        const KaVector2s32 at = projected(point);
        if (at.x >= 0 && std::fabs(at.x - size.x * 0.5f) <= size.x * reach &&
            std::fabs(at.y - size.y * 0.5f) <= size.y * reach)
            return true;
        // The angles the point lies at, as the view counts them: a drag of
        // one window width turns the view a whole turn.
        const double flat = std::sqrt(double(point.x) * point.x + double(point.z) * point.z);
        const float yaw = float(-std::atan2(double(point.x), double(-point.z)) * 180.0 / kPi);
        const float pitch = float(std::atan2(double(point.y), flat) * 180.0 / kPi);
        float dx = -wrapDegrees(yaw - gameWarp().yaw) / 360.0f * size.x;
        float dy = -(pitch - gameWarp().pitch) / 360.0f * size.x;
        // At most a good part of the window at a time, as a hand would.
        const float most = size.x * 0.5f;
        dx = std::fmax(-most, std::fmin(most, dx));
        dy = std::fmax(-size.y * 0.4f, std::fmin(size.y * 0.4f, dy));
        if (!turnBy(int(dx), int(dy)))
            return false;
    }
    return false;
}

bool PlayerGestures::clickMarker(const std::string& name)
{
    KaMarker3* marker = gameWarp().globalWarp.markerByName(name.c_str());
    if (!marker || !marker->button || !lookAt(marker->position))
        return false;
    // Looking round may have changed the marker.
    marker = gameWarp().globalWarp.markerByName(name.c_str());
    return marker && marker->button && click(static_cast<KaLayout*>(marker->button));
}

const KaWarp3::AnimPickCoords* PlayerGestures::objectArea(const std::string& name) const
{
    return pickArea(name);
}

bool PlayerGestures::objectPoint(const std::string& name, KaVector3f32& point) const
{
    point = KaVector3f32(0.0f, 0.0f, 0.0f);
    const KaWarp3::AnimPickCoords* area = pickArea(name);
    if (!area)
        return false;
    for (unsigned int v = 0; v < area->vertices.size(); ++v)
        point = point + area->vertices[v];
    point = point * (1.0f / float(area->vertices.size()));
    return true;
}

KaVector2s32 PlayerGestures::pointOnObject(const std::string& name)
{
    KaVector3f32 centre;
    if (!objectPoint(name, centre))
        return KaVector2s32(-1, -1);
    // A thing beyond the view's limits may only come to the window's edge:
    // the points below may still find it there.
    lookAt(centre);
    const KaWarp3::AnimPickCoords* area = pickArea(name);
    if (!area)
        return KaVector2s32(-1, -1);
    // The middle first, then towards each corner: the first point the
    // pointer finds the object under, off the object's marker.
    KaMarker3* marker = gameWarp().globalWarp.markerByName(name.c_str());
    KaLayout* markerButton = marker ? static_cast<KaLayout*>(marker->button) : nullptr;
    const KaVector3f32 size = windowSize();
    for (float share : {0.0f, 0.6f, 0.85f}) {
        for (unsigned int corner = 0; corner < area->vertices.size(); ++corner) {
            const KaVector2s32 at = projected(centre + (area->vertices[corner] - centre) * share);
            if (at.x < 0 || (markerButton && markerButton->worldVisible() &&
                             markerButton->isMouseIn(KaVector2s32(at.x, int(size.y) - at.y))))
                continue;
            pointAt(at);
            if (gameWarp().globalWarp.pickedObjectName() == name.c_str())
                return at;
            if (share == 0.0f)
                break;
        }
    }
    return KaVector2s32(-1, -1);
}

bool PlayerGestures::clickObject(const std::string& name)
{
    const KaVector2s32 at = pointOnObject(name);
    return at.x >= 0 && clickAt(at);
}

std::string PlayerGestures::cursor() const
{
    KaSpriteLayout& sprite = Application::instance()->mouseCursor();
    return sprite.surface ? std::string(sprite.surface->path().c_str()) : std::string();
}

bool PlayerGestures::onScreen(KaLayout* layout) const
{
    if (!layout || !layout->worldVisible())
        return false;
    const KaVector2s32 at = m_game.centre(layout);
    const KaVector3f32 size = windowSize();
    return at.x >= 0 && at.y >= 0 && at.x < int(size.x) && at.y < int(size.y);
}

} // namespace katest
