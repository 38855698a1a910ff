// The inventory's catalogue and recipes read from small files: what each
// lookup finds, what each recipe holds, and what broken files leave (empty
// results with a log line, never a crash).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestSupport.h"
#include "base/RecordingContext.h"
#include "inventory/Inventory.h"

namespace {

// Compared whole, newline included: the lookup test expects this line directly followed by the
// description's, with nothing else around them.
const char kNameMissing[] = "Inventory::objectName: Objects element is missing in objects.xml\n";
const char kDescriptionMissing[] = "Inventory::objectDescription: Objects element is missing in objects.xml\n";

// One file's text, one id looked up in it, and what must come back. The expected texts are
// compared as C strings, so an absent entry or attribute is written as "" and not as null.
struct LookupCase
{
    const char* what;
    const char* text; // null: no file
    const char* id;
    const char* name;
    const char* description;
    // What readCatalogue must return. It is true even for a well-formed file without an Objects
    // element: there only the lookups complain.
    bool read;
    // Both lookups' log lines, joined; "" for quiet lookups.
    const char* lookupLog;
};

// Name and description are searched separately, so they may come from different entries. In the
// twins case the first lamp has no name, so the name is "Second" from the other entry while the
// description is still "first".
const LookupCase kLookupCases[] = {
    {"an entry gives its texts",
     "<Objects><Object id=\"lamp\" name=\"Lamp\" description=\"An oil lamp\"/></Objects>", "lamp", "Lamp",
     "An oil lamp", true, ""},
    {"twins: the first having the attribute answers",
     "<Objects><Object id=\"lamp\" description=\"first\"/><Object id=\"lamp\" name=\"Second\" description=\"second\"/>"
     "</Objects>",
     "lamp", "Second", "first", true, ""},
    {"ids are case-sensitive", "<Objects><Object id=\"lamp\" name=\"Lamp\" description=\"d\"/></Objects>", "Lamp",
     "", "", true, ""},
    {"an unknown id is quiet", "<Objects><Object id=\"lamp\" name=\"Lamp\"/></Objects>", "key", "", "", true, ""},
    {"comments, text, other elements and entries without id are skipped",
     "<?xml version=\"1.0\"?><!-- c --><Objects>text<!-- c --><Thing id=\"key\" name=\"T\"/>"
     "<Object name=\"no id\"/><Object id=\"key\" name=\"Key\" description=\"Opens\"/></Objects>",
     "key", "Key", "Opens", true, ""},
    {"only the first Objects counts",
     "<Other/><Objects><Object id=\"a\" name=\"A\"/></Objects><Objects><Object id=\"b\" name=\"B\"/></Objects>", "b",
     "", "", true, ""},
    {"no Objects element", "<Things><Object id=\"lamp\" name=\"Lamp\"/></Things>", "lamp", "", "", true,
     "missing"},
    {"empty file", "", "lamp", "", "", false, "missing"},
    {"broken file", "<Objects><Object id=\"lamp\" name=\"Lamp\"/>", "lamp", "", "", false, "missing"},
    {"no file", nullptr, "lamp", "", "", false, "missing"},
};

// Puts each case's file in place before it is read. The file is removed by its bare name but
// written under work, so both steps reach the same file only while work is the current directory.
class InventoryCatalogueTest : public katest::FreshUserTest
{
protected:
    void writeOrRemove(const std::string& name, const char* text)
    {
        // Removing comes first so that a null text really means no file; otherwise the "no file"
        // case would find the text left by "broken file". The result is ignored because the file
        // may not exist yet.
        std::remove(name.c_str());
        if (text)
            katest::writeFile(work + "/" + name, text);
    }
};

TEST_F(InventoryCatalogueTest, LookupsFindTheFirstEntryGivingTheAttribute)
{
    // The inventory is built on this context, so the context is declared first and outlives the
    // delete at the end of the test.
    katest::RecordingContext context;
    Inventory* made = nullptr;
    // Built through a pointer so that the construction can run inside the quiet call while the
    // object outlives the lambda.
    katest::quietly([&] { made = new Inventory(context); });
    Inventory& inventory = *made;
    // One inventory serves all the cases, so each read also has to replace what the case before it
    // left.
    for (const LookupCase& c : kLookupCases) {
        SCOPED_TRACE(c.what);
        writeOrRemove("Objects.xml", c.text);
        // A previous catalogue never survives a new read.
        inventory.catalogue.Parse("<Objects><Object id=\"lamp\" name=\"stale\" description=\"stale\"/></Objects>");
        bool read = false;
        // The read and the lookups are captured separately, so a load error cannot be mistaken for
        // a lookup's line.
        const std::string loadLog =
            katest::capturedStdout([&] { read = Inventory::readCatalogue(inventory.catalogue, "Objects.xml"); });
        EXPECT_EQ(read, c.read);
        if (c.read)
            EXPECT_EQ(loadLog, "");
        else
            EXPECT_NE(loadLog.find("[Inventory::Load] file :Objects.xml error : "), std::string::npos) << loadLog;
        KaString name, description;
        // The name is looked up before the description, the order in which the two expected lines
        // are joined below.
        const std::string log = katest::capturedStdout([&] {
            name = inventory.objectName(c.id);
            description = inventory.objectDescription(c.id);
        });
        EXPECT_STREQ(name.c_str(), c.name);
        EXPECT_STREQ(description.c_str(), c.description);
        // Only the first character of lookupLog matters: "" expects silence, and any other text,
        // such as "missing", expects both full lines.
        EXPECT_EQ(log, *c.lookupLog ? std::string(kNameMissing) + kDescriptionMissing : std::string());
    }
    // Reached even when a case fails, since EXPECT checks carry on. An ASSERT in the loop would
    // return early and skip it.
    delete made;
}

// "id:in>transformed,in>transformed/out,out" per recipe, ";" between.
std::string describe(const KaArray<Inventory::Combination>& recipes)
{
    std::string text;
    for (unsigned int r = 0; r < recipes.size(); ++r) {
        const Inventory::Combination& recipe = recipes[r];
        // The two arrays run in parallel: transformedIn[i] belongs to in[i] and is "" for an
        // ingredient without a transformation. The loop below relies on equal sizes.
        EXPECT_EQ(recipe.in.size(), recipe.transformedIn.size());
        // The separator goes in front of each recipe but the first, so no recipes give "", while a
        // recipe "a" without any parts still gives "a:/".
        text += (r ? ";" : "") + std::string(recipe.id.c_str()) + ":";
        for (unsigned int i = 0; i < recipe.in.size(); ++i)
            text += (i ? "," : "") + std::string(recipe.in[i].c_str()) + ">" + recipe.transformedIn[i].c_str();
        text += "/";
        for (unsigned int i = 0; i < recipe.out.size(); ++i)
            text += (i ? "," : "") + std::string(recipe.out[i].c_str());
    }
    return text;
}

// One recipe file and the text that describe must make of what was read from it.
struct RecipeCase
{
    const char* what;
    const char* text; // null: no file
    const char* expected;
    const char* logged; // a piece of the log line, or "" for a quiet read
};

// Recipes left out of the result leave no gap in the expected text: of the four in the folder case
// only "plain:a>/" remains.
const RecipeCase kRecipeCases[] = {
    {"recipes in file order",
     "<Combinations><Combination id=\"light\"><In objectName=\"lamp\" transformedIn=\"litLamp\"/>"
     "<In objectName=\"battery\"/></Combination><Combination id=\"open\"><In objectName=\"box\"/>"
     "<Out objectName=\"key\"/><Out objectName=\"paper\"/></Combination></Combinations>",
     "light:lamp>litLamp,battery>/;open:box>/key,paper", ""},
    {"comments and text do not shift the ingredients",
     "<Combinations><!-- c -->text<Combination id=\"c\"><!-- c --><In objectName=\"a\"/>text"
     "<Note objectName=\"n\"/><In objectName=\"b\" transformedIn=\"bb\"/><!-- c --><Out objectName=\"o\"/>"
     "</Combination><Other id=\"x\"/></Combinations>",
     "c:a>,b>bb/o", ""},
    {"an empty transformedIn is consumed",
     "<Combinations><Combination id=\"c\"><In objectName=\"a\" transformedIn=\"\"/></Combination></Combinations>",
     "c:a>/", ""},
    {"a recipe without id, parts without names",
     "<Combinations><Combination><In/><In transformedIn=\"t\"/><Out/></Combination></Combinations>", ":>,>t/", ""},
    {"one id named twice takes two positions",
     "<Combinations><Combination id=\"pair\"><In objectName=\"coin\"/><In objectName=\"coin\" transformedIn=\"x\"/>"
     "<Out objectName=\"bag\"/></Combination></Combinations>",
     "pair:coin>,coin>x/bag", ""},
    {"the first Combinations counts",
     "<Combinations><Combination id=\"a\"/></Combinations><Combinations><Combination id=\"b\"/></Combinations>",
     "a:/", ""},
    // The ids lead to the objects' pictures: one that could lead out of
    // their folder takes its recipe with it.
    {"an id outside the objects' folder",
     "<Combinations><Combination id=\"in\"><In objectName=\"../up\"/></Combination>"
     "<Combination id=\"turned\"><In objectName=\"a\" transformedIn=\"b/c\"/></Combination>"
     "<Combination id=\"out\"><In objectName=\"a\"/><Out objectName=\"c:d\"/></Combination>"
     "<Combination id=\"plain\"><In objectName=\"a\"/></Combination></Combinations>",
     "plain:a>/", "[Inventory::Load] - skipping object \"../up\"\n"},
    {"no Combinations element", "<Recipes><Combination id=\"a\"/></Recipes>", "",
     "[Inventory::Load] file :Combinations.xml error : no \"Combinations\" element\n"},
    {"broken file", "<Combinations><Combination id=\"a\">", "", "[Inventory::Load] file :"},
    {"no file", nullptr, "", "could not open file"},
};

TEST_F(InventoryCatalogueTest, RecipesKeepTheirOrderAndPositions)
{
    for (const RecipeCase& c : kRecipeCases) {
        SCOPED_TRACE(c.what);
        writeOrRemove("Combinations.xml", c.text);
        // Fresh for each case, so nothing from an earlier file can show up in the description.
        KaArray<Inventory::Combination> recipes;
        const std::string log =
            katest::capturedStdout([&] { recipes = Inventory::readRecipes("Combinations.xml"); });
        EXPECT_EQ(describe(recipes), c.expected);
        // A piece may stand anywhere in the output. The folder case looks only for the "../up"
        // line, although three of its recipes are dropped.
        if (*c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        else
            EXPECT_EQ(log, "");
    }
}

} // namespace

namespace {

// The demo's recipes name objects of its catalogue, each with a picture.
TEST_F(InventoryCatalogueTest, TheDemosRecipeObjectsAreCataloguedAndPictured)
{
    const std::string demo = KA_DEMO_DIR;
    TiXmlDocument catalogue;
    KaArray<Inventory::Combination> recipes;
    // An ASSERT inside a lambda leaves only the lambda. If the catalogue cannot be read, recipes
    // stays empty and the size check after the capture ends the test.
    const std::string log = katest::capturedStdout([&] {
        ASSERT_TRUE(Inventory::readCatalogue(catalogue, (demo + "/Inventory/Objects/Objects.xml").c_str()));
        recipes = Inventory::readRecipes((demo + "/Inventory/Objects/Combinations.xml").c_str());
    });
    EXPECT_EQ(log, "");
    ASSERT_GT(recipes.size(), 0u);
    // Pins the demo's recipe file exactly, so a change to the demo's recipes has to be made here
    // as well.
    EXPECT_EQ(describe(recipes), "LightTheLamp:lamp>litLamp,battery>/");
    // These two ids appear in no recipe of the demo, so they are listed by hand. With the recipe
    // above the list becomes box, key, lamp, litLamp, battery.
    std::vector<std::string> ids = {"box", "key"};
    for (unsigned int r = 0; r < recipes.size(); ++r) {
        for (unsigned int i = 0; i < recipes[r].in.size(); ++i) {
            ids.push_back(recipes[r].in[i].c_str());
            // An empty transformedIn means that the ingredient has no transformed object, as with
            // battery; adding it would check an empty id and a picture called ".png".
            if (recipes[r].transformedIn[i].length())
                ids.push_back(recipes[r].transformedIn[i].c_str());
        }
        for (unsigned int i = 0; i < recipes[r].out.size(); ++i)
            ids.push_back(recipes[r].out[i].c_str());
    }
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        EXPECT_NE(Inventory::catalogueText(catalogue, id.c_str(), "name", "test"), "");
        EXPECT_NE(Inventory::catalogueText(catalogue, id.c_str(), "description", "test"), "");
        // The picture's file name is the id itself, so litLamp needs
        // Inventory/Objects/litLamp.png. A directory of that name would not pass.
        EXPECT_TRUE(std::filesystem::is_regular_file(demo + "/Inventory/Objects/" + id + ".png"));
    }
}

} // namespace
