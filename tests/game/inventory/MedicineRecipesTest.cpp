// The first-aid kit's medicine recipes: the name match, the recipe file's
// reading (file order, names as written, the defaults of missing or bad
// attributes) and what a missing or broken file leaves.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestSupport.h"
#include "base/RecordingContext.h"
#include "inventory/FirstAidKit.h"

namespace {

struct MatchCase
{
    const char* id;
    const char* name;
    bool matches;
};

const MatchCase kMatchCases[] = {
    // A name is found anywhere in the id, case and all.
    {"aspirin", "aspirin", true},
    {"aspirinForte", "aspirin", true},
    {"bigAspirin", "Aspirin", true},
    {"bigaspirin", "Aspirin", false},
    {"aspiri", "aspirin", false},
    // Empty and "*"-only names fit every id that is not empty.
    {"water", "", true},
    {"water", "*", true},
    {"water", "***", true},
    // A "*" stands for nothing: the two parts joined, nothing between.
    {"vitamin", "vita*min", true},
    {"vitaminC", "vita*min", true},
    {"vitaXmin", "vita*min", false},
    {"vita-min", "vita*min", false},
    {"syrup", "*syr*up*", true},
    // An empty id fits nothing, not even an empty name.
    {"", "", false},
    {"", "*", false},
    {"", "aspirin", false},
};

TEST(MedicineRecipesTest, ANameWithoutItsStarsIsLookedForInTheId)
{
    for (const MatchCase& c : kMatchCases) {
        SCOPED_TRACE(std::string(c.id) + " / " + c.name);
        EXPECT_EQ(FirstAidKit::matchesName(c.id, c.name), c.matches);
    }
}

// The recipes as text: "value posology names|...;" per recipe.
std::string listed(const KaArray<Combination>& recipes)
{
    std::string text;
    for (unsigned int i = 0; i < recipes.size(); ++i) {
        text += std::to_string(recipes[i].value) + (recipes[i].posology ? " P" : " -");
        for (unsigned int k = 0; k < recipes[i].names.size(); ++k)
            text += std::string(" [") + recipes[i].names[k].c_str() + "]";
        text += ";";
    }
    return text;
}

struct ReadCase
{
    const char* what;
    const char* text; // null: no file
    const char* recipes;
    bool logged;
};

const ReadCase kReadCases[] = {
    {"file order, names as written",
     "<?xml version=\"1.0\"?><combinations>"
     "<combination value=\"4\" posology=\"true\"><in name=\"aspirin\"/><in name=\"water\"/></combination>"
     "<combination value=\"-3\"><in name=\"vita*min\"/><in name=\"vita*min\"/></combination></combinations>",
     "4 P [aspirin] [water];-3 - [vita*min] [vita*min];", false},
    {"only \"true\" flags a recipe",
     "<combinations><combination posology=\"True\"/><combination posology=\"1\"/>"
     "<combination posology=\"TRUE\"/><combination posology=\"\"/><combination posology=\"true\"/></combinations>",
     "0 -;0 -;0 -;0 -;0 P;", false},
    {"missing or bad values and names",
     "<combinations><combination><in/><in name=\"\"/></combination><combination value=\"x3\"/>"
     "<combination value=\" +12abc\"/><combination value=\"2147483647\"/><combination value=\"-2147483648\"/>"
     "<combination value=\"2147483648\"/><combination value=\"-99999999999999999999\"/>"
     "<combination value=\"-\"/><combination value=\"\"/><combination value=\" +7 \"/></combinations>",
     "0 - [] [];0 -;0 -;2147483647 -;-2147483648 -;0 -;0 -;0 -;0 -;7 -;", false},
    {"other elements are skipped",
     "<!-- c --><combinations>text<recipe value=\"1\"/><combination value=\"1\"><out name=\"a\"/>"
     "<in name=\"b\"/><!-- c --></combination></combinations><combinations><combination/></combinations>",
     "1 - [b];", false},
    // The names lead to the medicines' pictures: one that could lead out
    // of their folder takes its recipe with it.
    {"a name outside the medicines' folder",
     "<combinations><combination value=\"1\"><in name=\"../up\"/></combination>"
     "<combination value=\"2\"><in name=\"aspirin\"/><in name=\"a\\b\"/></combination>"
     "<combination value=\"3\"><in name=\"c:d\"/></combination>"
     "<combination value=\"4\"><in name=\"aspirin\"/></combination></combinations>",
     "4 - [aspirin];", true},
    {"no combinations element", "<recipes><combination value=\"1\"/></recipes>", "", false},
    {"broken file", "<combinations><combination value=\"1\">", "", true},
    {"empty file", "", "", true},
    {"no file", nullptr, "", true},
};

class MedicineRecipesFileTest : public katest::FreshUserTest
{
protected:
    void writeOrRemove(const char* text)
    {
        std::remove("FirstAidKit/Objects/medocs.xml");
        if (text)
            katest::writeFile(work + "/FirstAidKit/Objects/medocs.xml", text);
    }
};

TEST_F(MedicineRecipesFileTest, TheKitsLoadReadsTheRecipesOnceEachTime)
{
    katest::RecordingContext context;
    // The kit's catalogue is read under the same tag: present, it stays
    // quiet.
    katest::writeFile(work + "/FirstAidKit/Objects/Objects.xml", "<Objects/>");
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.what);
        writeOrRemove(c.text);
        FirstAidKit kit(context);
        std::string log;
        for (int load = 0; load < 2; ++load) {
            log = katest::capturedStdout([&] {
                kit.Load();
                kit.unload();
            });
            // A second load lists each recipe once.
            EXPECT_EQ(listed(kit.recipes), c.recipes) << "load " << load;
        }
        EXPECT_EQ(log.find("[FirstAidKit::Load]") != std::string::npos, c.logged) << log;
    }
}

} // namespace

