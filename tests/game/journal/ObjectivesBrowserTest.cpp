// The tree of objectives: where an objective is added, and how completing
// one closes it, all below it and every objective left without an open
// sub-objective.
#include <string>
#include <gtest/gtest.h>

#include "base/RecordingContext.h"
#include "journal/ObjectivesBrowser.h"

namespace {

// The tree as "id" or "(id)" for a completed one, children in brackets.
std::string shape(const Objectif& node)
{
    std::string text;
    for (unsigned int i = 0; i < node.children.size(); ++i) {
        const Objectif& child = *node.children[i];
        if (!text.empty())
            text += " ";
        text += child.visible ? child.id.c_str() : "(" + std::string(child.id.c_str()) + ")";
        if (child.children.size() != 0)
            text += "[" + shape(child) + "]";
    }
    return text;
}

TEST(ObjectivesBrowserTest, AnObjectiveGoesUnderEveryNodeOfItsParentOnceBelowEach)
{
    katest::RecordingContext context;
    ObjectivesBrowser browser(context);
    struct Step
    {
        const char* id;
        const char* parent;
        bool added;
        const char* after;
    };
    const Step steps[] = {
        {"house", "", true, "house"},
        {"house", "", false, "house"},
        {"", "", false, "house"},
        {"door", "house", true, "house[door]"},
        {"door", "house", false, "house[door]"},
        {"key", "door", true, "house[door[key]]"},
        {"garden", "", true, "house[door[key]] garden"},
        {"door", "garden", true, "house[door[key]] garden[door]"},
        // Under both doors; not below a node that matched.
        {"lock", "door", true, "house[door[key lock]] garden[door[lock]]"},
        {"x", "nowhere", false, "house[door[key lock]] garden[door[lock]]"},
        // Only the top is searched for an empty parent.
        {"key", "", true, "house[door[key lock]] garden[door[lock]] key"},
        // A node's own id is never added below it.
        {"door", "door", false, "house[door[key lock]] garden[door[lock]] key"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.id) + " < " + s.parent);
        EXPECT_EQ(browser.addObjective(s.id, s.parent), s.added);
        EXPECT_EQ(shape(browser.rootObjective), s.after);
    }
}

TEST(ObjectivesBrowserTest, CompletingClosesTheObjectiveItsSubtreeAndParentsLeftWithoutAnOpenOne)
{
    struct Step
    {
        const char* id;
        const char* parent;
        const char* after;
    };
    const Step steps[] = {
        {"nothing", "", "house[door[key lock]] garden[door[lock]]"},
        {"lock", "nowhere", "house[door[key lock]] garden[door[lock]]"},
        // Only under the parent named; its door closes with its last lock.
        {"lock", "door", "house[door[key (lock)]] (garden)[(door)[(lock)]]"},
        // An empty parent completes the id wherever it lies.
        {"key", "", "(house)[(door)[(key) (lock)]] (garden)[(door)[(lock)]]"},
        {"key", "door", "(house)[(door)[(key) (lock)]] (garden)[(door)[(lock)]]"},
    };
    katest::RecordingContext context;
    ObjectivesBrowser browser(context);
    browser.addObjective("house", "");
    browser.addObjective("door", "house");
    browser.addObjective("key", "door");
    browser.addObjective("garden", "");
    browser.addObjective("door", "garden");
    browser.addObjective("lock", "door");
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.id) + " < " + s.parent);
        browser.completeObjective(s.id, s.parent);
        EXPECT_EQ(shape(browser.rootObjective), s.after);
    }
    // Every objective done: the root follows them.
    EXPECT_FALSE(browser.rootObjective.visible);

    // A top-level objective completed by its id takes all below it along.
    ObjectivesBrowser other(context);
    other.addObjective("a", "");
    other.addObjective("b", "a");
    other.addObjective("c", "");
    other.completeObjective("a", "");
    EXPECT_EQ(shape(other.rootObjective), "(a)[(b)] c");
    EXPECT_TRUE(other.rootObjective.visible);
    other.rootObjective.clearChildren();
    EXPECT_EQ(shape(other.rootObjective), "");
}

} // namespace
