// The gear train's model on plain layouts, without a screen: the meshing
// band and the overlap between two gears, the tick, and the propagation
// pass that spreads drive, direction and turning.
#include <cmath>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

#include "KaTestCapture.h"
#include "puzzles/PuzzleEngrenage.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaLayout.h"

namespace {

// Gears as buttons of pixel sizes at pixel places in one layout.
class EngrenageTest : public ::testing::Test
{
protected:
    // Makes a gear and its button, centred on (x, y). A negative width means as wide as high, and
    // no parent means the frame. The returned reference stays valid while more gears are made,
    // because the vector holds pointers and its growth does not move the records.
    Engrenage& gear(const char* name, float x, float y, float height, float width = -1.0f, KaLayout* parent = nullptr)
    {
        buttons.emplace_back(new KaButtonLayout);
        KaButtonLayout& button = *buttons.back();
        button.setName(name);
        button.setPositionType(KaILayout::Pixel);
        button.setSizeType(KaILayout::Pixel);
        button.setSize(KaVector3f32(width < 0.0f ? height : width, height, 0.0f));
        button.setPosition(KaVector3f32(x, y, 0.0f));
        (parent ? *parent : frame).addChild(&button);
        // A new gear starts with direction true; the propagation tests leave the driver's
        // direction unset and count on it.
        records.emplace_back(new Engrenage(name, false, false, false, true));
        records.back()->button = &button;
        // All gears share the fixture's one flag, the same one the tests hand to propagate().
        records.back()->conflict = &blocked;
        return *records.back();
    }

    // The layouts hold plain pointers to buttons owned here, and the buttons are destroyed before
    // the frame. Detaching them first leaves no layout with a dead child. A button that a test has
    // already detached has no parent and is skipped.
    void TearDown() override
    {
        for (auto& button : buttons)
            if (KaI3DObject2* parent = button->parent())
                parent->removeChild(button.get());
    }

