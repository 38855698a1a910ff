// The orientation plank overlay on a fixture GUI: each operation moves the
// planks (and for a turn the centre) along its own animations, the open ones
// tell first and set the motion filter's orientation, a sound plays only
// when the script names one, and without its script nothing happens at all.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestSupport.h"
#include "foundation/KaObject.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "menus/RotationAnim.h"
#include "ui/KaMotionFilter.h"

namespace {

using katest::quietly;

// These names are also prefixes. fixtureScript() builds animation names from them (portraitOpen
// gives portraitOpenPlancheHaut), run() matches them against its table, and a name containing
// Rotate also stands for a turn of the centre. A name added here needs a row in run(), or running
// it does nothing.
const char* const kOperations[] = {"stayLandscapeOpen", "stayLandscapeRotate", "portraitOpen", "portraitRotate",
                                   "landscapeOpen", "landscapeRotate", "portraitClose"};

// Every operation's animations; sounds for the closing and one turn only,
// an empty one for an opening and a number (no text) for another.
std::string fixtureScript()
{
    // The parts the animations move are children of rotationAnim, and the tests look them up by
    // these names to check each animation's target.
    std::string s = "KaLayout{name = 'rotationAnim', sizeType = Percent, size = {1, 1},\n"
                    "  KaLayout{name = 'plancheHaut'}, KaLayout{name = 'plancheBas'}, KaLayout{name = 'center'}}\n";
    for (const char* op : kOperations) {
        const std::string v = op;
        // The top plank comes down from y -1 to 0 and the bottom one comes up from 2 to 1, so both
        // start values differ from their end values.
        s += "KaLayoutPositionLinearAnimation{name = '" + v +
             "PlancheHaut', duration = 100, startValue = {0, -1}, endValue = {0, 0}}\n";
        s += "KaLayoutPositionLinearAnimation{name = '" + v +
             "PlancheBas', duration = 100, startValue = {0, 2}, endValue = {0, 1}}\n";
        // Three of the seven operations get a Center animation; for the other four the script
        // defines none, so a lookup of it must be limited in the same way.
        if (v.find("Rotate") != std::string::npos)
            s += "KaRotationLinearAnimation{name = '" + v +
                 "Center', duration = 100, startValue = {0, 0, 1, 0}, endValue = {0, 0, 1, 90}}\n";
    }
    // Four situations are covered: a named file, an empty text, a number, and no global at all for
    // stayLandscapeOpen, stayLandscapeRotate and landscapeRotate.
    s += "portraitCloseSound = 'Sounds/close.ogg'\n"
         "portraitRotateSound = 'Sounds/turn.ogg'\n"
         "portraitOpenSound = ''\n"
         "landscapeOpenSound = 3\n";
    return s;
}

class RotationAnimSoundTest : public katest::FreshUserTest
{
protected:
    void SetUp() override
    {
        FreshUserTest::SetUp();
        // The filter is shared by the whole process, so an orientation set by an earlier test must
        // not reach this one.
        KaMotionFilter::deleteInstance();
    }

    void TearDown() override
    {
        // The overlay goes first, then the objects waiting for deletion, and the managers after
        // them, all before the base class takes its environment down.
        planks.reset();
        KaObject::deletePendingObjects();
        // The effects of missing files never play: the update deletes them.
        if (KaSoundManager* manager = KaSoundManager::existingInstance())
            manager->update();
        KaSoundManager::deleteInstance();
        KaMotionFilter::deleteInstance();
        FreshUserTest::TearDown();
    }

    // Gives the file paths of the effects in the manager's list, in list order. This fixture
    // updates the manager in TearDown and not between cases, so effects of earlier cases can still
    // be listed; callers compare with a count taken just before the operation.
    std::vector<std::string> soundsPlayed()
    {
        std::vector<std::string> paths;
        const KaLinkedList<KaSFX*>& sounds = KaSoundManager::instance()->sounds();
        for (auto it = sounds.begin(); it != sounds.end(); ++it)
            paths.push_back((*it)->filePath().c_str());
        return paths;
    }

    // Finds the operation by name and calls it through a member pointer with its output silenced.
    // A name without a row passes silently, without a call.
    static void run(RotationAnim& r, const std::string& op)
    {
        typedef void (RotationAnim::*Operation)();
        const std::pair<const char*, Operation> table[] = {
            {"stayLandscapeOpen", &RotationAnim::stayLandscapeOpen},
            {"stayLandscapeRotate", &RotationAnim::stayLandscapeRotate},
            {"portraitOpen", &RotationAnim::portraitOpen},
            {"portraitRotate", &RotationAnim::portraitRotate},
            {"landscapeOpen", &RotationAnim::landscapeOpen},
            {"landscapeRotate", &RotationAnim::landscapeRotate},
            {"portraitClose", &RotationAnim::portraitClose},
        };
        for (const auto& entry : table)
            if (op == entry.first)
                quietly([&] { (r.*entry.second)(); });
    }

