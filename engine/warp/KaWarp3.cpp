/*
 * Shows a panorama as the inside of a cube reaching 500 units from its centre each way, plays
 * animations on it and turns clicks into object names. load plays the background, and draw paints
 * the animations in list order, then moves the marker buttons with the same camera. A press stores
 * the cursor; onMouseUp compares the release with it and asks pickObject, unless a marker took the
 * click. Animations and exits refer to markers by index, resolved through markerAt. Call init
 * before creating markers, since a marker gets its parent when it is made.
 */
#include "KaWarp3.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include <GL/gl.h>

#include "core/KaDirectory.h"
#include "ui/KaInputMgr.h"
#include "foundation/KaLog.h"
#include "ui/KaLayout.h"
#include "ui/KaMainWindow.h"
#include "KaMarker3.h"
#include "foundation/KaMathUtil.h"
#include "render/KaRenderer.h"

namespace {

// The cube's corners lie 500 * sqrt(3), about 866, from its centre, well between the two planes.
const float g_nearPlane = 1.0f;
const float g_farPlane = 4096.0f;
// Largest distance between press and release that still makes a click.
const float g_clickDistance = 20.0f;
// load starts this animation, and pickObject passes over it by name.
const char* const g_background = "background";
// The only marker type the panorama treats apart: showMarkers shows it.
const int g_alwaysShownMarkerType = 6;

// A viewport side from a window size: truncated, never negative.
uint32_t viewportSide(float size)
{
    // 1279.9 gives 1279 and -5 gives 0. KaMarker3::updateButton hides its button when a side is 0.
    const int side = KaTruncate(size);
    return side > 0 ? uint32_t(side) : 0u;
}

// Truncated toward zero; 0 for what no int can hold (a zero input scale).
int coordinate(double value)
{
    // Written as a negated "less than" so that not-a-number, which fails every comparison, gives 0
    // as well. -7.9 passes and becomes -7.
    if (!(std::fabs(value) < 2147483648.0))
        return 0;
    return int(value);
}

int clampToInt(int64_t value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int(value);
}

// Point (u, v) of a face, in the cube's space: face 0 y = +500, 1 y = -500,
// 2 z = -500, 3 z = +500, 4 x = -500, 5 x = +500.
bool facePoint(int face, float u, float v, KaVector3f32& point)
{
    // The signs of u and v differ from face to face, so exit blocks land where the file's offsets
    // mean them only while this table is kept. For example (u, v) = (100, 50) is (100, 50, -500)
    // on face 2 and (-100, 50, 500) on face 3. Any other face gives the centre of the cube and
    // false.
    switch (face) {
    case 0:
        point = KaVector3f32(u, 500.0f, v);
        return true;
    case 1:
        point = KaVector3f32(u, -500.0f, -v);
        return true;
    case 2:
        point = KaVector3f32(u, v, -500.0f);
        return true;
    case 3:
        point = KaVector3f32(-u, v, 500.0f);
        return true;
    case 4:
        point = KaVector3f32(-500.0f, v, -u);
        return true;
    case 5:
        point = KaVector3f32(500.0f, v, u);
        return true;
    default:
        point = KaVector3f32(0.0f, 0.0f, 0.0f);
        return false;
    }
}

} // namespace

// m_active starts false, so draw does nothing until setInteractive(true).
KaWarp3::KaWarp3()
    : camera(new KaCamera()),
      pressX(0),
      pressY(0),
      markerClicked(false),
      markersShown(false),
      m_active(false),
      m_markerParent(nullptr)
{
}

KaWarp3::~KaWarp3()
{
    clear();
    // Registered or not; a manager that is already gone holds nothing.
    if (KaInputMgr* input = KaInputMgr::existingInstance())
        input->onLeftButtonDownSignal().remove(this, &KaWarp3::onMousePressed);
    animationNames.clear();
}

void KaWarp3::cameraChanged()
{
    // The planes are set before the frustum is taken from the camera, so that it is built with
    // them.
    camera->nearPlane = g_nearPlane;
    camera->farPlane = g_farPlane;
    frustum.fromCamera(*camera);
}

void KaWarp3::init(KaLayout* markerParent)
{
    const KaVector3f32 size = KaMainWindow::instance()->size();
    camera->projectionType = 1;
    camera->setViewport(viewportSide(size.x), viewportSide(size.y));
    cameraChanged();
    // createMarker copies this pointer into each new marker; markers made earlier keep the parent
    // they had.
    m_markerParent = markerParent;
}

