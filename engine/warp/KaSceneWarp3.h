#pragma once
// KaSceneWarp3: the scene description of a warp, "<warp>.xml" beside the
// panorama. Top-level elements, in any order and number:
//   FileFormatVersion major minor   the first one counts; none is 1.0
//   animation | object name fps     markers of that tile animation:
//     marker x y z
//   exit linkedWarp nbWarpBlock      an exit to another warp:
//     marker x y z                   the first one counts
//     camera angleX angleY           the first one counts
//     block face offsetX offsetY     any number
// In version 1.0 files the y of every marker is written upside down.
//
// Load builds what it reads into a panorama (markers, markers attached to
// animations, exits) and keeps a record of the objects and exits.
#include "foundation/KaArray.h"
#include "foundation/KaLinkedList.h"
#include "foundation/KaString.h"

class KaWarp3;
class TiXmlElement;

class KaSceneWarp3
{
public:
    struct ObjectEntry
    {
        ObjectEntry() : fps(15.0f) {}
        KaString name;
        float fps;
        // The panorama's index of each marker, in file order.
        KaArray<int> markerIndices;
    };

    struct ExitEntry
    {
        ExitEntry() : angleX(0.0f), angleY(0.0f), nbWarpBlock(0), markerIndex(-1) {}
        // "Exit_%02d" after the exits read before it.
        KaString name;
        KaString linkedWarp;
        float angleX;
        float angleY;
        int nbWarpBlock;
        // -1: the exit has no marker.
        int markerIndex;
    };

    KaSceneWarp3();
    virtual ~KaSceneWarp3();

    // Reads the file into the panorama. Always true: a file that cannot be
    // read or parsed, and any mistake in it, is only logged.
    bool Load(const KaString& path, KaWarp3* panorama);
    // Empties both records and forgets the panorama.
    void clear();

    KaString path;
    KaLinkedList<ObjectEntry> objects;
    KaLinkedList<ExitEntry> exits;
    // Not owned; not followed after Load returns.
    KaWarp3* panorama;

private:
    KaSceneWarp3(const KaSceneWarp3&) = delete;
    KaSceneWarp3& operator=(const KaSceneWarp3&) = delete;

    void readObject(const TiXmlElement& element, bool flipY);
    void readExit(const TiXmlElement& element, bool flipY);
    // A new marker of the panorama at the element's position, hidden; its
    // index.
    unsigned int readMarker(const TiXmlElement& element, bool flipY);
    // Reads one numeric attribute, logging a value that is not a number.
    bool readInt(const TiXmlElement& element, const char* name, int& value);
    bool readFloat(const TiXmlElement& element, const char* name, float& value);
};
