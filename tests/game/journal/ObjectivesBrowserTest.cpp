// The tree of objectives: where an objective is added, and how completing
// one closes it, all below it and every objective left without an open
// sub-objective.
#include <string>
#include <gtest/gtest.h>

#include <tinyxml.h>

#include "KaTestCapture.h"
#include "KaTestXml.h"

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
        EXPECT_EQ(shape(browser.root), s.after);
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
        EXPECT_EQ(shape(browser.root), s.after);
    }
    // Every objective done: the root follows them.
    EXPECT_FALSE(browser.root.visible);

    // A top-level objective completed by its id takes all below it along.
    ObjectivesBrowser other(context);
    other.addObjective("a", "");
    other.addObjective("b", "a");
    other.addObjective("c", "");
    other.completeObjective("a", "");
    EXPECT_EQ(shape(other.root), "(a)[(b)] c");
    EXPECT_TRUE(other.root.visible);
    other.root.clearChildren();
    EXPECT_EQ(shape(other.root), "");
}

TEST(ObjectivesBrowserTest, AnEmptyIdWithAnEmptyParentCompletesTheWholeTree)
{
    katest::RecordingContext context;
    ObjectivesBrowser browser(context);
    browser.addObjective("a", "");
    browser.addObjective("b", "a");
    browser.addObjective("c", "");
    browser.completeObjective("", "");
    EXPECT_EQ(shape(browser.root), "(a)[(b)] (c)");
    EXPECT_FALSE(browser.root.visible);
}

// The printed lines as "depth:id" or "depth:(id)" for a completed one.
std::string printed(const KaArray<ObjectifData>& lines)
{
    std::string text;
    for (unsigned int i = 0; i < lines.size(); ++i) {
        if (!text.empty())
            text += " ";
        text += std::to_string(lines[i].depth) + ":";
        text += lines[i].visible ? lines[i].id.c_str() : "(" + std::string(lines[i].id.c_str()) + ")";
    }
    return text;
}

TEST(ObjectivesBrowserTest, LinesListTheTreeDepthFirstWithTheirDepthAndState)
{
    katest::RecordingContext context;
    ObjectivesBrowser browser(context);
    EXPECT_EQ(printed(browser.root.collectLines(0)), "");
    browser.addObjective("light", "");
    browser.addObjective("battery", "light");
    browser.addObjective("exit", "");
    browser.completeObjective("light", "");
    // Added under a completed objective: printed open below it.
    browser.addObjective("bulb", "light");
    browser.addObjective("wire", "bulb");
    EXPECT_EQ(printed(browser.root.collectLines(0)), "0:(light) 1:(battery) 1:bulb 2:wire 0:exit");
    // A named node prints its own line and its children one level deeper.
    EXPECT_EQ(printed(browser.root.children[0]->collectLines(3)), "3:(light) 4:(battery) 4:bulb 5:wire");
    browser.clearObjectives();
    EXPECT_EQ(printed(browser.root.collectLines(0)), "");
}

std::string saved(const Objectif& root)
{
    TiXmlDocument document;
    root.saveState(&document);
    return katest::printedXml(document);
}

// The node read from that text (its first element).
void load(Objectif& node, const char* text)
{
    TiXmlDocument document;
    document.Parse(text);
    ASSERT_NE(document.RootElement(), nullptr) << text;
    node.loadState(document.RootElement());
}

TEST(ObjectivesBrowserTest, TheTreeSavesAsNestedObjectifElementsAndReadsBack)
{
    katest::RecordingContext context;
    ObjectivesBrowser browser(context);
    EXPECT_EQ(saved(browser.root), "<Objectif id=\"\" visible=\"1\" />");
    browser.addObjective("light", "");
    browser.addObjective("battery", "light");
    browser.addObjective("exit", "");
    browser.completeObjective("battery", "light");
    const std::string golden = "<Objectif id=\"\" visible=\"1\">"
                               "<Objectif id=\"light\" visible=\"0\"><Objectif id=\"battery\" visible=\"0\" />"
                               "</Objectif><Objectif id=\"exit\" visible=\"1\" /></Objectif>";
    EXPECT_EQ(saved(browser.root), golden);

    ObjectivesBrowser other(context);
    other.addObjective("stale", "");
    load(other.root, golden.c_str());
    EXPECT_EQ(shape(other.root), "(light)[(battery)] exit");
    EXPECT_EQ(saved(other.root), golden);
}

