// The documents page and the document viewer on the menu bar's fixture (the
// viewer's double click plays its sound to no device): the icons in their
// slots, the page turns, the titles, the saved element; the viewer's images,
// clicks, buttons, markers and fades.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "KaDrivenAnimationClock.h"
#include "KaTestCapture.h"
#include "KaTestXml.h"
#include "MenuPagesFixture.h"
#include "core/KaXml.h"
#include "foundation/KaObject.h"
#include "journal/DocumentsViewer.h"
#include "scene/KaAnimation.h"
#include "ui/KaITextLayout.h"
#include "ui/KaSpriteLayout.h"

namespace {

using katest::capturedStdout;
using katest::quietly;

// Adds a document viewer and a hand-driven clock to the menu bar's fixture. The viewer is built on
// the same context as the menu, so what it tells the script lands in context.calls beside the
// menu's own calls. Tests of the page use menu.documentsBrowser and don't need the viewer, though
// it is loaded for them too.
class DocumentsSoundTest : public katest::MenuPagesTest
{
protected:
    // The base goes first, since the viewer loads through the context the base prepares.
    void SetUp() override
    {
        MenuPagesTest::SetUp();
        quietly([&] { viewer.Load(); });
    }

    // Takes things down in the reverse order of SetUp. The viewer may already be unloaded here:
    // the last case of the fade test leaves it so, and unload() then runs a second time.
    void TearDown() override
    {
        quietly([&] { viewer.unload(); });
        MenuPagesTest::TearDown();
    }

    DocumentsBrowser& page() { return menu.documentsBrowser; }

    // "page.slot name" of every document, in slot order.
    std::vector<std::string> placed()
    {
        // Walks the slots by their layout names, "page0Slot0" to "page1Slot3", and reads what
        // really hangs in the GUI instead of the page's own list. A slot whose layout is missing
        // adds nothing, and children that are no Document are passed over. Two documents in one
        // slot would give two entries with the same prefix, so a doubly used slot shows up in the
        // comparisons.
        std::vector<std::string> found;
        for (int p = 0; p < 2; ++p)
            for (int s = 0; s < 4; ++s) {
                KaString name;
                name.format("page%dSlot%d", p, s);
                KaLayout* slot = dynamic_cast<KaLayout*>(page().gui.layout(name));
                for (int i = 0; slot && i < slot->childCount(); ++i)
                    if (Document* document = dynamic_cast<Document*>(slot->child(i)))
                        found.push_back(std::to_string(p) + "." + std::to_string(s) + " " + document->name.c_str());
            }
        return found;
    }

    // The state is compared as printed text, so the order of elements and the empty slots count as
    // well as the names.
    std::string saved()
    {
        TiXmlDocument document;
        page().saveState(&document);
        return katest::printedXml(document);
    }

    // The ASSERT leaves this helper and not the calling test: after a parse failure the test goes
    // on with nothing loaded, and its own checks then fail. The root element itself is handed
    // over, not the document around it.
    void load(const std::string& xml)
    {
        TiXmlDocument document;
        ASSERT_TRUE(KaXmlParse(document, xml.c_str()));
        page().loadState(document.RootElement());
    }


