// The yes/no pop-up on its own, over the screens of a recording context:
// where it stands when shown, what each answer reports and when, and what
// a script without its widgets still allows.
#include <string>
#include <gtest/gtest.h>

#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "base/RecordingContext.h"
#include "menus/Confirm.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaLayout.h"

namespace {

using katest::quietly;
using katest::RecordingContext;

const char* const kPopUp = "KaButtonLayout{name = \"confirm\",\n"
                           "  KaButtonLayout{name = \"yes\"}, KaButtonLayout{name = \"no\"}}\n";

// Counts the answers and notes whether the pop-up was still up when each
// arrived.
struct Owner
{
    explicit Owner(Confirm& c) : popUp(c)
    {
        popUp.onYes.add(this, &Owner::onYes, 0.0f);
        popUp.onNo.add(this, &Owner::onNo, 0.0f);
    }
    bool onYes()
    {
        ++yes;
        return note();
    }
    bool onNo()
    {
        ++no;
        return note();
    }
    bool note()
    {
        KaILayout* root = popUp.gui.layout("confirm");
        shownAtAnswer = root && root->visible();
        return false;
    }

    Confirm& popUp;
    int yes = 0;
    int no = 0;
    bool shownAtAnswer = true;
};

class ConfirmTest : public katest::FreshUserTest
{
protected:
    void TearDown() override
    {
        KaObject::deletePendingObjects();
        FreshUserTest::TearDown();
    }

    void load(const std::string& script)
    {
        katest::writeFile(work + "/GUI/ConfirmTest.lua", script);
        quietly([this] { confirm.load("GUI//ConfirmTest.lua"); });
    }

    KaButtonLayout* root() { return confirm.gui.buttonLayout("confirm"); }

    // Where the widget stands among the orientation layout's children, -1
    // when it is not one of them; how often it is there.
    int indexOf(KaI3DObject2* layout)
    {
        for (int i = 0; i < context.orientation.childCount(); ++i)
            if (context.orientation.child(i) == layout)
                return i;
        return -1;
    }
    int countOf(KaI3DObject2* layout)
    {
        int n = 0;
        for (int i = 0; i < context.orientation.childCount(); ++i)
            n += context.orientation.child(i) == layout;
        return n;
    }

    RecordingContext context;
    Confirm confirm{context};
};

TEST_F(ConfirmTest, ShownItGoesJustBeforeThePlanksOnce)
{
    KaLayout page;
    context.orientation.addChildBefore(&page, &context.planks);
    load(kPopUp);
    ASSERT_TRUE(root());
    confirm.enter(false);
    // Hidden on entry and not yet among the screens.
    EXPECT_FALSE(root()->visible());
    EXPECT_EQ(indexOf(root()), -1);

    confirm.enter(true);
    EXPECT_TRUE(root()->visible());
    EXPECT_EQ(indexOf(root()) + 1, indexOf(&context.planks));

    // A screen that came in since lies under it once it is shown again.
    KaLayout later;
    context.orientation.addChildBefore(&later, &context.planks);
    confirm.enter(true);
    EXPECT_EQ(countOf(root()), 1);
    EXPECT_EQ(indexOf(root()) + 1, indexOf(&context.planks));
    EXPECT_LT(indexOf(&later), indexOf(root()));

    // Hiding does not move it.
    const int shownAt = indexOf(root());
    confirm.enter(false);
    EXPECT_FALSE(root()->visible());
    EXPECT_EQ(indexOf(root()), shownAt);

    // Unloaded, its widgets go at the end of the frame.
    KaButtonLayout* shown = root();
    confirm.leave();
    EXPECT_FALSE(confirm.gui.loaded);
    EXPECT_FALSE(shown->visible());
    KaObject::deletePendingObjects();
    EXPECT_EQ(context.orientation.childCount(), 3);
}

TEST_F(ConfirmTest, EachAnswerHidesThePopUpThenReportsItAlone)
{
    struct Case
    {
        const char* button;
        int yes;
        int no;
    };
    const Case cases[] = {{"yes", 1, 0}, {"no", 0, 1}};
    for (const Case& c : cases) {
        Confirm popUp(context);
        Owner owner(popUp);
        katest::writeFile(work + "/GUI/ConfirmTest.lua", kPopUp);
        quietly([&] { popUp.load("GUI/ConfirmTest.lua"); });
        popUp.enter(false);
        popUp.enter(true);
        popUp.gui.buttonLayout(c.button)->onValidatedSignal.call();
        EXPECT_EQ(owner.yes, c.yes) << c.button;
        EXPECT_EQ(owner.no, c.no) << c.button;
        EXPECT_FALSE(owner.shownAtAnswer) << c.button;
        EXPECT_FALSE(popUp.gui.layout("confirm")->visible()) << c.button;
    }
}

TEST_F(ConfirmTest, NoAnswerWithoutAListenerOnlyHides)
{
    load(kPopUp);
    confirm.enter(true);
    const int children = context.orientation.childCount();
    confirm.gui.buttonLayout("no")->onValidatedSignal.call();
    EXPECT_FALSE(root()->visible());
    EXPECT_EQ(context.orientation.childCount(), children);
    EXPECT_TRUE(context.calls.empty());
}

TEST_F(ConfirmTest, ScriptsWithoutItsWidgets)
{
    // Without the answers: the pop-up still shows and hides.
    load("KaButtonLayout{name = \"confirm\"}\n");
    confirm.enter(true);
    EXPECT_TRUE(root()->visible());
    confirm.enter(false);
    EXPECT_FALSE(root()->visible());

    // Without its root: named at load, and showing it does nothing.
    katest::writeFile(work + "/GUI/ConfirmBare.lua", "KaButtonLayout{name = \"yes\"}\n");
    Confirm bare(context);
    const int children = context.orientation.childCount();
    const std::string log = katest::capturedStdout([&] { bare.load("GUI/ConfirmBare.lua"); });
    EXPECT_NE(log.find("GUI/ConfirmBare.lua has no button \"confirm\""), std::string::npos) << log;
    bare.enter(true);
    EXPECT_EQ(context.orientation.childCount(), children);
    // Its "yes" still answers, with nothing to hide.
    Owner owner(bare);
    bare.gui.buttonLayout("yes")->onValidatedSignal.call();
    EXPECT_EQ(owner.yes, 1);
}

} // namespace