void KaWarp3::setViewport(const KaVector2f32& size)
{
    camera->setViewport(viewportSide(size.x), viewportSide(size.y));
    cameraChanged();
}

void KaWarp3::setCameraOrientation(const KaQuaternion& q)
{
    // Negating x, y and z gives the conjugate, which for a unit quaternion is the inverse
    // rotation. The frustum must be taken again after any such change.
    camera->setRotation(KaQuaternion(-q.x, -q.y, -q.z, q.w));
    frustum.fromCamera(*camera);
}

void KaWarp3::setFieldOfView(float degrees)
{
    // The camera holds radians: 90 degrees become about 1.5708.
    camera->fov = degrees * 3.1415927f / 180.0f;
    frustum.fromCamera(*camera);
}

void KaWarp3::setColor(const KaColor& color)
{
    // Markers pass the colour on to their button. One without a button drops it, and does not pick
    // it up when a button is made later.
    Ka3DObject2::setColor(color);
    const KaArray<KaMarker3*>& list = markers;
    for (unsigned int i = 0; i < list.size(); ++i)
        list[i]->setColor(color);
}

void KaWarp3::draw()
{
    const KaVector3f32 s = scale();
    // Leaving here also skips updateButton, so the marker buttons keep the place and visibility
    // they had.
    if (!m_active || s.x == 0.0f || s.y == 0.0f || s.z == 0.0f || color().a == 0)
        return;

    // Both matrix stacks are saved before the camera writes to them and restored in the same order
    // at the end. Every push in this function needs its pop.
    KaRenderer* renderer = KaRenderer::instance();
    renderer->setMatrixMode(0);
    renderer->pushMatrix();
    renderer->setMatrixMode(1);
    renderer->pushMatrix();

    camera->applyProjection();
    camera->applyTransformations();
    // The cube is seen from inside: later animations cover earlier ones.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);

    renderer->pushMatrix();
    glPushMatrix();
    // Copies the renderer's current matrix into OpenGL's own stack, so that direct OpenGL calls
    // see the camera's transformation too.
    glLoadMatrixf(renderer->currentMatrix().m);
    const KaArray<Anim*>& list = animations;
    for (unsigned int i = 0; i < list.size(); ++i)
        list[i]->draw();
    const KaArray<KaMarker3*>& markerList = markers;
    // Done inside draw, so the buttons follow the same camera state the cube was just drawn with.
    for (unsigned int i = 0; i < markerList.size(); ++i)
        markerList[i]->updateButton(*camera);
    const KaColor white(255, 255, 255, 255);
    if (!(renderer->currentColor() == white))
        renderer->setCurrentColor(white);
    glPopMatrix();
    renderer->popMatrix();

    // Depth writing and testing are switched on whatever they were before draw.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    KaCamera::restore();

    renderer->setMatrixMode(0);
    renderer->popMatrix();
    renderer->setMatrixMode(1);
    renderer->popMatrix();
}

void KaWarp3::clear()
{
    // Animations are unloaded while the list still holds them, then deleted. The panorama owns its
    // animations, pick meshes and markers, so each list is emptied right after its objects go and
    // no dead pointer stays in it.
    unloadAnimations();
    const KaArray<Anim*>& list = animations;
    for (unsigned int i = 0; i < list.size(); ++i)
        delete list[i];
    animations.clear();
    exits.clear();
    for (KaLinkedList<KaPickMesh*>::Iterator it = exitPickMeshes.begin(); it != exitPickMeshes.end(); ++it)
        delete *it;
    exitPickMeshes.clear();
    const KaArray<KaMarker3*>& markerList = markers;
    for (unsigned int i = 0; i < markerList.size(); ++i)
        delete markerList[i];
    markers.clear();
}

// ------------------------------------------------------------------ exits

