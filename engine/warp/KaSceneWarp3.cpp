/*
 * Reads a warp's XML description and builds its markers, exits and animation attachments into a
 * panorama, keeping a record of the animations and exits it accepted. Load goes over the top-level
 * elements twice: first to find the format version, then to hand elements to readObject and
 * readExit, which both create markers through readMarker. Markers are known by their index in the
 * panorama, so records and animations store numbers, not pointers. Mistakes in the file are logged
 * with the stored path and reading goes on.
 */
#include "KaSceneWarp3.h"

#include <tinyxml.h>

#include "foundation/KaLog.h"
#include "KaMarker3.h"
#include "foundation/KaPath.h"
#include "KaWarp3.h"
#include "KaWarpAttributes.h"
#include "core/KaXml.h"

namespace {

const char* const g_tag = "[KaSceneWarp3::Load]";

} // namespace

KaSceneWarp3::KaSceneWarp3() : panorama(nullptr)
{
}

KaSceneWarp3::~KaSceneWarp3()
{
}

void KaSceneWarp3::clear()
{
    objects.clear();
    exits.clear();
    panorama = nullptr;
}

// True means the value was really read. readExit relies on this to tell a given nbWarpBlock or
// face from one that is missing or not a number.
bool KaSceneWarp3::readInt(const TiXmlElement& element, const char* name, int& value)
{
    const KaAttributeRead read = kaReadIntAttribute(element, name, value);
    if (read == KaAttributeRead::Bad)
        KaLog("KaSceneWarp3::Load: %s: %s %s=\"%s\" is not a number\n", path.c_str(), element.Value(), name,
              element.Attribute(name));
    return read == KaAttributeRead::Read;
}

bool KaSceneWarp3::readFloat(const TiXmlElement& element, const char* name, float& value)
{
    const KaAttributeRead read = kaReadFloatAttribute(element, name, value);
    if (read == KaAttributeRead::Bad)
        KaLog("KaSceneWarp3::Load: %s: %s %s=\"%s\" is not a number\n", path.c_str(), element.Value(), name,
              element.Attribute(name));
    return read == KaAttributeRead::Read;
}

bool KaSceneWarp3::Load(const KaString& filePath, KaWarp3* warp)
{
    // The old records go first because readExit numbers exits by the size of the list: a second
    // Load starts again at Exit_00. The panorama itself is not emptied, so new markers and exits
    // go behind those it already has.
    clear();
    panorama = warp;
    path = filePath;
    if (!panorama) {
        KaLog("KaSceneWarp3::Load: %s: no panorama to build into\n", path.c_str());
        return true;
    }

    KaPath normalized(filePath);
    normalized.normalize();
    TiXmlDocument document;
    if (KaXmlLoadFile(document, normalized, g_tag)) {
        int major = 1;
        int minor = 0;
        // The version gets its own pass because its element may stand after the markers it
        // affects.
        for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling()) {
            if (!KaXmlIsElement(node, "FileFormatVersion"))
                continue;
            const TiXmlElement& version = *node->ToElement();
            const KaAttributeRead majorRead = kaReadAtoiAttribute(version, "major", major);
            const KaAttributeRead minorRead = kaReadAtoiAttribute(version, "minor", minor);
            if (majorRead == KaAttributeRead::Bad || minorRead == KaAttributeRead::Bad)
                KaLog("KaSceneWarp3::Load: %s: FileFormatVersion is not made of numbers\n", path.c_str());
            break;
        }
        // Files of version 1.0 hold every marker's y upside down.
        const bool flipY = major == 1 && minor == 0;

        for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling()) {
            if (KaXmlIsElement(node, "animation") || KaXmlIsElement(node, "object"))
                readObject(*node->ToElement(), flipY);
            else if (KaXmlIsElement(node, "exit"))
                readExit(*node->ToElement(), flipY);
        }
    }

    // The new markers follow the panorama's show state.
    panorama->setMarkersVisible(panorama->markersShown);
    // Reached after a failed file load too.
    KaXmlReleaseBuffer();
    return true;
}