TEST(ObjectivesBrowserTest, BrokenSavedAttributesKeepTheNodeOrReadAsCompleted)
{
    struct Case
    {
        const char* text;
        const char* rootId;
        bool rootVisible;
        unsigned int children;
        const char* shape;
    };
    const Case cases[] = {
        {"<Objectif id=\"\" visible=\"1\"><Objectif id=\"a\" visible=\"7\"/></Objectif>", "", true, 1, "a"},
        // Absent or not a number: completed.
        {"<Objectif id=\"\"><Objectif id=\"a\" visible=\"yes\"/></Objectif>", "", false, 1, "(a)"},
        // No "id": the node keeps its id and flag, and loses its children.
        {"<Objectif visible=\"0\"><Objectif id=\"a\" visible=\"1\"/></Objectif>", "kept", true, 0, ""},
        // A child without "id" stays a new empty node; other elements are
        // not objectives.
        {"<Objectif id=\"r\" visible=\"1\"><Objectif visible=\"0\"><Objectif id=\"b\"/></Objectif>"
         "<Other id=\"c\"/></Objectif>",
         "r", true, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Objectif node("kept");
        node.add("old", "");
        load(node, c.text);
        EXPECT_STREQ(node.id.c_str(), c.rootId);
        EXPECT_EQ(node.visible, c.rootVisible);
        ASSERT_EQ(node.children.size(), c.children);
        EXPECT_EQ(shape(node), c.shape);
    }
    // The node made for a child without "id" is open and empty.
    Objectif node;
    load(node, cases[3].text);
    ASSERT_EQ(node.children.size(), 1u);
    EXPECT_TRUE(node.children[0]->visible);
    EXPECT_TRUE(node.children[0]->id.isEmpty());
    EXPECT_EQ(node.children[0]->children.size(), 0u);
}

TEST(ObjectivesBrowserTest, ASavedFlagIsAWholeNumberOrLoggedAndCompleted)
{
    struct Case
    {
        const char* value;
        bool visible;
        bool logged;
    };
    const Case cases[] = {{"3abc", false, true},
                          {"99999999999", true, false},
                          {"-", false, true},
                          {"", false, true},
                          {" 7 ", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Objectif node;
        const std::string text = std::string("<Objectif id=\"a\" visible=\"") + c.value + "\"/>";
        const std::string log = katest::capturedStdout([&] { load(node, text.c_str()); });
        EXPECT_EQ(node.visible, c.visible);
        const std::string line = "[Objectif] \"a\" visible \"" + std::string(c.value) + "\" is no number";
        EXPECT_EQ(log.find(line) != std::string::npos, c.logged) << log;
    }
}

TEST(ObjectivesBrowserTest, ADeeplyNestedSaveLoadsUpToTheDepthLimit)
{
    const int levels = 100;
    std::string text = "<Objectif id=\"\" visible=\"1\">";
    for (int i = 1; i < levels; ++i)
        text += "<Objectif id=\"o" + std::to_string(i) + "\" visible=\"1\">";
    for (int i = 0; i < levels; ++i)
        text += "</Objectif>";
    katest::RecordingContext context;
    ObjectivesBrowser browser(context);
    load(browser.root, text.c_str());
    const KaArray<ObjectifData> lines = browser.root.collectLines(0);
    // The root is level 0 and holds the next maxDepth levels.
    ASSERT_EQ(lines.size(), unsigned(Objectif::maxDepth));
    EXPECT_STREQ(lines[lines.size() - 1].id.c_str(), ("o" + std::to_string(Objectif::maxDepth)).c_str());
    EXPECT_EQ(lines[lines.size() - 1].depth, Objectif::maxDepth - 1);
    // Nothing is added below the deepest level either.
    const KaString deepest = lines[lines.size() - 1].id;
    EXPECT_FALSE(browser.addObjective("deeper", deepest));
    EXPECT_TRUE(browser.addObjective("beside", lines[lines.size() - 2].id));
    browser.completeObjective(deepest, "");
    browser.completeObjective("beside", "");
    EXPECT_FALSE(browser.root.visible);
}

} // namespace