    // Declared first and therefore destroyed last, after the buttons that were its children.
    KaLayout frame;
    bool blocked = false;
    std::vector<std::unique_ptr<KaButtonLayout>> buttons;
    std::vector<std::unique_ptr<Engrenage>> records;
};

TEST_F(EngrenageTest, TwoGearsMeshWithinNinetyToAHundredPercentOfTheirRadiiAndOverlapCloser)
{
    // Heights 100 and 60: S = 80, the band from 72 to 80.
    struct Case
    {
        const char* what;
        float distance;
        const char* secondName;
        float secondWidth;
        bool meshing;
        bool overlapping;
    };
    // S is half the sum of the heights, (100 + 60) / 2 = 80; the widths of 400 and 5 show that
    // width does not count. Both ends of the band mesh, and overlap begins strictly below 72. Two
    // gears of one name do neither, even on top of each other, so a gear is not matched with
    // itself.
    const Case cases[] = {
        {"exactly S", 80.0f, "b", 60.0f, true, false},
        {"exactly 0.9 S", 72.0f, "b", 60.0f, true, false},
        {"just under 0.9 S", 71.99f, "b", 60.0f, false, true},
        {"half S", 40.0f, "b", 60.0f, false, true},
        {"just beyond S", 80.01f, "b", 60.0f, false, false},
        {"far beyond S", 300.0f, "b", 60.0f, false, false},
        {"a wide gear, exactly S", 80.0f, "b", 400.0f, true, false},
        {"a narrow gear, just under 0.9 S", 71.99f, "b", 5.0f, false, true},
        {"the same name, in the band", 75.0f, "a", 60.0f, false, false},
        {"the same name, on top", 0.0f, "a", 60.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Along a diagonal: both axes count.
        const float leg = c.distance / std::sqrt(2.0f);
        // Gears of earlier rows stay in the frame at the same places. They do not matter, since
        // the checks get just the two gears passed in.
        Engrenage& a = gear("a", 200.0f, 200.0f, 100.0f);
        Engrenage& b = gear(c.secondName, 200.0f + leg, 200.0f + leg, 60.0f, c.secondWidth);
        const float d = std::hypot(leg, leg);
        // The diagonal's rounding must not decide the edge cases.
        if (c.distance == 80.0f || c.distance == 72.0f) {
            // Side by side on one axis the distance is exact: 280 - 200 is 80 in float, while 80 /
            // sqrt(2) on both axes may land a hair off the edge.
            b.button->setPosition(KaVector3f32(200.0f + c.distance, 200.0f, 0.0f));
        } else {
            // The tolerance of 0.001 is a tenth of the 0.01 by which the nearest rows miss an
            // edge, so rounding cannot carry a row across it.
            ASSERT_NEAR(d, c.distance, 0.001f);
        }
        EXPECT_EQ(PuzzleEngrenage::areMeshing(a, b), c.meshing);
        // Asked both ways round, as the answer must not depend on which gear comes first.
        EXPECT_EQ(PuzzleEngrenage::areMeshing(b, a), c.meshing);
        EXPECT_EQ(PuzzleEngrenage::areOverlapping(a, b), c.overlapping);
        EXPECT_EQ(PuzzleEngrenage::areOverlapping(b, a), c.overlapping);
    }
}

TEST_F(EngrenageTest, AGearOnTheLeverIsPlacedThroughTheLeversTransform)
{
    struct Case
    {
        const char* layoutName;
        float turn;
        bool meshing;
    };
    // The lever at (300, 100); its gear 100 to its right. A quarter turn
    // about -z swings the gear below the lever (y grows downwards or
    // upwards: either way it leaves the outside gear's band).
    const Case cases[] = {
        {"EngrenageLevier", 0.0f, true},
        {"EngrenageLevier", 1.5707964f, false},
        // Only the lever's frame is taken in.
        {"SomeOtherLayout", 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layoutName) + " " + std::to_string(c.turn));
        KaLayout lever;
        lever.setName(c.layoutName);
        lever.setPositionType(KaILayout::Pixel);
        lever.setSizeType(KaILayout::Pixel);
        lever.setSize(KaVector3f32(200.0f, 200.0f, 0.0f));
        lever.setPosition(KaVector3f32(300.0f, 100.0f, 0.0f));
        lever.setRotation(KaQuaternion::fromAxisAngle(KaVector3f32(0.0f, 0.0f, -1.0f), c.turn));
        frame.addChild(&lever);
        // Placed in the lever's coordinates: unturned, (100, 0) lands at (400, 100) in the frame,
        // exactly S = 100 from the outside gear. After a quarter turn it is 100 above or below the
        // lever's centre, about 224 away. Under another layout name the bare (100, 0) is used,
        // about 412 away.
        Engrenage& carried = gear("EngrenageFixe4", 100.0f, 0.0f, 100.0f, -1.0f, &lever);
        // 100 right of the carried gear's place in the lever's frame.
        Engrenage& outside = gear("EngrenageMobile0", 500.0f, 100.0f, 100.0f);
        EXPECT_EQ(PuzzleEngrenage::areMeshing(carried, outside), c.meshing);
        EXPECT_FALSE(PuzzleEngrenage::areOverlapping(carried, outside));
        // The lever lives for one row but the button belongs to the fixture, so both links are
        // undone before the lever is destroyed at the end of the row.
        lever.removeChild(carried.button);
        frame.removeChild(&lever);
    }
}

TEST_F(EngrenageTest, ATurningGearTicksTenDegreesAlongItsDirectionAroundTheTurn)
{
    struct Case
    {
        bool turning;
        bool direction;
        uint32_t from;
        uint32_t to;
    };
    // Angles are whole degrees from 0 to 350 in an unsigned integer, so the step down from 0 has
    // to wrap to 350 and not below zero.
    const Case cases[] = {
        {true, true, 350, 0}, {true, false, 0, 350}, {true, true, 0, 10},
        {true, false, 180, 170}, {false, true, 120, 120}, {false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.direction ? " up" : " down") + (c.turning ? "" : " still"));
        Engrenage& g = gear("g", 0.0f, 0.0f, 10.0f);
        // A rotation that no row expects, so a tick that forgot to turn the button would be
        // noticed.
        g.button->setRotation(KaQuaternion(0.0f, 0.0f, 0.5f, 0.5f));
        g.turning = c.turning;
        g.direction = c.direction;
        g.angle = c.from;
        g.rotate();
        EXPECT_EQ(g.angle, c.to);
        if (!c.turning)
            continue;
        // The button shows the angle about -z.
        const float theta = float(c.to) * 3.14159265f / 180.0f;
        const KaQuaternion q = g.button->rotation();
        // A quaternion holds the half angle, and the axis -z makes z negative: 10 degrees gives z
        // = -0.087 and w = 0.996. The signs are compared too, so 350 degrees must come out with w
        // = -0.996, not as the equal rotation with both signs flipped.
        EXPECT_NEAR(q.z, -std::sin(theta / 2.0f), 1e-5f);
        EXPECT_NEAR(q.w, std::cos(theta / 2.0f), 1e-5f);
    }
}

