#pragma once
// KaGlobalWarp3: what outlives one warp. It owns the panorama the player
// stands in and, during a warp change, the one just left; it forwards the
// current panorama's signals; and it records by name what the scripts did
// to animations and markers, re-applies the records to every panorama
// entered, and keeps them in the saved game:
//   <KaGlobalWarp>
//     <Markers><Marker name type id visible/>...</Markers>
//     <Animations><Animation name loopNum frameStart frameEnd pickable
//                            pickAlphaMin/>...</Animations>
//   </KaGlobalWarp>
// Records are keyed by name only, not by warp, in byte-wise name order.
#include <cstdint>
#include <map>

#include "ui/KaLayout.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"

class KaMarker3;
class KaWarp3;
class TiXmlElement;
class TiXmlNode;

class KaGlobalWarp3
{
public:
    struct MarkerState
    {
        MarkerState() : type(-1), index(0), visible(false) {}
        KaString name;
        // -1: no marker.
        int type;
        // Which marker of the named animation (ignored for an exit's).
        int index;
        bool visible;
    };

    struct AnimationState
    {
        AnimationState() : loopNum(-1), frameStart(0), frameEnd(0), pickable(false), pickAlphaMin(0) {}
        KaString name;
        // -1: no end.
        int loopNum;
        // Negative: counted from the end.
        int frameStart;
        int frameEnd;
        bool pickable;
        uint8_t pickAlphaMin;
    };

    // Bytes compared as unsigned; a name comes before its own extensions.
    struct NameOrder
    {
        bool operator()(const KaString& a, const KaString& b) const;
    };
    typedef std::map<KaString, MarkerState, NameOrder> MarkerMap;
    typedef std::map<KaString, AnimationState, NameOrder> AnimationMap;

    KaGlobalWarp3();
    // Releases the panoramas (queued for deletion).
    ~KaGlobalWarp3();

    // A new current panorama for the warp path; the one it replaces becomes
    // the previous panorama, and a previous one still held is queued for
    // deletion.
    void loadWarp(const KaString& path);
    // Both panoramas queued for deletion, current first.
    void unloadWarps();
    // Hands the previous panorama over to the caller (its handlers are gone
    // already) and empties its slot; null when there is none.
    KaWarp3* takePreviousWarp();
    // Forgets every record (a new game).
    void clear();
    // Plays the recorded animations and configures the recorded markers of
    // the current panorama (its animation files, then its exits' warps).
    void restoreWarpState();

    // Records the animation state and plays it when the current panorama has
    // that animation file.
    void setAnimation(const KaString& name, int loopNum, int frameStart, int frameEnd, bool pickable,
                      uint8_t pickAlphaMin);
    // The whole animation.
    void startAnimation(const KaString& name, int loopNum, bool pickable, uint8_t pickAlphaMin);
    // Its first frame, held.
    void putObject(const KaString& name, bool pickable, uint8_t pickAlphaMin);
    // One frame, held.
    void showAnimationFrame(const KaString& name, int frame, bool pickable, uint8_t pickAlphaMin);
    // Forgets the animation's record and unloads it; its marker stays.
    void removeObject(const KaString& name);
    // Records the marker state and configures it in the current panorama.
    void setMarker(const KaString& name, int type, int index, bool visible);
    void forgetMarker(const KaString& name);
    void forgetAnimation(const KaString& name);

    // What lies under the cursor in the current panorama; empty without one.
    KaString pickedObjectName();

    // Appends the "KaGlobalWarp" element to parent.
    void save(TiXmlNode* parent) const;
    // Replaces both records with those of the element; the first of a name
    // wins. The panoramas are not touched.
    void load(const TiXmlElement* element);

    // Handlers on the current panorama's signals.
    bool onWarpObjectHit(const KaString& name);
    bool onWarpAnimationFinished(const KaString& name);

    // Each does nothing (or answers null, false, nothing) without a current
    // panorama.
    void draw();
    bool markersVisible() const;
    void setFieldOfView(float degrees);
    void showMarkers();
    void setMarkersVisible(bool value);
    KaMarker3* markerByName(const KaString& name) const;
    void setViewport(const KaVector2f32& size);
    void releaseMarkerButtons();
    void onMouseUp();

    KaWarp3* currentWarp() const { return m_current; }
    KaWarp3* previousWarp() const { return m_previous; }
    // "KaGlobalWarp", filling its parent: every panorama's marker buttons.
    KaLayout& markerLayout() { return m_markerLayout; }
    const MarkerMap& markerStates() const { return m_markers; }
    const AnimationMap& animationStates() const { return m_animations; }

    KaSignal1Param<const KaString&> onObjectHit;
    KaSignal1Param<const KaString&> onAnimationFinished;

private:
    KaGlobalWarp3(const KaGlobalWarp3&) = delete;
    KaGlobalWarp3& operator=(const KaGlobalWarp3&) = delete;

    // The forwarding handlers leave the panorama's signals.
    void disconnect(KaWarp3* warp);
    // Its handlers gone, its animations unloaded, queued for deletion.
    void release(KaWarp3*& warp);
    void loadMarkers(const TiXmlElement& markers);
    void loadAnimations(const TiXmlElement& animations);

    KaWarp3* m_previous;
    KaWarp3* m_current;
    KaLayout m_markerLayout;
    MarkerMap m_markers;
    AnimationMap m_animations;
};
