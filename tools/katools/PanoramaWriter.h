#pragma once
// A panorama folder from pictures and a short description: the background
// package (one tile per cube face), the packages of further tile
// animations, and the warp's scene file. For the warp "3D/Room" under the
// output folder O:
//   O/3D/Room/background.wpa   the six faces
//   O/3D/Room/<name>.wpa       each animation
//   O/3D/Room.xml              the scene: objects with markers, exits
// The game enters it as the warp "3D/Room.wp".
//
// The description is text, one statement a line; '#' starts a comment;
// words are separated by blanks, and a word with blanks is written in
// double quotes. Statements (see panoramaDescriptionHelp for the whole
// list): warp, quality, face, animation (with tile, pick, entry), object
// (with marker), exit (with block, camera, marker).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "katools/AnimWriter.h"

namespace katools {

// A picture to show: a file (JPEG copied, PNG turned into JPEG, a video or
// PVR texture copied), or a flat colour made as a JPEG of side x side.
struct PanoramaPicture
{
    std::string file;
    uint8_t r = 0, g = 0, b = 0;
    uint32_t side = 64;
};

// A rectangle of a cube face, from (u0, v0) to (u1, v1): u runs to the
// right and v upwards as seen from inside, from -500 to 500.
struct PanoramaRect
{
    int face = 0;
    float u0 = -500.0f, v0 = -500.0f, u1 = 500.0f, v1 = 500.0f;
};

struct PanoramaTile
{
    PanoramaRect rect;
    PanoramaPicture picture;
};

struct PanoramaPick
{
    PanoramaRect rect;
    uint8_t alpha = 255;
};

struct PanoramaAnimation
{
    std::string name;
    uint32_t frames = 1;
    uint8_t version = 2;
    std::vector<PanoramaTile> tiles;
    std::vector<PanoramaPick> picks;
    // Further files stored as they are, under their own names (the alpha
    // companion of a video, for one).
    std::vector<std::string> entries;
};

struct PanoramaObject
{
    std::string name;
    float fps = 15.0f;
    std::vector<Vec3> markers;
};

struct PanoramaExitBlock
{
    int face = 0;
    int column = 0;
    int row = 0;
};

struct PanoramaExit
{
    std::string linkedWarp;
    int blocksPerSide = 1;
    std::vector<PanoramaExitBlock> blocks;
    bool hasCamera = false;
    float angleX = 0.0f, angleY = 0.0f;
    bool hasMarker = false;
    Vec3 marker = {0.0f, 0.0f, 0.0f};
};

struct PanoramaDescription
{
    // "3D/Room": the animation folder, and the scene file with ".xml".
    std::string warp;
    PanoramaPicture faces[6];
    bool faceGiven[6] = {false, false, false, false, false, false};
    int jpegQuality = 90;
    std::vector<PanoramaAnimation> animations;
    std::vector<PanoramaObject> objects;
    std::vector<PanoramaExit> exits;
};

// The description format, as the program's usage text shows it.
extern const char* const panoramaDescriptionHelp;

// Reads a description; file names in it are taken from baseFolder when they
// are relative. False with the line and the reason in 'error'.
bool parsePanoramaDescription(const std::string& text, const std::string& baseFolder, PanoramaDescription& out,
                              std::string& error);
// Finds the file a description names: its path in 'path', or false with
// the reason in 'error'.
typedef std::function<bool(const std::string& name, std::string& path, std::string& error)> PanoramaFileResolver;
// The same with the files found by 'resolve', and the reason without its
// line, which comes in errorLine (0 for what concerns the whole text).
bool parsePanoramaDescription(const std::string& text, const PanoramaFileResolver& resolve,
                              PanoramaDescription& out, int& errorLine, std::string& error);
// The same from a file (its folder is the base folder).
bool readPanoramaDescription(const std::string& path, PanoramaDescription& out, std::string& error);

// Point (u, v) of a face in the cube's space.
Vec3 panoramaFacePoint(int face, float u, float v);
// The texture coordinates of the corners (u0, v0), (u1, v0), (u1, v1),
// (u0, v1) of a rectangle that shows a whole picture upright.
void panoramaRectTexCoords(Vec2 corners[4]);

// Writes the folder and the scene file under outputFolder (folders made as
// needed). A file that already holds what would be written is left alone.
// False with the reason in 'error'; what was written stays.
bool writePanorama(const PanoramaDescription& description, const std::string& outputFolder, std::string& error);

} // namespace katools
