#pragma once
// Panoramas for the tests: a fresh user whose working folder holds the warp
// "3D/Room.wp" (animation folder "3D/Room"), and the packages of its tile
// animations written with the project's own writers.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "KaTestGl.h"
#include "warp/KaWarp3.h"
#include "katools/AnimWriter.h"
#include "katools/ByteWriter.h"

namespace katest {

typedef katools::Bytes Bytes;
typedef std::vector<std::pair<std::string, Bytes>> Media;

struct Rgb8
{
    uint8_t r, g, b;
};

inline std::string str(const KaString& s)
{
    return std::string(s.c_str(), s.length());
}

// The names a panorama's signal reports, in order.
struct Hits
{
    std::vector<std::string> names;
    bool hit(const KaString& name)
    {
        names.push_back(str(name));
        return false;
    }
};

// The face colours of the test cube, face 0 (y = +500) to 5 (x = +500).
extern const Rgb8 g_faceColours[6];

// Point (u, v) of a face, as the exits place their blocks.
katools::Vec3 facePoint(int face, float u, float v);
// A quad of a face from (u0, v0) to (u1, v1): four corners, texture
// coordinates 0 to 1, two triangles.
katools::AnimCoords faceQuad(int face, float u0, float v0, float u1, float v1, uint32_t firstFrame = 0);
// The same rectangle as a pick area with one alpha for both triangles.
katools::AnimPick facePick(int face, float u0, float v0, float u1, float v1, uint8_t alpha = 255,
                           uint32_t firstFrame = 0);

// The package of an animation: its description (zlib-wrapped) under
// entryName (name + ".anim" by default), then the media.
Bytes animPackage(const std::string& name, const katools::Anim& anim, const Media& media = Media(),
                  const std::string& entryName = std::string());

// The working folder of a fresh user (home, documents and data of its own, a
// fresh core), made current.
class FreshUser
{
public:
    void setUp();
    void tearDown();
    std::string root;
    std::string work;
};

// A fresh user and the folders of the warp "3D/Room.wp".
class WarpFolder : public FreshUser
{
public:
    static const char* const warpPath;
    // "3D/Room", inside the working folder.
    std::string animationFolder() const;
    // Writes the file into the animation folder.
    void writeFile(const std::string& name, const Bytes& bytes) const;
    void writeAnim(const std::string& name, const katools::Anim& anim, const Media& media = Media()) const;
    // "background": the six faces in their colours, one JPEG each.
    void writeCube(uint32_t side = 32) const;
};

class WarpTest : public ::testing::Test, public WarpFolder
{
protected:
    void SetUp() override { setUp(); }
    void TearDown() override { tearDown(); }
};

// The same with a window and its OpenGL context, the renderer ready.
class WarpGlTest : public GlWindowTest, public WarpFolder
{
protected:
    WarpGlTest(int width = 128, int height = 128) : GlWindowTest("KaWarpGlTest", width, height) {}
    void SetUp() override;
    void TearDown() override;
};

} // namespace katest