    // Frames are given as absolute times in microseconds, so 1000000 followed by 1150000 is a step
    // of 0.15 s. Declared before the viewer so that it is built first and outlives it.
    katest::DrivenAnimationClock clock;
    DocumentsViewer viewer{context};
};

TEST_F(DocumentsSoundTest, DocumentsFillEverySlotOfAPageBeforeTheNextWhateverPageIsShown)
{
    // Page 1 is shown before anything is added, so a page that filled the slots in view first
    // would put "a" at 1.0 instead of 0.0.
    quietly([&] {
        page().enter();
        page().showPage(1);
        for (const char* name : {"a", "b", "c", "d", "e"})
            page().addDocument(name);
    });
    EXPECT_EQ(placed(), (std::vector<std::string>{"0.0 a", "0.1 b", "0.2 c", "0.3 d", "1.0 e"}));
    // The fifth went to slot 0 of page 1; past the eighth nothing is kept.
    quietly([&] {
        // "f", "g" and "h" take slots 1 to 3 of page 1, which makes eight; "i" and "j" find no
        // slot.
        for (const char* name : {"f", "g", "h", "i", "j"})
            page().addDocument(name);
    });
    EXPECT_EQ(placed().size(), 8u);
    EXPECT_EQ(placed().back(), "1.3 h");
    // The page's own list must agree with the slots: a refused document may not stay behind in it.
    EXPECT_EQ(page().documents().size(), 8u);
}

TEST_F(DocumentsSoundTest, PageTurnsStopAtBothEnds)
{
    quietly([&] { page().enter(); });
    struct Turn
    {
        const char* button;
        int32_t page;
    };
    // Starting on page 0, the first turn back stays at 0, the next goes to 1, another forward
    // stays at 1, and the last returns to 0. Each row starts from the page the row before it left,
    // so the order matters.
    const Turn turns[] = {{"previousPage", 0}, {"nextPage", 1}, {"nextPage", 1}, {"previousPage", 0}};
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.button);
        click(page().gui, turn.button);
        EXPECT_EQ(page().currentPage, turn.page);
        EXPECT_EQ(page().gui.layout("page0")->visible(), turn.page == 0);
        EXPECT_EQ(page().gui.layout("page1")->visible(), turn.page == 1);
        // The diode of the page shown is the disabled one, the other can be pressed.
        EXPECT_EQ(stateOf(page().gui, "diode0"), turn.page == 0 ? KaButtonLayout::Disabled : KaButtonLayout::Up);
        EXPECT_EQ(stateOf(page().gui, "diode1"), turn.page == 1 ? KaButtonLayout::Disabled : KaButtonLayout::Up);
    }
    // The page reopens where it was left.
    click(page().gui, "nextPage");
    quietly([&] {
        page().leave();
        page().enter();
    });
    EXPECT_EQ(page().currentPage, 1);
}

TEST_F(DocumentsSoundTest, TheTitleIsTheFirstListedDocumentOfThatIdAfterTheHeader)
{
    // The id must match exactly: "memo" finds its title while "Memo" gets an empty one. An id
    // without a title gives an empty string and no error.
    const struct
    {
        const char* id;
        const char* title;
    } titles[] = {{"memo", "The memo"}, {"map", ""}, {"note", ""}, {"Memo", ""}, {"", ""}};
    for (const auto& row : titles) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(std::string(page().documentName(row.id).c_str()), row.title);
    }
    quietly([&] { page().addDocument("memo"); });
    ASSERT_EQ(page().documents().size(), 1u);
    // The id goes into the image's path as it stands, between the folder and ".png".
    Document& icon = *page().documents()[0];
    EXPECT_EQ(std::string(icon.imagePath().c_str()), "DocumentsBrowser/Documents/memo.png");
    // The header's markup is read by the layout; the title is what shows.
    EXPECT_EQ(std::string(icon.gui.textLayout("text")->text().c_str()), "The memo");
}

TEST_F(DocumentsSoundTest, AClickOnAnIconAsksForItsDocumentWithoutTheMenuBar)
{
    std::vector<std::string> asked;
    // A plain object is enough to listen to the signal. It records the names in the order they
    // arrive; its answer of false does not keep the second click from being heard.
    struct Listener
    {
        std::vector<std::string>* asked;
        bool onShow(const KaString& name)
        {
            asked->push_back(name.c_str());
            return false;
        }
    } listener{&asked};
    page().showDocumentSignal.add(&listener, &Listener::onShow, 0.0f);
    quietly([&] {
        page().addDocument("memo");
        page().addDocument("map");
    });
    // Clicked in the reverse of the order they were added, so that the names heard must come from
    // the icons clicked and not from the order of the list.
    click(page().documents()[1]->gui, "object");
    click(page().documents()[0]->gui, "object");
    EXPECT_EQ(asked, (std::vector<std::string>{"map", "memo"}));
    // The listener is a local, while the signal belongs to the page in the fixture. It has to be
    // taken off before the test returns, or the signal would keep a pointer to a dead object.
    page().showDocumentSignal.remove(&listener, &Listener::onShow, 0.0f);
}