unsigned int KaSceneWarp3::readMarker(const TiXmlElement& element, bool flipY)
{
    unsigned int index = 0;
    KaMarker3* marker = panorama->createMarker(index);
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    readFloat(element, "x", x);
    readFloat(element, "y", y);
    readFloat(element, "z", z);
    // A marker written with y = 120 in a 1.0 file ends at y = -120.
    if (flipY)
        y = -y;
    marker->position = KaVector3f32(x, y, z);
    // Stays false until configMarker gives the marker a type: setMarkersVisible, which Load calls
    // at its end, passes over markers of type -1 when it sets this flag.
    marker->visible = false;
    marker->showButton(false);
    return index;
}

void KaSceneWarp3::readObject(const TiXmlElement& element, bool flipY)
{
    ObjectEntry entry;
    if (const char* name = element.Attribute("name"))
        entry.name = name;
    // Kept in the record; the panorama is not told.
    readFloat(element, "fps", entry.fps);
    const bool exists = panorama->hasAnimation(entry.name);
    for (const TiXmlNode* child = element.FirstChild(); child; child = child->NextSibling()) {
        if (!KaXmlIsElement(child, "marker"))
            continue;
        // The marker is made even when the animation has no file, so it takes an index and the
        // markers after it move up by one.
        const unsigned int index = readMarker(*child->ToElement(), flipY);
        // A marker of an animation without a package stays hidden, attached
        // to nothing.
        if (exists) {
            panorama->addMarkerToAnim(entry.name, index);
            entry.markerIndices.pushBack(int(index));
        }
    }
    if (exists)
        objects.pushBack(entry);
}

void KaSceneWarp3::readExit(const TiXmlElement& element, bool flipY)
{
    ExitEntry entry;
    // With two exits stored the next is "Exit_02". Every exit read is stored at the end, so the
    // numbers have no gaps.
    entry.name.format("Exit_%02d", int(exits.size()));
    if (const char* linked = element.Attribute("linkedWarp"))
        entry.linkedWarp = linked;
    const bool counted = readInt(element, "nbWarpBlock", entry.nbWarpBlock);

    if (const TiXmlElement* marker = element.FirstChildElement("marker")) {
        const unsigned int index = readMarker(*marker, flipY);
        entry.markerIndex = int(index);
        // The exit's marker is reached through an animation named like the
        // exit, which has no file.
        panorama->addMarkerToAnim(entry.name, index);
    }
    if (const TiXmlElement* camera = element.FirstChildElement("camera")) {
        readFloat(*camera, "angleX", entry.angleX);
        readFloat(*camera, "angleY", entry.angleY);
    }

    KaWarp3::Exit exit;
    exit.name = entry.name;
    // The prefix must stay the same as in KaWarp3::exitByWarp, which finds the exit by it: "hall"
    // becomes "3D\hall" in both places.
    exit.targetPath = KaString("3D\\") + entry.linkedWarp;
    exit.angleX = entry.angleX;
    exit.angleY = entry.angleY;
    exit.reserved = 0;
    exit.markerIndex = entry.markerIndex;
    // Blocks split a face into nbWarpBlock x nbWarpBlock cells: without a
    // count above 0 there is nothing to place them on.
    const bool placeable = counted && entry.nbWarpBlock > 0;
    bool dropped = false;
    for (const TiXmlNode* child = element.FirstChild(); child; child = child->NextSibling()) {
        if (!KaXmlIsElement(child, "block"))
            continue;
        if (!placeable) {
            // Remembered here and logged once after the loop, not once for every block.
            dropped = true;
            continue;
        }
        const TiXmlElement& blockElement = *child->ToElement();
        KaWarp3::ExitBlock block;
        if (!readInt(blockElement, "face", block.face)) {
            KaLog("KaSceneWarp3::Load: %s: a block of %s (%s) has no face, it is left out\n", path.c_str(),
                  entry.name.c_str(), exit.targetPath.c_str());
            continue;
        }
        // One count serves both directions, so the cells of a face are square.
        block.nbWarpBlock = entry.nbWarpBlock;
        block.nbWarpBlockY = entry.nbWarpBlock;
        readInt(blockElement, "offsetX", block.offsetX);
        readInt(blockElement, "offsetY", block.offsetY);
        exit.blocks.pushBack(block);
    }
    if (dropped)
        KaLog("KaSceneWarp3::Load: %s: exit %s (%s) has no block count above 0, its blocks are left out\n",
              path.c_str(), entry.name.c_str(), exit.targetPath.c_str());

    // Comes after readMarker, since addExit looks the marker up by its index to hide it.
    panorama->addExit(exit);
    exits.pushBack(entry);
}
