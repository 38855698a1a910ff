#pragma once
// KaWarp3: the panorama of one warp. The player stands at the centre of a
// cube 1000 units wide (faces at -500 and +500 on each axis) and looks
// around with the panorama's own perspective camera. Everything drawn is a
// tile animation read from the warp's animation packages; the cube faces are
// the tiles of the animation "background". Exits are clickable face blocks.
//
// Files of a panorama whose path is P, with D = P without any ".wp": every
// file of the folder D names an animation; the animation "name" lives in the
// package D/name.wpa, which holds its description "name.anim" (or
// "anim.anim") inside a zlib block, and its tiles' media.
//
// Markers are 2D buttons (under the marker parent given to init) that follow
// points of the cube; the scene description attaches them to animations and
// exits by their index in the marker array.
#include <cstdint>

#include "scene/Ka3DObject2.h"
#include "foundation/KaArray.h"
#include "scene/KaCamera.h"
#include "core/KaFile.h"
#include "scene/KaFrameAnim.h"
#include "scene/KaFrustum.h"
#include "foundation/KaIntrusivePtr.h"
#include "foundation/KaLinkedList.h"
#include "scene/KaMesh.h"
#include "core/KaPackage.h"
#include "foundation/KaPath.h"
#include "scene/KaPick.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"
#include "KaWarpFrameTable.h"

class Ka3DTexture;
class KaIVideoCodec;
class KaLayout;
class KaMarker3;

class KaWarp3 : public Ka3DObject2
{
public:
    // Geometry of a tile for the frames from its first frame on: positions
    // in the cube's space, one texture coordinate per vertex, three indices
    // per triangle (each below the vertex count, which fits 16-bit indices).
    struct AnimTileCoords
    {
        KaArray<KaVector3f32> vertices;
        KaArray<KaVector2f32> texCoords;
        KaArray<unsigned int> indices;
    };

    // Clickable triangles of an animation, with one alpha per triangle (a
    // hit counts when its alpha reaches the animation's pick minimum).
    struct AnimPickCoords
    {
        KaArray<KaVector3f32> vertices;
        KaArray<unsigned int> indices;
        KaArray<unsigned char> alpha;
    };

    class Anim;

    // One image or video of an animation, drawn as a mesh whose geometry may
    // change from frame to frame. Out of view it gives its texture back.
    class AnimTile
    {
    public:
        AnimTile();
        ~AnimTile();

        // Reads one tile record of a description (the medium's name and the
        // coordinate records) and checks it. False, with the reason in
        // 'error', for a record that is cut short or inconsistent.
        bool update(KaStream& stream, Anim* owner, KaString& error);
        // Chooses the decoder by the medium's name
        // (KaIVideoCodec::createForPackageEntry), opens it on the package's
        // entries, and gives the tile a texture.
        void openMedium();
        // Once a frame: frees or fills the texture and copies the geometry
        // of the current frame into the mesh.
        void updateFrame();
        void draw();
        // Decoder, entry streams, texture and coordinates go; the tile
        // forgets its animation.
        void release();

        // The coordinates of a frame (the last record beyond the table).
        AnimTileCoords* coordsForFrame(int frame) const;
        // Whether one triangle of c is not outside the panorama's frustum.
        bool inView(const AnimTileCoords* c) const;

        KaMesh mesh;
        KaIVideoCodec* codec;
        KaIntrusivePtr<Ka3DTexture> texture;
        Anim* anim;
        int lastFrame;
        KaPath fileName;
        KaArray<AnimTileCoords*> coords;
        // Entry f is the geometry of frame f, null before the first record.
        KaWarpFrameTable<AnimTileCoords> frameCoords;

    private:
        AnimTile(const AnimTile&) = delete;
        AnimTile& operator=(const AnimTile&) = delete;

        // The decoder and the entry streams it reads go.
        void closeMedium();

