/*
 * Builds what the panorama tests share: geometry on cube faces, animation packages, a fresh user
 * folder for each test and, for drawing tests, a renderer on a GL window. The geometry helpers
 * feed animPackage(), whose bytes WarpFolder writes below the working folder where the engine
 * looks for them. setUp() has to run before files are written, because it sets that folder.
 */
#include "KaWarpFixture.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "core/KaCore.h"
#include "render/KaRenderer.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestSupport.h"
#include "katools/JpegWriter.h"
#include "katools/PanoramaWriter.h"

namespace katest {

// Indexed by face number and all different, so the colour of a pixel tells which face was drawn.
const Rgb8 g_faceColours[6] = {{220, 40, 40}, {40, 200, 40}, {40, 40, 220},
                               {220, 220, 40}, {40, 200, 200}, {200, 40, 200}};

katools::Vec3 facePoint(int face, float u, float v)
{
    return katools::panoramaFacePoint(face, u, v);
}

katools::AnimCoords faceQuad(int face, float u0, float v0, float u1, float v1, uint32_t firstFrame)
{
    katools::AnimCoords c;
    c.firstFrame = firstFrame;
    // Corners go round the quad, from (u0, v0) by (u1, v0) and (u1, v1) to (u0, v1); the texture
    // coordinates keep the same order. The two triangles share the diagonal from corner 0 to
    // corner 2.
    c.vertices = {facePoint(face, u0, v0), facePoint(face, u1, v0), facePoint(face, u1, v1),
                  facePoint(face, u0, v1)};
    c.texCoords = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    c.indices = {0, 1, 2, 0, 2, 3};
    return c;
}

katools::AnimPick facePick(int face, float u0, float v0, float u1, float v1, uint8_t alpha, uint32_t firstFrame)
{
    // Takes the geometry alone; the start frame is set on the pick area itself.
    const katools::AnimCoords quad = faceQuad(face, u0, v0, u1, v1);
    katools::AnimPick pick;
    pick.firstFrame = firstFrame;
    pick.vertices = quad.vertices;
    pick.indices = quad.indices;
    // One value for each of the quad's two triangles.
    pick.alpha = {alpha, alpha};
    return pick;
}

Bytes animPackage(const std::string& name, const katools::Anim& anim, const Media& media,
                  const std::string& entryName)
{
    // Without an entry name the description is called after the package, for example "door.anim"
    // for "door".
    return katools::writeAnimPackage(entryName.empty() ? name + ".anim" : entryName, katools::writeAnim(anim),
                                     media);
}

void FreshUser::setUp()
{
    root = freshDir(testName());
    work = root + "/work";
    // Comes before KaCore is first used, so that the application name is set with the fresh user
    // in place.
    ASSERT_TRUE(enterFreshUser(root));
    quietly([] { KaCore::instance()->setAppName("KaTest"); });
}

void FreshUser::tearDown()
{
    // KaCore is a single shared instance; deleting it keeps one test's state out of the next.
    KaCore::deleteInstance();
}

const char* const WarpFolder::warpPath = "3D/Room.wp";

std::string WarpFolder::animationFolder() const
{
    // Has to match what the engine derives from warpPath: "3D/Room.wp" without its ".wp".
    return work + "/3D/Room";
}

void WarpFolder::writeFile(const std::string& name, const Bytes& bytes) const
{
    writeBytes(animationFolder() + "/" + name, bytes.data(), bytes.size());
}

void WarpFolder::writeAnim(const std::string& name, const katools::Anim& anim, const Media& media) const
{
    writeFile(name + ".wpa", animPackage(name, anim, media));
}

void WarpFolder::writeCube(uint32_t side) const
{
    katools::Anim anim;
    Media media;
    for (int face = 0; face < 6; ++face) {
        const std::string file = "face" + std::to_string(face) + ".jpg";
        katools::AnimTile tile;
        tile.fileName = file;
        // Spans the whole face, so the six tiles together close the cube.
        tile.coords.push_back(faceQuad(face, -500.0f, -500.0f, 500.0f, 500.0f));
        anim.tiles.push_back(tile);
        const Rgb8 c = g_faceColours[face];
        media.emplace_back(file, katools::solidJpeg(side, side, c.r, c.g, c.b, 100));
    }
    // Named "background" so that loading the warp plays it without a further call.
    writeAnim("background", anim, media);
}

void WarpGlTest::SetUp()
{
    GlWindowTest::SetUp();
    // A failed ASSERT in the base class leaves just that function, so without this check the
    // set-up would go on without a window.
    if (HasFatalFailure())
        return;
    setUp();
    quietly([] { KaRenderer::instance()->init(); });
}

void WarpGlTest::TearDown()
{
    // The reverse order of SetUp(): KaCore goes while the GL window still exists.
    tearDown();
    GlWindowTest::TearDown();
}

} // namespace katest
