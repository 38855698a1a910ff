#pragma once
// The inventory page's fixture: its GUI written from a shape, its recipe
// file written case by case, the menu bar's closing and the panorama's
// picture recorded.
#include "BagPageFixture.h"
#include "inventory/Inventory.h"
#include "inventory/InventoryObject.h"
#include "inventory/InventorySlot.h"

namespace katest {

class InventoryPageFixture : public BagPageFixture<Inventory, InventoryObject, InventorySlot>
{
protected:
    // What the page's GUI holds unless told: a stack slot, two pages of
    // three slots, three combination slots.
    using Shape = ShapeOf<true, 2, 3, 3>;

    // The page's saved element and its log lines.
    static constexpr const char* kElement = "Inventory";
    static std::string noSlotLine(const std::string& id)
    {
        return "[Inventory] no slot for the object \"" + id + "\": it is not added\n";
    }
    static constexpr const char* kLimitLine = "[Inventory] - loadState: more than 1000 objects, the rest is skipped\n";

    InventoryPageFixture() : BagPageFixture("InventoryPage", "Inventory/Inventory.lua") {}

    void writeFirstRecipes() override { setRecipes({{"AB", {"A", "B"}, {"C"}}}); }
    BagShape firstShape() const override { return Shape(); }
    void registerFunctions(KaLuaContext& state) override { state.registerCFunction("removeFromBag", removeFromPage); }
    void readTexts() override { context.texts.load("Texts/en.xml"); }
    void link(Inventory& made) override
    {
        made.closeMenuBar = [this] { calls.push_back("closeMenuBar"); };
        made.showCurrentObject = [this](const KaString& path) { sprite = path.c_str(); };
    }

    std::string guiScript(const BagShape& shape) const override
    {
        std::string s = "textFormat = \"<color r=\\\"9\\\" g=\\\"9\\\" b=\\\"9\\\"/>[%s]\"\ndefaultText = "
                        "\"bag.default\"\nslotTextFormat = \"<color r=\\\"255\\\" g=\\\"255\\\" b=\\\"255\\\"/>x%s\"\n"
                        "KaLayout{\n    name = \"inventory\", sizeType = Percent, size = {1, 1},\n";
        s += buttonLine("previousPage", 20, 20) + buttonLine("nextPage", 50, 20) + buttonLine("backgroundText", 80, 20) +
             buttonLine("auto", 110, 20) + buttonLine("exit", 140, 20) + buttonLine("combinationCancel", 170, 20);
        s += "    KaSpriteLayout{name = \"selectionSprite\"},\n    KaSpriteLayout{name = \"avatarSprite\"},\n";
        s += "    KaTextLayout{name = \"text\", size = {400, 40}, position = {320, 460}},\n";
        // The zone's button lies under combination slot 2: a drop there
        // hits both.
        s += slotWidgets(shape, 420, false);
        for (int i = 0; i + 1 < shape.combinationSlots; ++i)
            s += layoutLine("combinationPlus" + std::to_string(i), 270 + 100 * i, 260);
        s += layoutLine("combinationEqual", 600, 260);
        for (int j = 0; j < shape.pages; ++j)
            s += buttonLine("diode" + std::to_string(j), 300 + 30 * j, 420);
        return s + "}\n";
    }

    struct Recipe
    {
        const char* id;
        // "A" or "A>T" (A transformed into T), in order.
        std::vector<std::string> in;
        std::vector<std::string> out;
    };

    void setRecipes(const std::vector<Recipe>& recipes)
    {
        std::string s = "<Combinations>\n";
        for (const Recipe& r : recipes) {
            s += std::string("  <Combination id=\"") + r.id + "\">";
            for (const std::string& in : r.in) {
                const size_t arrow = in.find('>');
                s += "<In objectName=\"" + in.substr(0, arrow) + "\"";
                if (arrow != std::string::npos)
                    s += " transformedIn=\"" + in.substr(arrow + 1) + "\"";
                s += "/>";
            }
            for (const std::string& out : r.out)
                s += "<Out objectName=\"" + out + "\"/>";
            s += "</Combination>\n";
        }
        writeFile(root + "/work/Inventory/Objects/Combinations.xml", s + "</Combinations>\n");
    }

    // The indicators shown: zone button, pluses, unknowns, equal, cancel.
    std::string indicators() const
    {
        const auto shown = [this](const std::string& name) {
            KaILayout* l = page->gui.layout(name.c_str());
            return l && l->visible() ? "1" : "0";
        };
        std::string s = shown("combinationZone");
        s += " ";
        for (unsigned int i = 0; i + 1 < page->combinationSlots.size(); ++i)
            s += shown("combinationPlus" + std::to_string(i));
        s += " ";
        for (unsigned int i = 0; i < page->combinationSlots.size(); ++i)
            s += shown("combinationUnknown" + std::to_string(i));
        return s + " " + shown("combinationEqual") + shown("combinationCancel");
    }

    std::unique_ptr<Inventory>& bag = page;
    // The picture shown over the panorama.
    std::string sprite;
};

} // namespace katest
