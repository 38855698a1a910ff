#pragma once
// The first-aid kit page's fixture: its GUI written from a shape, its
// recipe file written case by case, and an inventory whose catalogue gives
// the selection's texts.
#include "BagPageFixture.h"
#include "inventory/FirstAidKit.h"
#include "inventory/FirstAidKitObject.h"
#include "inventory/FirstAidKitSlot.h"
#include "inventory/Inventory.h"

namespace katest {

class FirstAidKitPageFixture : public BagPageFixture<FirstAidKit, FirstAidKitObject, FirstAidKitSlot>
{
protected:
    // What the page's GUI holds unless told: no stack slot, two pages of
    // two slots, two combination slots.
    using Shape = ShapeOf<false, 2, 2, 2>;

    // The page's saved element and its log lines.
    static constexpr const char* kElement = "FirstAidKit";
    static std::string noSlotLine(const std::string& id)
    {
        return "[FirstAidKit] no slot for the medicine \"" + id + "\": it is not added\n";
    }
    static constexpr const char* kLimitLine =
        "[FirstAidKit] - loadState: more than 1000 medicines, the rest is skipped\n";

    FirstAidKitPageFixture() : BagPageFixture("FirstAidKitPage", "FirstAidKit/FirstAidKit.lua") {}

    void writeFirstRecipes() override { setRecipes({{"aspirin", "syrup"}}); }
    BagShape firstShape() const override { return Shape(); }
    void registerFunctions(KaLuaContext& state) override
    {
        state.registerCFunction("removeFromKit", removeFromPage);
        state.registerCFunction("countInKit", countInPage);
        state.registerCFunction("unloadKit", unloadPage);
    }
    void readTexts() override { Inventory::readCatalogue(inventory.catalogue, "Inventory/Objects/Objects.xml"); }
    void link(FirstAidKit& made) override { made.inventory = &inventory; }

    std::string guiScript(const BagShape& shape) const override
    {
        std::string s = "textFormat = \"<color r=\\\"9\\\" g=\\\"9\\\" b=\\\"9\\\"/>[%s]\"\ndefaultText = \"kit.default\"\n"
                        "slotTextFormat = \"<color r=\\\"255\\\" g=\\\"255\\\" b=\\\"255\\\"/>x%s\"\n"
                        "noUse = \"kit.noUse\"\ndeadly = \"kit.deadly\"\n"
                        "KaLayout{\n    name = \"firstAidKit\", sizeType = Percent, size = {1, 1},\n";
        s += buttonLine("exit", 20, 20) + buttonLine("combinationCancel", 50, 20) + buttonLine("combinationTestFinished", 80, 20);
        s += "    KaSpriteLayout{name = \"selectionSprite\"},\n";
        s += "    KaTextLayout{name = \"text\", size = {400, 40}, position = {320, 460}},\n";
        // The pages are never hidden: their slots stand side by side.
        s += slotWidgets(shape, 500, true);
        return s + "}\n";
    }

    // Recipes: names in order and a value.
    struct Recipe
    {
        std::vector<std::string> names;
        int value;
    };

    // Each recipe worth 3 points.
    void setRecipes(const std::vector<std::vector<std::string>>& recipes)
    {
        std::vector<Recipe> valued;
        for (const std::vector<std::string>& names : recipes)
            valued.push_back(Recipe{names, 3});
        setRecipes(valued);
    }
    void setRecipes(const std::vector<Recipe>& recipes)
    {
        std::string s = "<combinations>\n";
        for (const Recipe& recipe : recipes) {
            s += "  <combination value=\"" + std::to_string(recipe.value) + "\">";
            for (const std::string& name : recipe.names)
                s += "<in name=\"" + name + "\"/>";
            s += "</combination>\n";
        }
        writeFile(root + "/work/FirstAidKit/Objects/medocs.xml", s + "</combinations>\n");
    }

    Inventory inventory{context};
    std::unique_ptr<FirstAidKit>& kit = page;
};

} // namespace katest
