// The rules both bag pages share, run on the inventory and on the
// first-aid kit alike: where new objects go and the counts shown over
// them, an object that removes itself in its own release, the drops on
// slots, the stack slot and the avatar, and the limit of a saved element.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "FirstAidKitPageFixture.h"
#include "InventoryPageFixture.h"
#include "KaTestSupport.h"
#include "core/KaXml.h"
#include "foundation/KaObject.h"

namespace {

template <class Fixture>
class BagPagesGlTest : public Fixture
{
};

using Pages = ::testing::Types<katest::InventoryPageFixture, katest::FirstAidKitPageFixture>;
TYPED_TEST_SUITE(BagPagesGlTest, Pages);

TYPED_TEST(BagPagesGlTest, NewObjectsGoToTheStackSlotElseToTheirKindElseToAnEmptySlot)
{
    struct Case
    {
        const char* name;
        katest::BagShape shape;
        std::vector<const char*> added;
        const char* contents;
        // The count over each slot, in the page's own format.
        const char* counts;
        // Counted once the adding is over, and how many.
        const char* counted;
        int count;
        // One more that finds no slot; null for none.
        const char* refused;
    };
    const Case cases[] = {
        {"a stack slot takes them all", {true, 2, 3, 3, true}, {"A", "B", "A"}, "A+B+A | _ _ _ | _ _ _ _ _ _",
         "x3 | _ _ _ | _ _ _ _ _ _", "A", 2, nullptr},
        {"even the first of their kinds", {true, 2, 2, 2, true}, {"aspirin", "syrup"}, "aspirin+syrup | _ _ | _ _ _ _",
         "x2 | _ _ | _ _ _ _", "syrup", 1, nullptr},
        {"without it, their kind else an empty slot", {false, 1, 2, 3, true}, {"A", "B", "A"}, "- | _ _ _ | A+A B",
         "- | _ _ _ | x2 _", "A", 2, nullptr},
        {"every page slot holds another kind", {false, 2, 2, 2, true},
         {"aspirin", "syrup", "aspirin", "gauze", "tape"}, "- | _ _ | aspirin+aspirin syrup gauze tape",
         "- | _ _ | x2 _ _ _", "aspirin", 2, "iodine"},
        {"a single page slot", {false, 1, 1, 3, true}, {"A"}, "- | _ _ _ | A", "- | _ _ _ | _", "A", 1, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        this->load(c.shape);
        for (const char* id : c.added)
            this->add(id);
        EXPECT_EQ(this->contents(), c.contents);
        EXPECT_EQ(this->counts(), c.counts);
        if (c.refused) {
            // Out of every slot it could not be seen, counted or saved.
            bool added = true;
            const std::string log = katest::capturedStdout([&] { added = this->page->addObject(c.refused, ""); });
            EXPECT_FALSE(added);
            EXPECT_NE(log.find(TestFixture::noSlotLine(c.refused)), std::string::npos) << log;
            EXPECT_EQ(this->page->objectCount(c.refused), 0);
            EXPECT_EQ(this->page->bagObjects().size(), c.added.size());
        }
        EXPECT_EQ(this->page->objectCount(c.counted), c.count);
    }
}

// Dragged to a page slot: an empty one takes the whole stack, one of the
// same kind the dragged object alone, one of another kind (no common
// recipe) nothing.
TYPED_TEST(BagPagesGlTest, DropsMoveStacksJoinTheirKindAndReachTheAvatar)
{
    this->load(katest::BagShape{true, 2, 3, 3, true});
    this->add("P");
    auto* q = this->add("Q");
    auto* p = this->add("P");
    const auto stack = this->page->stackSlot->objects;
    katest::quietly([&] {
        for (auto* object : stack)
            this->page->placeObject(object);
    });
    EXPECT_EQ(this->contents(), "_ | _ _ _ | P+P Q _ _ _ _");
    this->drag(p, this->at(this->page->pageSlots()[2]));
    EXPECT_EQ(this->contents(), "_ | _ _ _ | _ Q P+P _ _ _");
    auto* third = this->add("P");
    this->drag(third, this->at(this->page->pageSlots()[2]));
    EXPECT_EQ(this->contents(), "_ | _ _ _ | _ Q P+P+P _ _ _");
    EXPECT_EQ(this->counts(), "_ | _ _ _ | _ _ x3 _ _ _");
    this->drag(q, this->at(this->page->pageSlots()[2]));
    EXPECT_EQ(this->contents(), "_ | _ _ _ | _ Q P+P+P _ _ _");
    // Onto the stack slot.
    this->drag(q, this->at("stackSlot"));
    EXPECT_EQ(this->contents(), "Q | _ _ _ | _ _ P+P+P _ _ _");
    // On the avatar: the script hears of it, nothing moves.
    this->calls.clear();
    this->drag(q, this->at("avatar"));
    EXPECT_EQ(this->calls, (typename TestFixture::Calls{"OnObjectDroppedOnAvatar Q"}));
    EXPECT_EQ(this->contents(), "Q | _ _ _ | _ _ P+P+P _ _ _");
    // Released over nothing: where it was.
    this->drag(q, KaVector2s32(630, 470));
    EXPECT_EQ(this->contents(), "Q | _ _ _ | _ _ P+P+P _ _ _");
}

TYPED_TEST(BagPagesGlTest, AnObjectCanRemoveItselfFromInsideItsOwnRelease)
{
    lua_pushboolean(this->game.luaState(), 1);
    lua_setglobal(this->game.luaState(), "removeOnAvatar");
    auto* a = this->add("A");
    this->drag(a, this->at("avatar"));
    EXPECT_EQ(this->calls, (typename TestFixture::Calls{"OnObjectDroppedOnAvatar A"}));
    // Out of the page at once, deleted at the end of the frame.
    EXPECT_EQ(this->page->objectCount("A"), 0);
    EXPECT_EQ(a->slot, nullptr);
    EXPECT_EQ(a->parent(), nullptr);
    katest::quietly([] { KaObject::deletePendingObjects(); });
    // The same from the avatar's click with the selection.
    auto* b = this->add("A");
    this->page->selectObject(b);
    katest::quietly([&] { this->page->gui.buttonLayout("avatar")->onValidatedSignal.call(); });
    EXPECT_EQ(this->page->objectCount("A"), 0);
    EXPECT_EQ(this->page->selected, nullptr);
    this->frame();
}

TYPED_TEST(BagPagesGlTest, AHugeSavedElementIsReadUpToTheLimit)
{
    const std::string element = TestFixture::kElement;
    std::string xml = "<" + element + "><Stack>";
    for (unsigned int i = 0; i < TestFixture::maxLoaded() + 5; ++i)
        xml += "<Object id=\"A\"/>";
    xml += "</Stack></" + element + ">";
    TiXmlDocument document;
    ASSERT_TRUE(KaXmlParse(document, xml.c_str()));
    const std::string log =
        katest::capturedStdout([&] { this->page->loadState(document.FirstChildElement(element.c_str())); });
    EXPECT_EQ(this->page->objectCount("A"), int(TestFixture::maxLoaded()));
    EXPECT_NE(log.find(TestFixture::kLimitLine), std::string::npos);
    // One slot holds them all, their count over them.
    const std::string count = "x" + std::to_string(TestFixture::maxLoaded());
    EXPECT_NE(this->counts().find(count), std::string::npos) << this->counts();
    auto slots = this->page->pageSlots();
    if (this->page->stackSlot)
        slots.pushBack(this->page->stackSlot);
    for (auto* slot : slots) {
        if (slot->objects.isEmpty())
            continue;
        EXPECT_EQ(this->countOf(slot), count);
        const int children = slot->layout->childCount();
        EXPECT_EQ(slot->layout->child(children - 1), static_cast<KaI3DObject2*>(&slot->text));
    }
}

} // namespace