namespace {

TEST(FirstAidKitHealthTest, CombinationKeysSortTheNamesStably)
{
    struct Case
    {
        std::vector<const char*> names;
        const char* key;
    };
    const Case cases[] = {
        {{}, ""},
        {{"water"}, "water"},
        {{"b", "a", "b"}, "a + b + b"},
        {{"vita*min", "aspirin"}, "aspirin + vita*min"},
        {{"B", "a"}, "B + a"},
    };
    for (const Case& c : cases) {
        KaArray<KaString> names;
        for (const char* name : c.names)
            names.pushBack(name);
        EXPECT_STREQ(FirstAidKit::combinationKey(names).c_str(), c.key);
    }
}

TEST(FirstAidKitHealthTest, SetHealthClampsAndGuardsTheGoodCare)
{
    struct Case
    {
        int32_t points;
        bool malaise;
        bool keep;
        int32_t health;
        bool goodHealthCare;
    };
    const Case cases[] = {
        {25, false, false, 20, true},
        {11, false, false, 11, true},
        {10, false, false, 10, false},
        {-3, false, false, 0, false},
        {INT32_MIN, false, false, 0, false},
        {INT32_MAX, false, false, 20, true},
        // A sickness and the keep flag together protect the care.
        {5, true, true, 5, true},
        {5, true, false, 5, false},
        {5, false, true, 5, false},
    };
    katest::RecordingContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        FirstAidKit kit(context);
        std::vector<uint32_t> damages;
        kit.updateAvatar = [&damages](uint32_t damage) { damages.push_back(damage); };
        kit.malaise = c.malaise;
        kit.setHealth(c.points, c.keep);
        EXPECT_EQ(kit.health, c.health);
        EXPECT_EQ(kit.goodHealthCare, c.goodHealthCare);
        EXPECT_EQ(damages, (std::vector<uint32_t>{uint32_t(20 - c.health)}));
    }
}

TEST(FirstAidKitHealthTest, HealthPlusAChangeDoesNotOverflow)
{
    katest::RecordingContext context;
    FirstAidKit kit(context);
    kit.health = 5;
    EXPECT_EQ(kit.healthPlus(-4), 1);
    EXPECT_EQ(kit.healthPlus(INT32_MAX), INT32_MAX);
    EXPECT_EQ(kit.healthPlus(int64_t(INT32_MIN) - 10), INT32_MIN);
    kit.setHealth(kit.healthPlus(INT32_MAX), false);
    EXPECT_EQ(kit.health, 20);
}

} // namespace
