/*
 * Checks the exits of a KaWarp3: addExit() turns an exit's blocks into one pick mesh, two
 * triangles per block, and exitByWarp() finds the exit by its target's name. A block is a cell in
 * a grid of n by n on a cube face whose coordinates run from -500 to 500. The tests compare the
 * corners of the triangles with values worked out by hand, then cover unusable block counts and
 * exact name matching.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KaTestCapture.h"
#include "warp/KaWarp3.h"
#include "KaWarpFixture.h"

namespace {

// The grid has n cells a side; x is the column and y the row, both from 0.
struct Block
{
    int face, n, x, y;
};

KaWarp3::Exit makeExit(const char* name, const char* target, const std::vector<Block>& blocks)
{
    KaWarp3::Exit exit;
    exit.name = name;
    exit.targetPath = target;
    for (const Block& b : blocks) {
        KaWarp3::ExitBlock block;
        block.face = b.face;
        block.nbWarpBlock = b.n;
        // The tests use square grids, so both counts get the same n.
        block.nbWarpBlockY = b.n;
        block.offsetX = b.x;
        block.offsetY = b.y;
        exit.blocks.pushBack(block);
    }
    return exit;
}

// addExit() appends its mesh, so right after a call this is the mesh of that exit; null means
// there is none.
KaPickMesh* lastPickMesh(KaWarp3& warp)
{
    return warp.exitPickMeshes.size() ? *warp.exitPickMeshes.last() : nullptr;
}

// The tolerance covers sizes such as 1000 / 3, which a float cannot hold exactly.
void expectNear(const KaVector3f32& a, const KaVector3f32& b, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// The two triangles of a block are (C0, C1, C3) and (C1, C2, C3).
void expectCorners(const KaPickMesh& mesh, uint32_t block, const KaVector3f32 c[4], const std::string& what)
{
    KaVector3f32 a, b, d;
    // Block k owns triangles 2k and 2k + 1. Both are checked in full, so the corner order, and
    // with it the winding, is fixed too.
    mesh.triangle(2 * block, a, b, d);
    expectNear(a, c[0], what + " C0");
    expectNear(b, c[1], what + " C1");
    expectNear(d, c[3], what + " C3");
    mesh.triangle(2 * block + 1, a, b, d);
    expectNear(a, c[1], what + " C1'");
    expectNear(b, c[2], what + " C2");
    expectNear(d, c[3], what + " C3'");
}

TEST(KaWarpExitTest, OneBlockPerSideCoversTheWholeFace)
{
    KaWarp3 warp;
    warp.addExit(makeExit("Exit_00", "3D\\Hall", {{2, 1, 0, 0}}));
    KaPickMesh* mesh = lastPickMesh(warp);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->nbTriangles, 2u);
    // With one cell a side the block is 1000 wide, from -500 to 500. Corners go round the face:
    // (x0, y0), (x1, y0), (x1, y1), (x0, y1).
    const KaVector3f32 c[4] = {{-500, -500, -500}, {500, -500, -500}, {500, 500, -500}, {-500, 500, -500}};
    expectCorners(*mesh, 0, c, "face 2");
}

TEST(KaWarpExitTest, CornersOfEveryFace)
{
    // Four blocks a side, column 1, row 2: x0 = -250, x1 = 0, y0 = 0, y1 = 250.
    struct Case
    {
        int face;
        KaVector3f32 c[4];
    };
    // A cell is 1000 / 4 = 250 wide, so column 1 starts at 250 - 500 = -250 and row 2 at 500 - 500
    // = 0. Column and row differ so that swapping them would show. Some faces run the other way:
    // on face 3 x goes from 250 to 0, on face 4 the column runs along z from 250 to 0.
    const Case cases[] = {
        {0, {{-250, 500, 0}, {0, 500, 0}, {0, 500, 250}, {-250, 500, 250}}},
        {1, {{-250, -500, 0}, {0, -500, 0}, {0, -500, -250}, {-250, -500, -250}}},
        {2, {{-250, 0, -500}, {0, 0, -500}, {0, 250, -500}, {-250, 250, -500}}},
        {3, {{250, 0, 500}, {0, 0, 500}, {0, 250, 500}, {250, 250, 500}}},
        {4, {{-500, 0, 250}, {-500, 0, 0}, {-500, 250, 0}, {-500, 250, 250}}},
        {5, {{500, 0, -250}, {500, 0, 0}, {500, 250, 0}, {500, 250, -250}}},
        // No such face: both triangles collapse on the origin.
        {6, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {-1, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        KaWarp3 warp;
        warp.addExit(makeExit("Exit_00", "3D\\Hall", {{c.face, 4, 1, 2}}));
        KaPickMesh* mesh = lastPickMesh(warp);
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->nbTriangles, 2u);
        expectCorners(*mesh, 0, c.c, "face " + std::to_string(c.face));
    }
}

TEST(KaWarpExitTest, BlocksFollowEachOtherInOneMeshNamedAfterTheTarget)
{
    KaWarp3 warp;
    // Three blocks a side: s = 1000 / 3 in single precision.
    warp.addExit(makeExit("Exit_00", "3D\\Cellar", {{2, 3, 0, 0}, {2, 3, 2, 1}}));
    KaPickMesh* mesh = lastPickMesh(warp);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(std::string(mesh->name.c_str()), "3D\\Cellar");
    EXPECT_TRUE(mesh->enabled);
    ASSERT_EQ(mesh->nbTriangles, 4u);
    const float s = 1000.0f / 3.0f;
    // Column 2 and row 1 with s of about 333.33: x from 166.67 to 500, y from -166.67 to 166.67.
    const KaVector3f32 second[4] = {{2 * s - 500, s - 500, -500},
                                    {3 * s - 500, s - 500, -500},
                                    {3 * s - 500, 2 * s - 500, -500},
                                    {2 * s - 500, 2 * s - 500, -500}};
    expectCorners(*mesh, 1, second, "block 1");
    // The stored exit keeps its record without the blocks.
    ASSERT_EQ(warp.exits.size(), 1u);
    // The blocks are needed just to build the mesh; code that reads stored exits cannot get them
    // back from here.
    EXPECT_EQ(warp.exits.begin()->blocks.size(), 0u);
    EXPECT_EQ(std::string(warp.exits.begin()->name.c_str()), "Exit_00");
}

TEST(KaWarpExitTest, BlocksWithoutABlockCountAreLeftOut)
{
    // A count of 0 would divide by zero; a negative one would wrap to a huge
    // unsigned count. Either kind of block is dropped, the others stay.
    for (int n : {0, -1, -2147483647 - 1}) {
        // The good block stands between two bad ones, so dropping must work before and after it.
        // The counts tried include the smallest int.
        KaWarp3 warp;
        const std::string log = katest::capturedStdout(
            [&] { warp.addExit(makeExit("Exit_03", "3D\\Hall", {{2, n, 0, 0}, {2, 1, 0, 0}, {5, n, 1, 1}})); });
        EXPECT_NE(log.find("KaWarp3::addExit: exit Exit_03 (3D\\Hall) has no block count"), std::string::npos)
            << log;
        KaPickMesh* mesh = lastPickMesh(warp);
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->nbTriangles, 2u) << n;
        // The mesh stores three vertices per triangle. An infinity or NaN here would mean that a
        // division by 0 got through.
        for (uint32_t t = 0; t < mesh->nbTriangles * 3; ++t) {
            EXPECT_TRUE(std::isfinite(mesh->vertices[t].x) && std::isfinite(mesh->vertices[t].y)
                        && std::isfinite(mesh->vertices[t].z));
        }
        const KaVector3f32 face[4] = {{-500, -500, -500}, {500, -500, -500}, {500, 500, -500}, {-500, 500, -500}};
        // The kept block is number 0 although it was given second: dropped blocks leave no gap in
        // the mesh.
        expectCorners(*mesh, 0, face, "kept block");
        EXPECT_EQ(warp.exits.size(), 1u);
    }
    // Only bad blocks: an exit with an empty pick mesh, still found by name.
    KaWarp3 warp;
    // The exit is registered even so, which matters because lookup by name does not depend on its
    // mesh.
    katest::quietly([&] { warp.addExit(makeExit("Exit_00", "3D\\Hall", {{2, 0, 0, 0}})); });
    ASSERT_NE(lastPickMesh(warp), nullptr);
    EXPECT_EQ(lastPickMesh(warp)->nbTriangles, 0u);
    EXPECT_NE(warp.exitByWarp("Hall"), nullptr);
}

TEST(KaWarpExitTest, ExitByWarpMatchesTheBackslashTargetExactly)
{
    KaWarp3 warp;
    // Differs from the next exit in its slash alone, and stands first so that a lookup treating
    // both slashes alike would return it.
    warp.addExit(makeExit("Exit_00", "3D/Hall", {{2, 1, 0, 0}}));
    warp.addExit(makeExit("Exit_01", "3D\\Hall", {{3, 1, 0, 0}}));
    warp.addExit(makeExit("Exit_02", "3D\\Hall", {{4, 1, 0, 0}}));
    warp.addExit(makeExit("Exit_03", "3D\\hall", {{5, 1, 0, 0}}));

    // The name is given without the folder; it matches a target of "3D", a backslash and the name,
    // with upper and lower case kept apart.
    const KaWarp3::Exit* found = warp.exitByWarp("Hall");
    ASSERT_NE(found, nullptr);
    // The first of the exact matches; the one with a slash is not one.
    EXPECT_EQ(std::string(found->name.c_str()), "Exit_01");
    EXPECT_EQ(std::string(found->targetPath.c_str()), "3D\\Hall");
    EXPECT_EQ(std::string(warp.exitByWarp("hall")->name.c_str()), "Exit_03");
    EXPECT_EQ(warp.exitByWarp("Cellar"), nullptr);
    EXPECT_EQ(warp.exitByWarp("/Hall"), nullptr);
    // The pick meshes keep the backslash too.
    EXPECT_EQ(std::string((*warp.exitPickMeshes.begin())->name.c_str()), "3D/Hall");
    // Meshes stand in the order in which the exits were added, so the second one belongs to
    // Exit_01.
    EXPECT_EQ(std::string((*++warp.exitPickMeshes.begin())->name.c_str()), "3D\\Hall");

    // Exits and their meshes must go together, or picking could still hit an exit that can no
    // longer be looked up.
    warp.clear();
    EXPECT_EQ(warp.exits.size(), 0u);
    EXPECT_EQ(warp.exitPickMeshes.size(), 0u);
    EXPECT_EQ(warp.exitByWarp("Hall"), nullptr);
}

} // namespace
