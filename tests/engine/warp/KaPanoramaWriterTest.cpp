// Panorama folders written from a description by the data tool's writer and
// read back by the engine: packages, scene file, markers, exits, picking.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ui/KaInputMgr.h"
#include "warp/KaMarker3.h"
#include "warp/KaSceneWarp3.h"
#include "KaTestCapture.h"
#include "warp/KaWarp3.h"
#include "KaWarpFixture.h"
#include "katools/PanoramaWriter.h"

using katest::quietly;

namespace {

std::string str(const KaString& s)
{
    return std::string(s.c_str(), s.length());
}

const char* const g_faces = "face up color 200 0 0\n"
                            "face down color 0 200 0\n"
                            "face front color 0 0 200\n"
                            "face back color 200 200 0\n"
                            "face left color 0 200 200\n"
                            "face 5 color 200 0 200 side 16\n";

class KaPanoramaWriterTest : public katest::WarpTest
{
protected:
    // The input manager is shared by the whole test program, so its pointer position is reset
    // here; otherwise the last position set below would carry over into later tests. The panorama
    // is cleared before the base class tears down its part.
    void TearDown() override
    {
        warp.clear();
        KaInputMgr::instance()->init();
        WarpTest::TearDown();
    }

    // Parses and writes in one go. A failure is recorded here with the tool's message, so callers
    // wrap the call in ASSERT_TRUE just to stop before they read files that were not written.
    bool write(const std::string& text)
    {
        katools::PanoramaDescription d;
        std::string error;
        // The short circuit keeps a half parsed description from being written, and error holds
        // the message of whichever step failed.
        if (!katools::parsePanoramaDescription(text, work, d, error) || !katools::writePanorama(d, work, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        return true;
    }

    KaWarp3 warp;
};

} // namespace

TEST_F(KaPanoramaWriterTest, TheEngineReadsWhatTheDescriptionSays)
{
    // Each part feeds a check below: lamp has both an animation and an object, "no package" has an
    // object without an animation, Hall has a block, a camera and a marker, and Cellar is an exit
    // with nothing inside.
    ASSERT_TRUE(write(std::string("# the demo room\nwarp 3D/Room\nquality 80\n") + g_faces +
                      "animation lamp frames 4\n"
                      "  tile front -100 -100 100 100 color 255 255 255 side 8\n"
                      "  pick front -100 -100 100 100 alpha 200\n"
                      "object lamp fps 12\n"
                      "  marker on front 0 200\n"
                      "  marker 1 2 3\n"
                      "object \"no package\"\n"
                      "exit Hall blocks 2\n"
                      "  block front 1 1\n"
                      "  camera 10 -5\n"
                      "  marker on front 250 250\n"
                      "exit Cellar\n"));
    EXPECT_TRUE(std::filesystem::is_regular_file(work + "/3D/Room/background.wpa"));
    EXPECT_TRUE(std::filesystem::is_regular_file(work + "/3D/Room/lamp.wpa"));

    KaInputMgr* input = KaInputMgr::instance();
    input->init();
    warp.init(nullptr);
    warp.setViewport(KaVector2f32(200, 200));
    warp.setFieldOfView(90.0f);
    quietly([&] { warp.load(warpPath); });
    // getOrCreateAnim returns an animation for a name in any case, so the loaded flag has to be
    // checked before the tile count means anything. The count is one tile for each face line.
    KaWarp3::Anim* background = warp.getOrCreateAnim("background");
    EXPECT_TRUE(background->loaded);
    EXPECT_EQ(background->tiles.size(), 6u);

    KaSceneWarp3 scene;
    quietly([&] { scene.Load("3D/Room.xml", &warp); });
    // Written as version 1.1: y as given.
    ASSERT_EQ(warp.markers.size(), 3u);
    // A marker given on the front face takes U as x and V as y, with z at the face's distance of
    // -500; one given as X Y Z is passed through unchanged.
    EXPECT_EQ(warp.markers[0]->position, KaVector3f32(0, 200, -500));
    EXPECT_EQ(warp.markers[1]->position, KaVector3f32(1, 2, 3));
    EXPECT_EQ(warp.markers[2]->position, KaVector3f32(250, 250, -500));
    // Two objects were described, but the one without an animation package leaves no entry in the
    // scene.
    ASSERT_EQ(scene.objects.size(), 1u);
    EXPECT_EQ(scene.objects.begin()->fps, 12.0f);
    EXPECT_EQ(scene.objects.begin()->markerIndices.size(), 2u);
    ASSERT_EQ(scene.exits.size(), 2u);
    EXPECT_EQ(scene.exits.begin()->angleX, 10.0f);
    EXPECT_EQ(scene.exits.begin()->angleY, -5.0f);
    // Marker indices run through the whole panorama: lamp's two markers are 0 and 1, so the marker
    // of the first exit is 2.
    EXPECT_EQ(scene.exits.begin()->markerIndex, 2);

    // The markers were attached to lamp by scene.Load before this call, so the count below also
    // shows that playing the animation keeps them.
    quietly([&] { warp.playAnimation("lamp", 0, -1, 4, true, 128); });
    const KaWarp3::Anim* lamp = warp.getOrCreateAnim("lamp");
    EXPECT_TRUE(lamp->loaded);
    EXPECT_EQ(lamp->markerIds.size(), 2u);
    EXPECT_EQ(lamp->tiles.size(), 1u);
    // With 90 degrees over 200 pixels, the front face at distance 500 fills the view from -500 to
    // 500. Pixel 150 is (150 - 100) / 100 * 500 = 250, inside the exit's block; lamp's -100 to 100
    // covers pixels 80 to 120, so 100, 100 hits it. The other two points lie in quarters without a
    // block and give an empty name.
    struct Case
    {
        int x, y;
        const char* picked;
    };
    // The exit's block is the upper right quarter of the front face (input
    // coordinates count y upwards).
    const Case cases[] = {{100, 100, "lamp"}, {150, 150, "3D\\Hall"}, {50, 150, ""}, {150, 50, ""}};
    for (const Case& c : cases) {
        input->setPosition(KaVector2s32(c.x, c.y), 0);
        EXPECT_EQ(str(warp.pickObject()), c.picked) << c.x << ", " << c.y;
    }
}

TEST_F(KaPanoramaWriterTest, MistakesInTheDescriptionNameTheirLine)
{
    struct Case
    {
        std::string text;
        const char* error;
    };
    // Seven valid lines, so that each case but the first, which has its own short text, fails only
    // through the statement added after them. A missing face belongs to no single line, so its
    // message carries no line number.
    const std::string head = std::string("warp 3D/Room\n") + g_faces;
    const Case cases[] = {
        {"warp 3D/Room\nface up color 1 2 3\n", "face down (1) is missing"},
        {head + "tile front 0 0 1 1 color 1 2 3\n", "line 8: tile belongs to an animation"},
        {head + "exit Hall blocks 2\nblock front 2 0\n", "line 9: COLUMN 2 is not from 0 to 1"},
        {head + "animation a\ntile side 0 0 1 1 x.jpg\n", "line 9: no such face: side"},
        {head + "animation a\ntile front 0 0 0 1 x.jpg\n", "line 9: the rectangle has no area"},
        {head + "object lamp\nmarker 1 2\n", "line 9: marker needs X Y Z, or on FACE U V"},
        {head + "exit Hall\nmarker 1 2 3\nmarker 1 2 3\n", "line 10: an exit has one marker"},
        {head + "warp ../up\n", "line 8: the warp is a relative path"},
        {head + "colour 1\n", "line 8: unknown statement: colour"},
        {head + "object \"lamp\n", "line 8: a quote is not closed"},
    };
    for (const Case& c : cases) {
        katools::PanoramaDescription d;
        std::string error;
        EXPECT_FALSE(katools::parsePanoramaDescription(c.text, work, d, error)) << c.text;
        // Position 0 means the message must begin with the expected text; whatever follows it is
        // left open.
        EXPECT_EQ(error.find(c.error), 0u) << error;
    }
    // A picture that cannot be read fails the writing and says which.
    katools::PanoramaDescription d;
    std::string error;
    // Parsing must succeed here although missing.png does not exist: pictures are not opened until
    // the writing, so only writePanorama can report them.
    ASSERT_TRUE(katools::parsePanoramaDescription(head + "animation a\ntile front 0 0 1 1 missing.png\n", work, d,
                                                  error))
        << error;
    EXPECT_FALSE(katools::writePanorama(d, work, error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
}