void KaWarp3::addExit(const Exit& exit)
{
    // Only blocks of a face split into at least one block per side can be
    // placed; the others would divide the face by zero or by a wrapped count.
    KaLinkedList<ExitBlock> blocks;
    // Collected over the loop so that an exit is logged once, however many blocks it loses.
    bool dropped = false;
    for (KaLinkedList<ExitBlock>::Iterator it = exit.blocks.begin(); it != exit.blocks.end(); ++it) {
        if (it->nbWarpBlock > 0)
            blocks.pushBack(*it);
        else
            dropped = true;
    }
    if (dropped)
        KaLog("KaWarp3::addExit: exit %s (%s) has no block count, its blocks are left out\n",
              exit.name.c_str(), exit.targetPath.c_str());

    KaPickMesh* mesh = new KaPickMesh();
    // pickObject returns this name on a hit, and configMarker gives the exit's marker the same
    // "3D\" form, so a click on either reports the same target.
    mesh->name = exit.targetPath;
    mesh->setNbTriangles(2u * blocks.size());
    uint32_t i = 0;
    for (KaLinkedList<ExitBlock>::Iterator it = blocks.begin(); it != blocks.end(); ++it, ++i) {
        // The face is 1000 wide. With 4 blocks per side s is 250, and offsetX = 1 covers x from
        // -250 to 0.
        const float s = 1000.0f / float(unsigned(it->nbWarpBlock));
        const float x0 = float(it->offsetX) * s - 500.0f;
        const float x1 = x0 + s;
        const float y0 = float(it->offsetY) * s - 500.0f;
        const float y1 = y0 + s;
        KaVector3f32 c[4];
        facePoint(it->face, x0, y0, c[0]);
        facePoint(it->face, x1, y0, c[1]);
        facePoint(it->face, x1, y1, c[2]);
        facePoint(it->face, x0, y1, c[3]);
        // The two triangles share the diagonal from c[1] to c[3] and together cover the block.
        mesh->setTriangle(2 * i, c[0], c[1], c[3]);
        mesh->setTriangle(2 * i + 1, c[1], c[2], c[3]);
    }
    exitPickMeshes.pushBack(mesh);

    // An exit without a marker has index -1, for which markerAt returns null.
    if (KaMarker3* marker = markerAt(exit.markerIndex)) {
        marker->visible = false;
        marker->showButton(false);
    }

    Exit stored(exit);
    // The blocks now live in the pick mesh as triangles, so the stored exit goes without them.
    stored.blocks.clear();
    exits.pushBack(stored);
}

const KaWarp3::Exit* KaWarp3::exitByWarp(const KaString& name) const
{
    const KaString target = KaString("3D\\") + name;
    // The first match wins when two exits lead to the same warp. The pointer goes into the list
    // and is good only until clear empties it.
    for (KaLinkedList<Exit>::Iterator it = exits.begin(); it != exits.end(); ++it)
        if (it->targetPath == target)
            return &*it;
    return nullptr;
}

// ------------------------------------------------------------- animations

KaString KaWarp3::animationDirectory() const
{
    KaString directory = m_path;
    // The animations lie in a folder named like the panorama: "hall.wp" has them in "hall", where
    // hasAnimation looks for "hall/door.wpa" when asked for "door".
    directory.replace(".wp", "", 9999);
    return directory;
}

void KaWarp3::load(const KaString& path)
{
    m_path = KaPath(path);
    m_path.normalize();
    // Only the list of names is rebuilt. Animations, exits and markers from before stay until
    // clear is called.
    animationNames.clear();

    KaDirectory folder;
    if (folder.openPath(animationDirectory())) {
        KaString entry;
        while (folder.nextTagged(entry)) {
            // Only the last extension goes: "door.alpha.ogv" names "door.alpha".
            KaString name = entry;
            name.replace(KaString(".") + KaPath(entry).extension(), "", 1);
            if (!name.isEmpty() && name != ".")
                animationNames.pushBack(name);
        }
    }
    playLooping(g_background);
}

KaWarp3::Anim* KaWarp3::getOrCreateAnim(const KaString& name)
{
    const KaArray<Anim*>& list = animations;
    // Names are unique in the list because this is where animations are added under a new name. A
    // new one is not loaded yet; it may serve just to hold marker indices, as those named after
    // exits do.
    for (unsigned int i = 0; i < list.size(); ++i)
        if (list[i]->name == name)
            return list[i];
    Anim* anim = new Anim(this, name);
    anim->onFinished.add(this, &KaWarp3::onAnimFinished, 0.0f);
    animations.pushBack(anim);
    return anim;
}

