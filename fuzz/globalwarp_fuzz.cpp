// Saved warp state: the first element of the input read by
// KaGlobalWarp3::load, applied to a panorama whose scene has markers, saved
// and read back, which must give the same records.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <tinyxml.h>

#include "KaFuzz.h"
#include "warp/KaGlobalWarp3.h"
#include "foundation/KaObject.h"
#include "warp/KaSceneWarp3.h"
#include "warp/KaWarp3.h"
#include "core/KaXml.h"

namespace {

// The warp "3D/Room.wp" with the animation "lamp" (an empty package: the
// panorama only lists it) and a scene with two lamp markers and an exit to
// "Hall".
const std::string& warpPath()
{
    // An empty path means the folder is not made yet. The first call builds it and later calls
    // return the same string, so every input in one run sees the same files and the target must
    // leave them unchanged.
    static std::string path;
    if (path.empty()) {
        const std::string folder = kafuzz::freshFolder("warp");
        std::filesystem::create_directories(folder + "/3D/Room");
        kafuzz::writeFile(folder + "/3D/Room/lamp.wpa", nullptr, 0);
        const std::string scene = "<object name=\"lamp\"><marker x=\"1\"/><marker x=\"2\"/></object>"
                                  "<exit linkedWarp=\"Hall\" nbWarpBlock=\"1\"><marker z=\"-400\"/></exit>";
        kafuzz::writeFile(folder + "/3D/Room.xml", reinterpret_cast<const uint8_t*>(scene.data()), scene.size());
        // No Room.wp is written here: the path only gives the place from which the target derives
        // the scene's Room.xml.
        path = folder + "/3D/Room.wp";
    }
    return path;
}

// Walks both maps in step and compares the key and the name of each pair, so it relies on both
// maps iterating in the same order.
template <class Map>
bool sameKeys(const Map& a, const Map& b)
{
    // The loop below tests only the end of a, so unequal sizes must be ruled out first or j could
    // run past the end of b.
    if (a.size() != b.size())
        return false;
    for (typename Map::const_iterator i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (!(i->first == j->first) || !(i->second.name == j->second.name))
            return false;
    return true;
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    TiXmlDocument document;
    if (!KaXmlParse(document, reinterpret_cast<const char*>(data), size))
        return 0;
    const std::string& warp = warpPath();
    {
        // The inner block ends the life of both states and the scene before the pending objects
        // are deleted below.
        KaGlobalWarp3 state;
        state.load(document.RootElement());
        state.loadWarp(KaString(warp.c_str()));
        KaSceneWarp3 scene;
        // Dropping the three characters of ".wp" and adding ".xml" turns 3D/Room.wp into
        // 3D/Room.xml. loadWarp has to come first, because its current warp is handed to the scene
        // here.
        scene.Load(KaString((warp.substr(0, warp.size() - 3) + ".xml").c_str()), state.currentWarp());
        state.restoreWarpState();
        state.showMarkers();

        TiXmlDocument saved;
        state.save(&saved);
        KaGlobalWarp3 again;
        again.load(saved.FirstChildElement("KaGlobalWarp"));
        // Equal sizes and keys are settled here, which lets the two loops below advance j without
        // testing its end and compare the records pair by pair.
        if (!sameKeys(state.markerStates(), again.markerStates()) ||
            !sameKeys(state.animationStates(), again.animationStates()))
            std::abort();
        for (KaGlobalWarp3::MarkerMap::const_iterator i = state.markerStates().begin(), j = again.markerStates().begin();
             i != state.markerStates().end(); ++i, ++j)
            if (i->second.type != j->second.type || i->second.index != j->second.index ||
                i->second.visible != j->second.visible)
                std::abort();
        for (KaGlobalWarp3::AnimationMap::const_iterator i = state.animationStates().begin(),
                                                         j = again.animationStates().begin();
             i != state.animationStates().end(); ++i, ++j)
            if (i->second.loopNum != j->second.loopNum || i->second.frameStart != j->second.frameStart ||
                i->second.frameEnd != j->second.frameEnd || i->second.pickable != j->second.pickable ||
                i->second.pickAlphaMin != j->second.pickAlphaMin)
                std::abort();
        state.unloadWarps();
    }
    KaObject::deletePendingObjects();
    KaXmlReleaseBuffer();
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    KaGlobalWarp3 state;
    state.setMarker("lamp", 3, 1, true);
    state.setMarker("Hall", 6, 0, false);
    state.setMarker("Exit_00", 2, 0, true);
    state.setAnimation("lamp", 2, -1, 0, true, 200);
    state.putObject("Lamp", false, 0);
    state.startAnimation("ghost", -1, true, 255);
    TiXmlDocument document;
    state.save(&document);
    TiXmlPrinter printer;
    document.Accept(&printer);
    seeds.add("saved.xml", std::string(printer.CStr()));
    // Cases written by hand: two markers with the same name, missing attributes, an empty Marker,
    // an unknown element, a loopNum that is no number and a pickAlphaMin of 300.
    seeds.add("hand.xml", std::string("<KaGlobalWarp><Markers><Marker name=\"lamp\" type=\"1\" id=\"7\" visible=\"2\"/>"
                                      "<Marker name=\"lamp\" type=\"2\"/><Marker/><Other/></Markers>"
                                      "<Animations><Animation name=\"lamp\" loopNum=\"x\" pickAlphaMin=\"300\"/>"
                                      "</Animations><!-- c --></KaGlobalWarp>"));
}