TEST_F(DocumentsSoundTest, TheSaveKeepsEverySlotAndLoadingPlacesTheDocumentsAgainInOrder)
{
    // Five documents run over onto page 1, which leaves three empty slots there to be written.
    // Page 1 is also the one shown, so a saved page number would appear in the text.
    quietly([&] {
        for (const char* name : {"memo", "memo", "map", "a", "b"})
            page().addDocument(name);
        page().showPage(1);
    });
    const std::string text = saved();
    // One name twice is two documents; every page and slot is written; the
    // page shown is not.
    EXPECT_EQ(text, "<DocumentsBrowser>"
                    "<Page><Slot><Document id=\"memo\" /></Slot><Slot><Document id=\"memo\" /></Slot>"
                    "<Slot><Document id=\"map\" /></Slot><Slot><Document id=\"a\" /></Slot></Page>"
                    "<Page><Slot><Document id=\"b\" /></Slot><Slot /><Slot /><Slot /></Page>"
                    "</DocumentsBrowser>");
    const std::vector<std::string> before = placed();
    // Unloading and loading the menu empties the slots; without it the loaded documents would be
    // placed behind the old ones.
    quietly([&] {
        menu.unload();
        menu.Load();
    });
    EXPECT_TRUE(placed().empty());
    quietly([&] { load(text); });
    EXPECT_EQ(placed(), before);
    // Page 1 was shown at the save, but the reloaded menu starts at page 0 and loading the state
    // does not move it.
    EXPECT_EQ(page().currentPage, 0);
}

TEST_F(DocumentsSoundTest, SavedSlotsArePositionsOfNothingDocumentsTakeTheFirstFreeSlots)
{
    // The first row has two documents in one saved slot, and the second spills into the next. In
    // the second row "c" was saved on page 1, slot 1, yet lands in 0.0. In the third a slot
    // outside a page, an element that is no slot and one that is no document are passed over,
    // while a document without an id is still placed, with an empty name.
    const struct
    {
        const char* xml;
        std::vector<std::string> placed;
    } rows[] = {
        {"<DocumentsBrowser><Page><Slot><Document id=\"a\"/><Document id=\"b\"/></Slot></Page></DocumentsBrowser>",
         {"0.0 a", "0.1 b"}},
        {"<DocumentsBrowser><Page/><Page><Slot/><Slot><Document id=\"c\"/></Slot></Page></DocumentsBrowser>",
         {"0.0 c"}},
        {"<DocumentsBrowser><Slot><Document id=\"x\"/></Slot><Page><Other><Document id=\"y\"/></Other>"
         "<Slot><Document/><Note id=\"z\"/></Slot></Page></DocumentsBrowser>",
         {"0.0 "}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xml);
        // Each row needs empty slots, or the documents of the row before would push its own
        // further on.
        quietly([&] {
            menu.unload();
            menu.Load();
            load(row.xml);
        });
        EXPECT_EQ(placed(), row.placed);
    }
}

TEST_F(DocumentsSoundTest, ASavedIdThatLeavesTheDocumentsFolderIsLoggedAndSkipped)
{
    // The id becomes part of an image path, so one with a slash, a backslash or a colon is
    // refused. A refused one takes no slot and does not end the reading: "fine_name", saved fifth,
    // gets slot 0.0.
    const std::string log = capturedStdout([&] {
        load("<DocumentsBrowser><Page><Slot><Document id=\"../../evil\"/></Slot><Slot><Document id=\"a/b\"/>"
             "</Slot><Slot><Document id=\"a\\b\"/></Slot><Slot><Document id=\"c:d\"/></Slot>"
             "<Slot><Document id=\"fine_name\"/></Slot></Page></DocumentsBrowser>");
    });
    EXPECT_EQ(placed(), (std::vector<std::string>{"0.0 fine_name"}));
    for (const char* id : {"../../evil", "a/b", "a\\b", "c:d"})
        EXPECT_NE(log.find(std::string("[DocumentsBrowser] loadState - skipping document \"") + id + "\""),
                  std::string::npos)
            << id;
}

TEST_F(DocumentsSoundTest, ASaveWithMoreDocumentsThanSlotsIsReadUntilTheyAreFull)
{
    std::string xml = "<DocumentsBrowser><Page><Slot>";
    // Twelve documents for eight slots: "d0" to "d7" are placed, "d8" to "d11" are not.
    for (int i = 0; i < 12; ++i)
        xml += "<Document id=\"d" + std::to_string(i) + "\"/>";
    xml += "</Slot></Page></DocumentsBrowser>";
    const std::string log = capturedStdout([&] { load(xml); });
    ASSERT_EQ(placed().size(), 8u);
    EXPECT_EQ(placed().back(), "1.3 d7");
    const std::string full = "[DocumentsBrowser] loadState - every slot is taken, the other documents are skipped\n";
    ASSERT_NE(log.find(full), std::string::npos);
    // Once, at the end.
    EXPECT_EQ(log.find(full), log.size() - full.size());
}