void KaWarp3::playAnimation(const KaString& name, int frameStart, int loopNum, int frameEnd, bool pickable,
                            uint8_t pickAlphaMin)
{
    Anim* anim = getOrCreateAnim(name);
    // Drawn last, picked first.
    animations.remove(anim);
    // Moving the animation to the end sets both orders at once: draw goes through the list
    // forwards, pickObject backwards.
    animations.pushBack(anim);
    anim->pickable = pickable;
    anim->pickAlphaMin = pickAlphaMin;
    anim->load();

    // Counted wide: a range from the end may reach past what an int holds.
    int64_t start = frameStart;
    int64_t end = frameEnd;
    // A negative start counts both ends from the last frame. With 100 frames, -10 to -1 becomes 90
    // to 99 and the limit is 9. This needs frameCount, so load has to come first.
    if (frameStart < 0) {
        start += anim->frameAnim.frameCount;
        end += anim->frameAnim.frameCount;
    }
    // Stopped before its range changes and resumed once the first frame, limit and repeat count
    // are all in place.
    anim->frameAnim.stop();
    anim->frameAnim.firstFrame = uint32_t(start);
    anim->frameAnim.frameLimit = clampToInt(end - start);
    anim->frameAnim.repeatCount = loopNum;
    anim->frameAnim.resume();
}

void KaWarp3::playLooping(const KaString& name)
{
    // The huge end frame stands for "to the end", and a repeat count of -1 plays without end. The
    // animation is not pickable, so the alpha limit of 128 has no effect.
    playAnimation(name, 0, -1, 2000000000, false, 128);
}

bool KaWarp3::hasAnimation(const KaString& name) const
{
    // Looks for the file itself, so an animation can be asked about before it is created or
    // loaded.
    return KaBaseFile::fileExists(animationDirectory() + "/" + name + ".wpa");
}

void KaWarp3::addMarkerToAnim(const KaString& name, unsigned int markerIndex)
{
    // Creates the animation when it is missing, so markers can be attached before it is first
    // played.
    getOrCreateAnim(name)->markerIds.pushBack(markerIndex);
}

void KaWarp3::unloadAnimation(const KaString& name)
{
    const KaArray<Anim*>& list = animations;
    for (unsigned int i = 0; i < list.size(); ++i) {
        if (list[i]->name == name) {
            list[i]->frameAnim.stop();
            // The entry stays in the list; getOrCreateAnim finds it again when the animation is
            // next played.
            list[i]->unload();
            return;
        }
    }
}

void KaWarp3::unloadAnimations()
{
    const KaArray<Anim*>& list = animations;
    for (unsigned int i = 0; i < list.size(); ++i)
        list[i]->unload();
}

void KaWarp3::updateAnimations()
{
    const KaArray<Anim*>& list = animations;
    for (unsigned int i = 0; i < list.size(); ++i) {
        const KaArray<AnimTile*>& tiles = list[i]->tiles;
        for (unsigned int t = 0; t < tiles.size(); ++t)
            tiles[t]->updateFrame();
    }
}

bool KaWarp3::onAnimFinished(Anim& anim)
{
    // A handler may unload or delete the animation: send a copy of its name.
    const KaString name = anim.name;
    onAnimationFinished.call(name);
    return false;
}

// ---------------------------------------------------------------- picking

void KaWarp3::setInteractive(bool active, bool deleteMarkers)
{
    // Makes repeated calls harmless: the press handler is added once. It also means that
    // deleteMarkers counts only when an active panorama is switched off.
    if (active == m_active)
        return;
    m_active = active;
    KaSignal0Param& pressed = KaInputMgr::instance()->onLeftButtonDownSignal();
    if (active) {
        pressed.add(this, &KaWarp3::onMousePressed, 0.0f);
        return;
    }
    if (deleteMarkers) {
        const KaArray<KaMarker3*>& list = markers;
        for (unsigned int i = 0; i < list.size(); ++i) {
            // A click on a button that waits for its deletion must not reach
            // a panorama that may be gone by then.
            list[i]->onClicked.remove(this, &KaWarp3::onMarkerClicked);
            // Deletion is put off, so a marker whose own click led here is not destroyed in the
            // middle of its call.
            list[i]->deleteLater();
        }
        // Exits and animations keep their marker indices after this, which is why markerAt checks
        // the range.
        markers.clear();
    }
    pressed.remove(this, &KaWarp3::onMousePressed);
}

void KaWarp3::cursorPosition(int& x, int& y)
{
    KaInputMgr* input = KaInputMgr::instance();
    const KaVector2s32 position = input->position(0);
    const KaVector3f32 scale = input->scale();
    // Turns the input position into viewport units: 300 at a scale of 1.5 is 200. A zero scale
    // gives infinity or not-a-number, which coordinate turns into 0.
    x = coordinate(double(position.x) / double(scale.x));
    y = coordinate(double(position.y) / double(scale.y));
}

bool KaWarp3::onMousePressed()
{
    cursorPosition(pressX, pressY);
    // Forgets a marker click left over from an earlier press, so that it cannot swallow this one's
    // release.
    markerClicked = false;
    return false;
}