        // The package entries the decoder reads (owned).
        KaStream* m_streams[2];
    };

    // A tile animation: tiles and pick areas stepped by one frame
    // animation, read from its own package when first played.
    class Anim
    {
    public:
        Anim(KaWarp3* warp, const KaString& name);
        virtual ~Anim();

        // Reads the package and its description. A loaded animation only
        // logs. Any failure leaves it unloaded, without tiles or pick areas.
        void load();
        // Tiles and pick areas go, the package is closed; the frame
        // animation and the pick settings stay.
        void unload();
        void draw();
        // Emits onFinished with the animation.
        bool onFrameAnimFinished();

        // The package file: D/name.wpa.
        KaPath packagePath() const;
        // The pick area of a frame (the last one beyond the table).
        AnimPickCoords* pickAreaForFrame(int frame) const;

        KaString name;
        // Indices in the panorama's marker array, in the order the scene
        // declared them.
        KaArray<unsigned int> markerIds;
        KaArray<AnimTile*> tiles;
        KaWarp3* warp;
        KaFrameAnim frameAnim;
        bool loaded;
        bool pickable;
        uint8_t pickAlphaMin;
        KaArray<AnimPickCoords*> pickAreas;
        // Entry f is the pick area of frame f.
        KaWarpFrameTable<AnimPickCoords> framePickAreas;
        KaBufferedFile file;
        KaPackage package;
        KaSignal1Param<Anim&> onFinished;

    private:
        Anim(const Anim&) = delete;
        Anim& operator=(const Anim&) = delete;

        // The description after its version byte; false with the reason.
        bool readDescription(KaStream& stream, uint8_t version, KaString& error);
        bool readPickArea(KaStream& stream, uint8_t version, KaString& error);
    };

    // One clickable block of an exit: cell (offsetX, offsetY) of a face
    // split into nbWarpBlock x nbWarpBlock blocks.
    struct ExitBlock
    {
        ExitBlock() : face(0), nbWarpBlock(0), nbWarpBlockY(0), offsetX(0), offsetY(0) {}
        int face;
        int nbWarpBlock;
        // The same count again, for the other direction; the pick mesh uses
        // nbWarpBlock for both.
        int nbWarpBlockY;
        int offsetX;
        int offsetY;
    };

    // An exit as the scene description hands it over.
    struct Exit
    {
        Exit() : angleX(0.0f), angleY(0.0f), reserved(0), markerIndex(-1) {}
        KaString name;
        // "3D\" and the linked warp: a name, not a path (the backslash stays).
        KaString targetPath;
        float angleX;
        float angleY;
        int reserved;
        int markerIndex;
        KaLinkedList<ExitBlock> blocks;
    };

    KaWarp3();
    ~KaWarp3() override;

    // Perspective camera on the main window's size, near 1, far 4096; the
    // marker parent is kept (not owned).
    void init(KaLayout* markerParent);
    // Viewport (0, 0, size truncated), near 1, far 4096.
    void setViewport(const KaVector2f32& size);
    // The camera turns by the conjugate of q.
    void setCameraOrientation(const KaQuaternion& q);
    void setFieldOfView(float degrees);
    // Also the colour of every marker button.
    void setColor(const KaColor& color) override;
    // The animations in list order, without depth test or depth writes,
    // through the panorama camera, then the marker buttons placed. Nothing
    // while inactive, scaled to zero or fully transparent.
    void draw() override;
    // Animations unloaded and deleted, exits and their pick meshes gone,
    // markers deleted at once.
    void clear();

    // Stores the exit and makes its pick mesh (named after its target); the
    // exit's marker is hidden.
    void addExit(const Exit& exit);
    // The first exit whose target is exactly "3D\" + name, or null.
    const Exit* exitByWarp(const KaString& name) const;