TEST_F(DocumentsSoundTest, TheViewerShowsAnImageWithItsButtonsAndTellsTheScript)
{
    startGame();
    const katest::Calls calls = during([&] { quietly([&] { viewer.showDocument("memo", 0); }); });
    // The pointer is put back to the arrow before the script hears of the document.
    EXPECT_EQ(calls, (katest::Calls{"setCursor 2D/arrow6.png", "OnDocumentOpened memo"}));
    EXPECT_TRUE(viewer.visible());
    EXPECT_TRUE(viewer.hasDocument());
    ASSERT_EQ(viewer.buttons.size(), 2u);
    for (unsigned int i = 0; i < 2; ++i) {
        // The key is made of the document's name, "_zoomed_" and the image's number, so both
        // buttons of image 0 share it; the index tells them apart.
        EXPECT_EQ(std::string(viewer.buttons[i]->key.c_str()), "memo_zoomed_0");
        EXPECT_EQ(viewer.buttons[i]->index, int32_t(i));
    }
    KaLayout* root = dynamic_cast<KaLayout*>(viewer.documentGui.layout("root"));
    ASSERT_NE(root, nullptr);
    // The image's own GUI hangs below the viewer's sprite, so it is placed and shown with the
    // viewer.
    EXPECT_EQ(root->parent(), dynamic_cast<KaI3DObject2*>(viewer.gui.spriteLayout("zoomedSprite")));

    // The script gets the shared key together with the name of the button's layout, enough to know
    // which button of which image was meant.
    EXPECT_EQ(during([&] { click(viewer.documentGui, "button1"); }),
              (katest::Calls{"OnShowedDocumentButtonValidated memo_zoomed_0 button1"}));
}

TEST_F(DocumentsSoundTest, SingleClicksGoOnPastTheLastImageAndAQuickPairCloses)
{
    startGame();
    quietly([&] { viewer.showDocument("memo", 0); });
    // Gives the clock a starting time before the first click.
    clock.frame(1000000);
    // A single click is resolved by the alarm, 0.2 s on; the pair's timer
    // counts from the frame of the click.
    context.calls.clear();
    // The click alone changes nothing. The frame at 1000000 starts the count, at 0.15 s the viewer
    // still waits for a second click and stays at image 0, and at 0.25 s the wait of 0.2 s is over
    // and image 1 comes.
    click(viewer.gui, "documentsViewer");
    clock.frame(1000000);
    clock.frame(1000000 + 150000);
    EXPECT_EQ(viewer.level, 0);
    quietly([&] { clock.frame(1000000 + 250000); });
    EXPECT_EQ(viewer.level, 1);
    ASSERT_EQ(viewer.buttons.size(), 1u);
    EXPECT_EQ(std::string(viewer.buttons[0]->key.c_str()), "memo_zoomed_1");
    // Past the last image: the GUI of image 1 stays, the script still hears.
    click(viewer.gui, "documentsViewer");
    clock.frame(1000000 + 250000);
    quietly([&] { clock.frame(1000000 + 500000); });
    // The level goes on counting although there is no image 2, so the level and the image whose
    // GUI is loaded can differ; the buttons tell which image is really there.
    EXPECT_EQ(viewer.level, 2);
    ASSERT_EQ(viewer.buttons.size(), 1u);
    EXPECT_EQ(std::string(viewer.buttons[0]->key.c_str()), "memo_zoomed_1");
    // The calls were cleared after the first image, so these are one pair for each of the two
    // single clicks, the one past the last image included.
    EXPECT_EQ(context.calls,
              (katest::Calls{"setCursor 2D/arrow6.png", "OnDocumentOpened memo", "setCursor 2D/arrow6.png",
                             "OnDocumentOpened memo"}));

    // Two clicks 0.15 s apart close it.
    context.calls.clear();
    // The second click comes within the 0.2 s and closes the viewer at once, with no further frame
    // needed. The first click of the pair must not show another image.
    click(viewer.gui, "documentsViewer");
    clock.frame(1000000 + 500000);
    clock.frame(1000000 + 650000);
    click(viewer.gui, "documentsViewer");
    EXPECT_EQ(context.calls, (katest::Calls{"setCursor 2D/arrow6.png", "OnDocumentClosed memo"}));
    EXPECT_FALSE(viewer.visible());
    EXPECT_FALSE(viewer.hasDocument());
    EXPECT_TRUE(viewer.buttons.isEmpty());
    EXPECT_FALSE(viewer.documentGui.loaded);
    // Nothing is left to resolve.
    context.calls.clear();
    // Half a second after the first click of the pair, well past the wait. An alarm still armed by
    // it would open an image again and leave calls here.
    quietly([&] { clock.frame(1000000 + 1000000); });
    EXPECT_TRUE(context.calls.empty());
}