void KaWarp3::onMouseUp()
{
    int x = 0;
    int y = 0;
    cursorPosition(x, y);
    // Widened to 64 bits before subtracting, because the difference of two ints may not fit an
    // int.
    const int64_t dx = int64_t(x) - pressX;
    const int64_t dy = int64_t(y) - pressY;
    const float distance = KaSqrt(float(dx * dx + dy * dy));
    // A marker clicked by this release already hit its object.
    const bool taken = markerClicked;
    // Cleared before any handler runs, so the flag counts for one release. A move of 12 by 16
    // pixels is a distance of exactly 20 and still a click; a longer one is a drag.
    markerClicked = false;
    if (taken || !(distance <= g_clickDistance))
        return;
    const KaString name = pickObject();
    if (!name.isEmpty())
        onObjectHit.call(name);
}

KaString KaWarp3::pickObject()
{
    int x = 0;
    int y = 0;
    cursorPosition(x, y);
    KaVector3f32 origin;
    KaVector3f32 direction;
    camera->getRay(x, y, origin, direction);

    // The most recently played animation first; the first that answers wins.
    const KaArray<Anim*>& list = animations;
    // The index is tested and then lowered, so the unsigned counter ends cleanly at 0 and an empty
    // list is skipped.
    for (unsigned int i = list.size(); i-- > 0;) {
        const Anim* anim = list[i];
        if (anim->name == g_background || !anim->pickable || anim->framePickAreas.isEmpty())
            continue;
        // The area belongs to the frame on show, so what can be clicked follows the picture. A
        // frame without an area lets the ray through.
        const AnimPickCoords* area = anim->pickAreaForFrame(anim->frameAnim.currentFrame);
        if (!area)
            continue;
        // The indices were checked at load: each names one of the vertices.
        const KaArray<KaVector3f32>& vertices = area->vertices;
        const KaArray<unsigned int>& indices = area->indices;
        const unsigned int triangles = indices.size() / 3;
        KaPickMesh2 mesh;
        mesh.setNbTriangles(int(triangles));
        for (unsigned int t = 0; t < triangles; ++t)
            mesh.setTriangle(int(t), vertices[indices[3 * t]], vertices[indices[3 * t + 1]],
                             vertices[indices[3 * t + 2]]);
        KaVector3f32 point;
        float distance = 0.0f;
        int hit = 0;
        if (!mesh.intersect(point, distance, origin, direction, &hit))
            continue;
        // Only the nearest triangle counts; without an alpha it has 0.
        const KaArray<unsigned char>& alpha = area->alpha;
        // With a limit of 128, a triangle of alpha 200 is hit and one of 100 lets the ray go on to
        // the next animation. A limit of 0 accepts triangles without an alpha too.
        const unsigned int a = unsigned(hit) < alpha.size() ? alpha[unsigned(hit)] : 0u;
        if (a >= anim->pickAlphaMin)
            return anim->name;
    }

    // Exits are tried once no animation has answered, so an animation in front of an exit block
    // takes the click.
    const KaPickMesh* exit = intersectRayPickMeshes(origin, direction, exitPickMeshes, FLT_MAX, 0.0f);
    return exit ? exit->name : KaString();
}

// ---------------------------------------------------------------- markers

KaMarker3* KaWarp3::createMarker(unsigned int& index)
{
    KaMarker3* marker = new KaMarker3();
    marker->parent = m_markerParent;
    marker->onClicked.add(this, &KaWarp3::onMarkerClicked, 0.0f);
    // Taken before the push, so it is the place the marker is about to get.
    index = markers.size();
    markers.pushBack(marker);
    return marker;
}

KaMarker3* KaWarp3::markerAt(int64_t index) const
{
    // The index is 64 bits wide so that both -1 and any unsigned index arrive unchanged.
    if (index < 0 || index >= int64_t(markers.size()))
        return nullptr;
    return markers[unsigned(index)];
}