    // Names the animations of the warp's folder and plays "background".
    void load(const KaString& path);
    // The animation of that name, made (unloaded) when there is none.
    Anim* getOrCreateAnim(const KaString& name);
    // Moves the animation to the end of the list (drawn last, picked
    // first), loads it and plays frames frameStart to frameEnd (both counted
    // from the end when frameStart is negative) loopNum times (-1: no end).
    void playAnimation(const KaString& name, int frameStart, int loopNum, int frameEnd, bool pickable,
                       uint8_t pickAlphaMin);
    // Every frame, endlessly, not pickable.
    void playLooping(const KaString& name);
    // Whether the package of that animation exists.
    bool hasAnimation(const KaString& name) const;
    // Attaches a marker index to the animation (made when missing).
    void addMarkerToAnim(const KaString& name, unsigned int markerIndex);
    void unloadAnimation(const KaString& name);
    void unloadAnimations();
    // Once a frame: every tile of every animation.
    void updateAnimations();
    // Forwards an animation's end on onAnimationFinished.
    bool onAnimFinished(Anim& anim);

    // On: the panorama draws and records mouse presses. Off with
    // deleteMarkers: the markers are queued for deletion and the array
    // emptied (the indices held by animations and exits then name nothing).
    void setInteractive(bool active, bool deleteMarkers);
    // Records where the left button went down; never consumes the press.
    bool onMousePressed();
    // A release at most 20 units from the press is a click: what lies under
    // the cursor is emitted on onObjectHit.
    void onMouseUp();
    // The animation or exit under the cursor, or the empty string.
    KaString pickObject();

    // The cursor in input coordinates divided by the input scale.
    static void cursorPosition(int& x, int& y);

    // A new marker under the marker parent, appended; index is its place.
    KaMarker3* createMarker(unsigned int& index);
    // Gives a type, a name and a visibility to the marker of an exit (name
    // is the warp it leads to) or of an animation (its markerIndex-th one).
    // Type -1 hides it. An index that names no marker does nothing.
    void configMarker(int type, const KaString& name, unsigned int markerIndex, bool visible);
    // The first typed marker of that name, or null.
    KaMarker3* markerByName(const KaString& name) const;
    // The marker at an index of the array; null for any index outside it.
    KaMarker3* markerAt(int64_t index) const;
    // Markers of type 6 become visible; every button shows by its flag.
    void showMarkers();
    // Every typed marker takes the value; every button shows by it.
    void setMarkersVisible(bool value);
    // Every marker hidden; the shown states stay.
    void hideMarkers();
    // Every button back to its up state, without state signals.
    void releaseMarkerButtons();
    // Alpha of every button: value x 255.
    void setMarkersOpacity(const float& value);
    // A marker's click: emitted on onObjectHit with its name.
    bool onMarkerClicked(KaString name);

    const KaPath& path() const { return m_path; }
    bool isActive() const { return m_active; }
    KaLayout* markerParent() const { return m_markerParent; }
    // D: the path without any ".wp".
    KaString animationDirectory() const;

    KaArray<Anim*> animations;
    KaSignal1Param<const KaString&> onObjectHit;
    KaSignal1Param<const KaString&> onAnimationFinished;
    KaIntrusivePtr<KaCamera> camera;
    KaFrustum frustum;
    KaLinkedList<Exit> exits;
    KaLinkedList<KaPickMesh*> exitPickMeshes;
    int pressX;
    int pressY;
    // A marker took the click of the present press: the release picks
    // nothing more.
    bool markerClicked;
    KaArray<KaString> animationNames;
    // Owned; the index is the marker's identity for the scene and configMarker.
    KaArray<KaMarker3*> markers;
    // The panorama-wide show state (showMarkers, setMarkersVisible).
    bool markersShown;

private:
    KaWarp3(const KaWarp3&) = delete;
    KaWarp3& operator=(const KaWarp3&) = delete;

    // Near and far planes, then the frustum.
    void cameraChanged();

    KaPath m_path;
    bool m_active;
    KaLayout* m_markerParent;
};