TEST_F(DocumentsSoundTest, HidingWithNothingShownStillTellsTheScript)
{
    startGame();
    // The name is empty, so the event ends with the space after it.
    EXPECT_EQ(during([&] { quietly([&] { viewer.hideDocument(); }); }),
              (katest::Calls{"setCursor 2D/arrow6.png", "OnDocumentClosed "}));
}

TEST_F(DocumentsSoundTest, WithTheContextualCursorMarkersStayHiddenAndFollowTheirButtons)
{
    startGame();
    // Set before the image is shown, because the markers' first state is checked right after.
    context.gameOptions.contextualCursor = true;
    quietly([&] { viewer.showDocument("memo", 0); });
    KaLuaGUI& gui = viewer.documentGui;
    EXPECT_FALSE(gui.spriteLayout("marker0")->visible());
    EXPECT_FALSE(gui.spriteLayout("marker1")->visible());
    struct Row
    {
        const char* name;
        bool visible;
        bool marker0;
        bool button0;
        bool arrow;
    };
    const Row rows[] = {
        // A marker is never shown; hiding it puts the arrow back.
        {"marker0", true, false, true, false},
        {"marker0", false, false, true, true},
        // A button takes its marker along.
        {"button0", false, false, false, true},
        {"button0", true, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + (row.visible ? " shown" : " hidden"));
        // Sets the marker directly on its layout, past the viewer. The button rows start with it
        // visible, so that finding it hidden afterwards is the work of setLayoutVisible(); the
        // marker rows start with it hidden.
        gui.spriteLayout("marker0")->setVisible(row.name[0] == 'b');
        const katest::Calls calls = during([&] { quietly([&] { viewer.setLayoutVisible(row.name, row.visible); }); });
        EXPECT_EQ(gui.spriteLayout("marker0")->visible(), row.marker0);
        EXPECT_EQ(gui.buttonLayout("button0")->visible(), row.button0);
        // The arrow comes back on hiding, for a marker as for a button; showing leaves the pointer
        // alone.
        EXPECT_EQ(calls, row.arrow ? katest::Calls{"setCursor 2D/arrow6.png"} : katest::Calls{});
    }
    // "button" with no number after it, or more than a number, names no
    // marker: none is touched.
    for (const char* name : {"buttonless", "button1s"}) {
        SCOPED_TRACE(name);
        gui.spriteLayout("marker0")->setVisible(true);
        gui.spriteLayout("marker1")->setVisible(true);
        quietly([&] { viewer.setLayoutVisible(name, false); });
        EXPECT_FALSE(gui.layout(name)->visible());
        EXPECT_TRUE(gui.spriteLayout("marker0")->visible());
        EXPECT_TRUE(gui.spriteLayout("marker1")->visible());
    }

    // Without the option every layout simply shows or hides.
    context.gameOptions.contextualCursor = false;
    // The loop above left marker1 visible, so this hides it for real, and without a call for the
    // pointer.
    EXPECT_TRUE(during([&] { quietly([&] { viewer.setLayoutVisible("marker1", false); }); }).empty());
    EXPECT_FALSE(gui.spriteLayout("marker1")->visible());
}