void KaWarp3::configMarker(int type, const KaString& name, unsigned int markerIndex, bool visible)
{
    int64_t index = -1;
    // An exit goes before an animation of the same name, and has a single marker, so markerIndex
    // is not used for it.
    const Exit* exit = exitByWarp(name);
    if (exit) {
        index = exit->markerIndex;
    } else {
        const Anim* anim = getOrCreateAnim(name);
        // getOrCreateAnim makes an unknown name into an animation with no markers, so such a name
        // ends here with a log line.
        if (markerIndex >= anim->markerIds.size()) {
            KaLog("[KaWarp3::configMarker: Unknown marker %d on animation : %s\n", int(markerIndex),
                  anim->name.c_str());
            return;
        }
        // The array holds the index as unsigned: all ones is "no marker".
        const unsigned int id = anim->markerIds[markerIndex];
        index = id == 0xFFFFFFFFu ? -1 : int64_t(id);
    }
    if (index == -1)
        return;
    // Indices outlive the markers they name once setInteractive released
    // them: those name nothing now.
    KaMarker3* marker = markerAt(index);
    if (!marker) {
        KaLog("[KaWarp3::configMarker] marker %lld of %s is gone\n", static_cast<long long>(index), name.c_str());
        return;
    }
    marker->type = type;
    if (type != -1) {
        marker->name = exit ? KaString("3D\\") + name : name;
        KaString up;
        KaString over;
        up.format("2D/Menus/InGame/Marker_%d.anim", type);
        over.format("2D/Menus/InGame/Marker_%d_over.png", type);
        marker->setVisuals(up, over, over);
        marker->visible = visible;
        marker->showButton(visible && marker->shown);
    } else {
        // Empty paths change nothing, so an existing button and its pictures are kept, just
        // hidden. The name stays as well.
        marker->setVisuals(KaString(), KaString(), KaString());
        marker->visible = false;
        marker->showButton(false);
    }
}

KaMarker3* KaWarp3::markerByName(const KaString& name) const
{
    const KaArray<KaMarker3*>& list = markers;
    // Type -1 is passed over because a marker switched off by configMarker still carries its old
    // name.
    for (unsigned int i = 0; i < list.size(); ++i)
        if (list[i]->name == name && list[i]->type != -1)
            return list[i];
    return nullptr;
}

void KaWarp3::showMarkers()
{
    markersShown = true;
    const KaArray<KaMarker3*>& list = markers;
    // Markers of other types keep their visible flag, so one configured as hidden stays hidden
    // here.
    for (unsigned int i = 0; i < list.size(); ++i)
        if (list[i]->type == g_alwaysShownMarkerType)
            list[i]->setVisible(true);
    for (unsigned int i = 0; i < list.size(); ++i)
        list[i]->setShown(true);
}

void KaWarp3::setMarkersVisible(bool value)
{
    markersShown = value;
    const KaArray<KaMarker3*>& list = markers;
    // Unlike showMarkers, this overwrites the visible flag of every marker that has a type,
    // including what configMarker chose for it.
    for (unsigned int i = 0; i < list.size(); ++i)
        if (list[i]->type != -1)
            list[i]->setVisible(value);
    for (unsigned int i = 0; i < list.size(); ++i)
        list[i]->setShown(value);
}

void KaWarp3::hideMarkers()
{
    const KaArray<KaMarker3*>& list = markers;
    for (unsigned int i = 0; i < list.size(); ++i) {
        // updateButton leaves a marker alone while visible is false, so the next draw does not
        // bring the button back. shown and markersShown keep their values.
        list[i]->visible = false;
        list[i]->showButton(false);
    }
}

void KaWarp3::releaseMarkerButtons()
{
    const KaArray<KaMarker3*>& list = markers;
    for (unsigned int i = 0; i < list.size(); ++i)
        list[i]->releaseButton();
}

void KaWarp3::setMarkersOpacity(const float& value)
{
    // Truncated to an integer, its low byte kept; a value no integer holds
    // (or not a number) gives 0.
    const double scaled = double(value) * 255.0;
    const int64_t whole = std::fabs(scaled) < 9.0e18 ? int64_t(scaled) : 0;
    // 0.5 gives 127 and 1.0 gives 255. Values outside 0 to 1 wrap round: 1.5 gives 382, whose low
    // byte is 126.
    const uint8_t alpha = uint8_t(uint64_t(whole) & 0xFFu);
    const KaArray<KaMarker3*>& list = markers;
    for (unsigned int i = 0; i < list.size(); ++i) {
        KaMarker3* marker = list[i];
        if (!marker->button)
            continue;
        KaColor c = marker->color();
        // Only the alpha changes; red, green and blue are read back from the button. The opacity
        // is not stored, so a button made later does not get it.
        c.a = alpha;
        marker->setColor(c);
    }
}

bool KaWarp3::onMarkerClicked(KaString name)
{
    // Set before the handler is called, so the onMouseUp of the same release finds it and does not
    // pick a second object behind the marker.
    markerClicked = true;
    onObjectHit.call(name);
    return false;
}