TEST_F(EngrenageTest, AChainListedInReverseTakesTheDriveOneGearPerPassWithAlternateDirections)
{
    // Listed far end first; the driver last. Each 100 from the next.
    KaArray<Engrenage*> list;
    // Indexed by distance from the driver, while the list runs 3, 2, 1, 0. Neighbours are 100
    // apart, which is S for two gears of height 100, so they mesh; gears two places apart do not.
    Engrenage* chain[4];
    for (int k = 3; k >= 0; --k) {
        const std::string name = "g" + std::to_string(k);
        chain[k] = &gear(name.c_str(), 100.0f * float(k), 50.0f, 100.0f);
        list.pushBack(chain[k]);
    }
    chain[0]->driver = chain[0]->driven = chain[0]->lockedDirection = true;
    chain[0]->turning = true;
    // When gear k gains the drive, gear k + 1 stands earlier in the list and has had its turn, so
    // it waits for the next pass. After pass 2 gears 1 and 2 are driven and gear 3 is still at
    // rest.
    for (int pass = 1; pass <= 3; ++pass) {
        SCOPED_TRACE(pass);
        const std::string log = katest::capturedStdout([&] { PuzzleEngrenage::propagate(list, blocked); });
        EXPECT_EQ(log, "");
        for (int k = 1; k < 4; ++k) {
            const bool reached = k <= pass;
            EXPECT_EQ(chain[k]->driven, reached) << k;
            EXPECT_EQ(chain[k]->turning, reached) << k;
            if (reached) {
                // Directions alternate from the driver's true: false for gear 1, true for gear 2.
                // A gear not yet reached keeps its starting direction, so it is not compared.
                EXPECT_EQ(chain[k]->direction, k % 2 == 0) << k;
            }
        }
    }
    EXPECT_FALSE(blocked);
}

TEST_F(EngrenageTest, ConflictsRaiseBlockedAndOnlyUnlockedGearsTakeTheOtherDirection)
{
    struct Case
    {
        const char* what;
        bool secondLocked;
        bool secondDriver;
        bool secondTurning;
        bool blockedAfter;
        bool secondDirectionAfter;
        const char* log;
    };
    // Both gears start with direction true, which two meshing gears cannot share. If the second is
    // already turning, that is a conflict; at rest it just takes the opposite direction. The
    // second row does both: it raises the flag and still flips the unlocked gear, while the locked
    // one in the first row keeps true.
    const Case cases[] = {
        // The two drivers meshing while the crank turns both.
        {"both drivers", true, true, true, true, true,
         "[PuzzleEngrenage] update: angrenage 1 blocked by eng 0\n"
         "[PuzzleEngrenage] update: angrenage 0 blocked by eng 1\n"},
        // Raised once, the flag writes every further step.
        {"an unlocked gear turning the other way", false, false, true, true, false,
         "[PuzzleEngrenage] update: angrenage 1 blocked by eng 0\n"
         "[PuzzleEngrenage] update: angrenage 0 blocked by eng 1\n"},
        {"an unlocked gear at rest", false, false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag belongs to the fixture, so without this reset a conflict of the first two rows
        // would carry into the third, which expects false.
        blocked = false;
        Engrenage& first = gear("EngrenageFixe0", 0.0f, 0.0f, 100.0f);
        first.driver = first.driven = first.lockedDirection = first.turning = true;
        // 95 apart lies inside the band from 90 to 100, so the pair meshes with room on both
        // sides.
        Engrenage& second = gear("EngrenageFixe1", 95.0f, 0.0f, 100.0f);
        second.lockedDirection = c.secondLocked;
        second.driver = second.driven = c.secondDriver;
        second.turning = c.secondTurning;
        // A new list for each row keeps the gears of earlier rows, still in the frame at the same
        // places, out of the pass.
        KaArray<Engrenage*> list;
        list.pushBack(&first);
        list.pushBack(&second);
        const std::string log = katest::capturedStdout([&] { PuzzleEngrenage::propagate(list, blocked); });
        EXPECT_EQ(blocked, c.blockedAfter);
        EXPECT_EQ(second.direction, c.secondDirectionAfter);
        EXPECT_TRUE(first.direction);
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(EngrenageTest, AGearNeitherDriverNorDrivenStopsTurningInItsOwnLoop)
{
    Engrenage& loose = gear("loose", 0.0f, 0.0f, 100.0f);
    Engrenage& neighbour = gear("neighbour", 95.0f, 0.0f, 100.0f);
    // Far out of reach of the other two, and not a driver: its driven flag alone must keep it
    // turning.
    Engrenage& driven = gear("driven", 1000.0f, 0.0f, 100.0f);
    loose.turning = true;
    neighbour.turning = false;
    driven.turning = true;
    driven.driven = true;
    KaArray<Engrenage*> list;
    list.pushBack(&loose);
    list.pushBack(&neighbour);
    list.pushBack(&driven);
    PuzzleEngrenage::propagate(list, blocked);
    EXPECT_FALSE(loose.turning);
    // Nothing passed on from a gear without drive.
    EXPECT_FALSE(neighbour.turning);
    // The neighbour meshes with a gear that was turning when the pass began, so turning without
    // drive must not be enough to pass anything on.
    EXPECT_FALSE(neighbour.driven);
    EXPECT_TRUE(driven.turning);
}

} // namespace