TEST_F(DocumentsSoundTest, TheScriptsChangeTheImagesObjectsAndMissingOnesAreLeftAlone)
{
    startGame();
    quietly([&] {
        // The calls on "nothing" stand between real ones and the checks: they must return without
        // harm, and the fade must add no entry to the list of fades.
        viewer.showDocument("memo", 0);
        viewer.setLayoutEnable("button0", false);
        viewer.setLayoutPosition("seal", 12.5f, -4.0f);
        viewer.setLayoutEnable("nothing", false);
        viewer.setLayoutPosition("nothing", 1.0f, 1.0f);
        viewer.setSpritePlay("nothing", true);
        viewer.setSpriteImage("nothing", "x.png");
        viewer.fadeSprite("nothing", 0, 255, 100.0f);
    });
    KaLuaGUI& gui = viewer.documentGui;
    EXPECT_EQ(gui.buttonLayout("button0")->state(), KaButtonLayout::Disabled);
    const KaVector3f32 position = gui.layout("seal")->userPosition();
    EXPECT_FLOAT_EQ(position.x, 12.5f);
    EXPECT_FLOAT_EQ(position.y, -4.0f);
    EXPECT_TRUE(viewer.fades.isEmpty());
    quietly([&] { viewer.setLayoutEnable("button0", true); });
    EXPECT_EQ(gui.buttonLayout("button0")->state(), KaButtonLayout::Up);
}

TEST_F(DocumentsSoundTest, AFadeTakesItsAlphasModulo256AndEndsOnItsOwn)
{
    startGame();
    quietly([&] { viewer.showDocument("memo", 0); });
    KaSpriteLayout* seal = viewer.documentGui.spriteLayout("seal");
    // Hidden first, because starting a fade also has to show the sprite.
    seal->setVisible(false);
    quietly([&] { viewer.fadeSprite("seal", 300, -1, 100.0f); });
    ASSERT_EQ(viewer.fades.size(), 1u);
    const DocumentsViewer::FadeAnim& fade = *viewer.fades[0];
    // Alphas are held in one byte: 300 - 256 = 44, and -1 becomes 255. The call gives no other
    // channel, so red and blue are filled in by the viewer. The reference is read before the clock
    // runs, because the fade leaves the list when it ends.
    EXPECT_EQ(fade.startValue.a, 44);
    EXPECT_EQ(fade.endValue.a, 255);
    EXPECT_EQ(fade.startValue.r, 10);
    EXPECT_EQ(fade.endValue.b, 30);
    EXPECT_TRUE(seal->visible());
    // The fade lasts 100 ms. The first frame starts it and the second, 200 ms later, is past its
    // end: the sprite has the end alpha exactly and the fade has removed itself.
    clock.frame(1000000);
    clock.frame(1200000);
    EXPECT_EQ(seal->color().a, 255);
    EXPECT_TRUE(viewer.fades.isEmpty());
    KaObject::deletePendingObjects();
}

TEST_F(DocumentsSoundTest, AFadeStopsWhenItsImagesGuiGoes)
{
    startGame();
    struct Case
    {
        const char* what;
        void (*change)(DocumentsViewer&);
    };
    // Three ways for the image's GUI to go away while its sprite is still fading.
    const Case cases[] = {
        {"hidden", [](DocumentsViewer& v) { v.hideDocument(); }},
        {"next image", [](DocumentsViewer& v) { v.showDocument("memo", 1); }},
        {"unloaded", [](DocumentsViewer& v) { v.unload(); }},
    };
    // Runs on through all the cases, so that the clock does not go backwards between them.
    int64_t now = 1000000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quietly([&] {
            // A case that unloads the viewer would leave the following one without a GUI to show
            // the image in.
            if (!viewer.gui.loaded)
                viewer.Load();
            viewer.showDocument("memo", 0);
            viewer.fadeSprite("seal", 0, 255, 1000.0f);
        });
        ASSERT_EQ(viewer.fades.size(), 1u);
        // Counted while the fade runs. One fewer afterwards means that the animation itself was
        // stopped, not just dropped from the viewer's list.
        const unsigned int running = KaAnimation::runningAnimations().size();
        clock.frame(now += 100000);
        quietly([&] { c.change(viewer); });
        EXPECT_TRUE(viewer.fades.isEmpty());
        EXPECT_EQ(KaAnimation::runningAnimations().size(), running - 1);
        // The GUI's widgets go after the frame; no fade writes to them.
        KaObject::deletePendingObjects();
        clock.frame(now += 100000);
        // Goes past the full second the fade would have lasted, so that one still running would
        // write both during and at its end to widgets already deleted.
        clock.frame(now += 2000000);
    }
}

} // namespace
