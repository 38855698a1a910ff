// Scene descriptions through KaSceneWarp3::Load into a panorama that has the
// animations "lamp" and "door", then every marker it made configured, shown,
// placed, faded and clicked, and configured again once the markers are gone.
#include <filesystem>
#include <string>

#include "KaFuzz.h"
#include "ui/KaLayout.h"
#include "warp/KaMarker3.h"
#include "foundation/KaObject.h"
#include "warp/KaSceneWarp3.h"
#include "warp/KaWarp3.h"

namespace {

// The warp "3D/Room.wp" of a scratch folder, its packages empty files: the
// scene only asks whether they exist.
const std::string& warpPath()
{
    // Built on the first call and kept for the whole process, so later inputs reuse the folder and
    // its two packages and only the XML beside them is rewritten.
    static std::string path;
    if (path.empty()) {
        const std::string folder = kafuzz::freshFolder("warp");
        std::filesystem::create_directories(folder + "/3D/Room");
        for (const char* name : {"lamp", "door"})
            kafuzz::writeFile(folder + "/3D/Room/" + name + ".wpa", nullptr, 0);
        // Set last, because a non-empty path is what marks the folder as ready. Room.wp is only
        // named here; this function creates no such file.
        path = folder + "/3D/Room.wp";
    }
    return path;
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    const std::string& warp = warpPath();
    // Cutting the last three characters, ".wp", turns ".../3D/Room.wp" into ".../3D/Room.xml". The
    // file is replaced at each run and must be written before the scene is loaded from it.
    kafuzz::writeFile(warp.substr(0, warp.size() - 3) + ".xml", data, size);
    // Declared outside the inner block so that it outlives the panorama, which is given its
    // address in init.
    KaLayout parent;
    {
        KaWarp3 panorama;
        panorama.init(&parent);
        panorama.setViewport(KaVector2f32(64, 64));
        panorama.load(KaString(warp.c_str()));
        KaSceneWarp3 scene;
        // Nothing below asks whether the load succeeded: the loops walk whatever entries the lists
        // hold, and do nothing when they are empty.
        scene.Load(KaString((warp.substr(0, warp.size() - 3) + ".xml").c_str()), &panorama);

        int type = 1;
        // The <= goes one index past the markers on purpose: an object with two markers is asked
        // for 0, 1 and 2. The type runs on across objects, from 1 to 7; once it reaches 8 the
        // remaining objects are walked without a call.
        for (KaLinkedList<KaSceneWarp3::ObjectEntry>::Iterator it = scene.objects.begin(); it != scene.objects.end();
             ++it)
            for (unsigned int i = 0; i <= it->markerIndices.size() && type < 8; ++i)
                panorama.configMarker(type++, it->name, i, true);
        // The type carries on from the objects: after a single object with two markers it stands
        // at 4, so the first exit gets 4. Each exit is configured twice, by its linked warp with
        // the running type and by its own name with the fixed type 6.
        for (KaLinkedList<KaSceneWarp3::ExitEntry>::Iterator it = scene.exits.begin(); it != scene.exits.end() && type < 16;
             ++it) {
            panorama.configMarker(type++, it->linkedWarp, 0, true);
            panorama.configMarker(6, it->name, 0, true);
        }
        panorama.showMarkers();
        for (unsigned int i = 0; i < panorama.markers.size(); ++i)
            panorama.markers[i]->updateButton(*panorama.camera);
        panorama.setMarkersOpacity(0.5f);
        panorama.releaseMarkerButtons();
        // The handler is called directly, after the buttons were released, so a click has to work
        // on a marker in that state too.
        for (unsigned int i = 0; i < panorama.markers.size(); ++i)
            panorama.markers[i]->onButtonClicked();
        panorama.hideMarkers();

        // The indices held by animations and exits outlive the markers.
        panorama.setInteractive(true, false);
        panorama.setInteractive(false, true);
        // Here the type and index are fixed, so every object and exit is configured again,
        // including those the limits above left out.
        for (KaLinkedList<KaSceneWarp3::ObjectEntry>::Iterator it = scene.objects.begin(); it != scene.objects.end();
             ++it)
            panorama.configMarker(2, it->name, 0, true);
        for (KaLinkedList<KaSceneWarp3::ExitEntry>::Iterator it = scene.exits.begin(); it != scene.exits.end(); ++it)
            panorama.configMarker(2, it->linkedWarp, 0, true);
        // Cleared while the scene still exists. At the end of the block the scene is destroyed
        // first, then the panorama, in reverse order of declaration.
        panorama.clear();
    }
    // Comes after the block so that objects queued while the scene and panorama are destroyed do
    // not stay over into the next input.
    KaObject::deletePendingObjects();
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    // "lamp" has a package in the scratch folder and "ghost" has none. The exit announces four
    // blocks but holds two, one of them without offsets.
    seeds.add("old.xml",
              std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n"
                          "<object name=\"lamp\" fps=\"12.5\"><marker x=\"10\" y=\"20\" z=\"-400\"/>"
                          "<marker x=\"-100\" y=\"0\" z=\"-400\"/></object>\n"
                          "<animation name=\"ghost\"><marker x=\"1\"/></animation>\n"
                          "<exit linkedWarp=\"Hall\" nbWarpBlock=\"4\"><marker x=\"0\" y=\"-50\" z=\"-450\"/>"
                          "<camera angleX=\"10\" angleY=\"-5\"/><block face=\"2\" offsetX=\"1\" offsetY=\"2\"/>"
                          "<block face=\"3\"/></exit>\n"));
    // Has a version element, an exit with no attributes and "door" twice. 1e40 is beyond the range
    // of a float, and the other coordinates are not finite.
    seeds.add("later.xml",
              std::string("<FileFormatVersion major=\"1\" minor=\"1\"/>\n"
                          "<exit linkedWarp=\"Cellar\" nbWarpBlock=\"2\"><block face=\"1\" offsetX=\"0\"/></exit>\n"
                          "<object name=\"door\"><marker x=\"400\" y=\"100\" z=\"0\"/><extra/></object>\n"
                          "<exit><marker/><marker x=\"5\"/><block/></exit>\n"
                          "<!-- a comment --><unknown a=\"1\"/>\n"
                          "<object name=\"door\"><marker x=\"1e40\" y=\"nan\" z=\"-inf\"/></object>\n"));
    // Counts that are negative or too large for 32 bits, a version that is not a number, and a
    // last exit that is never closed.
    seeds.add("bad.xml", std::string("<FileFormatVersion major=\"x\"/><exit nbWarpBlock=\"-3\"><block face=\"2\"/>"
                                     "</exit><exit nbWarpBlock=\"99999999999\"><block face=\"9\" offsetX=\"-1\"/>"));
}