    // Replaces the overlay and keeps what create() returned in a field, because the call is made
    // inside a lambda. The new overlay is built before reset() destroys an old one, so the tests
    // drop the old one themselves at the end of each case.
    void make()
    {
        planks.reset(new RotationAnim());
        quietly([&] { created = planks->create(); });
    }

    std::unique_ptr<RotationAnim> planks;
    bool created = false;
};

// Notes, when an open operation tells, whether its planks already move.
struct Opened
{
    // Reads the timers at the moment of the signal; looking at them after the operation would show
    // them running and say nothing about the order.
    bool onOpened()
    {
        ++calls;
        planksMoving = !top->timer.stopped || !bottom->timer.stopped;
        return false;
    }

    // Both pointers must be set before the operation runs, since the slot dereferences them
    // without a check.
    KaLuaGUI::PositionAnimation* top = nullptr;
    KaLuaGUI::PositionAnimation* bottom = nullptr;
    int calls = 0;
    // Starts as true, so that a signal that never comes cannot pass for one that came before the
    // planks moved.
    bool planksMoving = true;
};

TEST_F(RotationAnimSoundTest, EachOperationMovesItsOwnPlanksAndTheOpenOnesTellFirst)
{
    // Written once for all cases; each make() loads it into a new overlay.
    katest::writeFile(work + "/GUI/RotationAnim.lua", fixtureScript());
    // A quaternion holds half the angle: a quarter turn needs the sine and cosine of 45 degrees,
    // about 0.7071 each, and the minus sign on z makes it clockwise.
    const float quarter = float(M_PI / 4.0);
    struct Case
    {
        const char* op;
        // Null for the operations that are not expected to signal; no slot is attached for them.
        KaSignal0Param RotationAnim::*opened;
        // The motion filter afterwards: unchanged (the marker), or the
        // identity, or a quarter turn clockwise about z.
        KaQuaternion orientation;
        const char* sound;
    };
    // A unit quaternion (four times 0.25 makes 1) that differs from both the identity and the
    // quarter turn, so an untouched filter can be told from one that was set.
    const KaQuaternion marker(0.5f, 0.5f, 0.5f, 0.5f);
    // portraitOpen and landscapeOpen expect no sound although the script sets their sound globals,
    // to an empty text and to the number 3.
    const Case cases[] = {
        {"stayLandscapeOpen", &RotationAnim::onStayLandscapeOpened, marker, nullptr},
        {"stayLandscapeRotate", nullptr, marker, nullptr},
        {"portraitOpen", &RotationAnim::onPortraitOpened, KaQuaternion(), nullptr},
        {"portraitRotate", nullptr, marker, "Sounds/turn.ogg"},
        {"landscapeOpen", &RotationAnim::onLandscapeOpened,
         KaQuaternion(0.0f, 0.0f, -std::sin(quarter), std::cos(quarter)), nullptr},
        {"landscapeRotate", nullptr, marker, nullptr},
        {"portraitClose", nullptr, marker, "Sounds/close.ogg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        make();
        ASSERT_TRUE(created);
        ASSERT_TRUE(planks->gui.loaded);
        KaLayout* root = dynamic_cast<KaLayout*>(planks->gui.layout("rotationAnim"));
        ASSERT_NE(root, nullptr);
        // The cast brings both sides to the same base type, so that addresses of the same base are
        // compared.
        EXPECT_EQ(root->parent(), static_cast<KaI3DObject2*>(planks.get()));
        // Hidden until the planks close.
        EXPECT_FALSE(planks->visible());
        // Set after create() and before the operation, so that any difference found later comes
        // from the operation.
        KaMotionFilter::instance()->setOrientation(marker);
        const std::string v = c.op;
        Opened opened;
        // Looked up before the run, because the slot needs them while the operation is still under
        // way.
        opened.top = planks->gui.layoutPositionLinearAnimation((v + "PlancheHaut").c_str());
        opened.bottom = planks->gui.layoutPositionLinearAnimation((v + "PlancheBas").c_str());
        ASSERT_TRUE(opened.top && opened.bottom);
        if (c.opened)
            ((*planks).*c.opened).add(&opened, &Opened::onOpened);
        const size_t soundsBefore = soundsPlayed().size();

        run(*planks, c.op);
        if (c.opened) {
            // No clock frame has passed since the call, so the signal must have come from within
            // the operation itself.
            EXPECT_EQ(opened.calls, 1);
            EXPECT_FALSE(opened.planksMoving);
        }
        EXPECT_EQ(KaMotionFilter::instance()->orientation(), c.orientation);
        // Its own planks move, and only they.
        for (const char* other : kOperations) {
            // All seven operations are looked at in each case, so an animation started by mistake
            // for another operation shows up too.
            const std::string o = other;
            const bool mine = o == v;
            for (const char* part : {"PlancheHaut", "PlancheBas"}) {
                KaLuaGUI::PositionAnimation* a = planks->gui.layoutPositionLinearAnimation((o + part).c_str());
                EXPECT_EQ(!a->timer.stopped, mine) << o << part;
                if (mine) {
                    // The fixture script gives the animations no target, so this also shows that
                    // each plank's animation was tied to the right plank.
                    EXPECT_EQ(a->target, static_cast<KaI3DObject2*>(planks->gui.layout(
                                             std::string(part) == "PlancheHaut" ? "plancheHaut" : "plancheBas")))
                        << part;
                }
            }
            if (o.find("Rotate") != std::string::npos) {
                KaLuaGUI::RotationAnimation* turn = planks->gui.rotationLinearAnimation((o + "Center").c_str());
                EXPECT_EQ(!turn->timer.stopped, mine) << o;
                if (mine) {
                    EXPECT_EQ(turn->target, static_cast<KaI3DObject2*>(planks->gui.layout("center")));
                }
            }
        }
        EXPECT_EQ(planks->visible(), v == "portraitClose");
        const std::vector<std::string> sounds = soundsPlayed();
        // The size has to be right before back() is read: the vector may be empty, and an older
        // effect could otherwise be taken for the new one.
        ASSERT_EQ(sounds.size(), soundsBefore + (c.sound ? 1 : 0));
        if (c.sound) {
            EXPECT_EQ(sounds.back(), c.sound);
        }
        // The signal may still hold the address of opened, so the overlay goes while that local is
        // alive.
        planks.reset();
        KaObject::deletePendingObjects();
    }
}

// No script, or one that fails: the overlay stays empty, every operation
// does nothing (no signal, no sound, no motion filter change) and unload is
// harmless.
TEST_F(RotationAnimSoundTest, WithoutItsScriptNothingHappens)
{
    struct Case
    {
        const char* what;
        const char* script;
        // What create() returns: a script that is absent counts as success, one that cannot be
        // parsed (here the closing brace is missing) as failure.
        bool created;
    };
    const Case cases[] = {
        {"no script", nullptr, true},
        {"a broken script", "KaLayout{name = 'rotationAnim'\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away what the previous case wrote; a directory that does not exist is no error
        // here.
        std::filesystem::remove_all(work + "/GUI");
        if (c.script)
            katest::writeFile(work + "/GUI/RotationAnim.lua", c.script);
        make();
        EXPECT_EQ(created, c.created);
        EXPECT_FALSE(planks->gui.loaded);
        EXPECT_EQ(planks->childCount(), 0);
        // Compared with itself later: the test asks that the operations leave the visibility
        // alone, whichever it is after create().
        const bool shown = planks->visible();
        int calls = 0;
        // One count serves all three signals, since the expected total is zero.
        struct Counter
        {
            int* calls;
            bool hit()
            {
                ++*calls;
                return false;
            }
        } counter{&calls};
        planks->onLandscapeOpened.add(&counter, &Counter::hit);
        planks->onPortraitOpened.add(&counter, &Counter::hit);
        planks->onStayLandscapeOpened.add(&counter, &Counter::hit);
        const KaQuaternion marker(0.5f, 0.5f, 0.5f, 0.5f);
        KaMotionFilter::instance()->setOrientation(marker);
        const size_t soundsBefore = soundsPlayed().size();
        for (const char* op : kOperations)
            run(*planks, op);
        // Called on a GUI that was not loaded; the checks below must hold after it as well.
        planks->unload();
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(soundsPlayed().size(), soundsBefore);
        EXPECT_EQ(KaMotionFilter::instance()->orientation(), marker);
        EXPECT_EQ(planks->visible(), shown);
        // The overlay's signals refer to counter, a local of this iteration, so the overlay has to
        // go first.
        planks.reset();
        KaObject::deletePendingObjects();
    }
}

} // namespace
