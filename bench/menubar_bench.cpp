// The in-game menu bar on the demo data: the demo run to its main menu, a
// game's in-game screen built, then, round after round, the bar's Load with
// its eight pages (after its unload, untimed), its opening and closing, and
// a switch to each page while it is open. Each row prints the median in
// milliseconds and as a share of a 60 Hz frame; an opening stays within one
// frame in a release build. The pages add their rows to kPages as their
// content grows. The two books are also timed on their first display of a
// stored page of kBookLines recorded lines, which splits it; that display
// too stays within one frame. A turn of the diary's double page (both page
// GUIs loaded again) stays within one frame; opening the letter full screen
// costs at most 1.25 times the bare decode of its picture; where the rest
// goes: a sprite's load of the picture (decode and upload as the viewer's
// sprite does them), the upload of the decoded picture alone, and what the
// opening costs beyond such a load. The reference for the whole opening is
// one decode and one bare upload of the decoded picture through OpenGL alone
// (one texture of the picture's own size, no storage made first): the
// median of the rounds' ratios is printed. The trophies
// page is also timed on its enter with kTrophies trophies, a GUI per
// button; it too stays within one frame. The inventory is timed on a saved
// bag of kBagObjects objects: its loadState (within 100 ms) and the enter
// that shows it (within one frame), and the dosage page's entry with
// kDosageLines applied combinations listed stays within one frame. The
// first-aid kit is timed on its loadState of kKitMedicines saved medicines
// and the enter that shows them (within one frame).
//
//   menubar_bench [rounds]
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <tinyxml.h>

#include "KaBench.h"
#include "KaBenchGame.h"
#include "app/Application.h"
#include "app/GameMain.h"
#include "codec/KaImage.h"
#include "foundation/KaPath.h"
#include "ui/KaSpriteLayout.h"

namespace {

using kabench::kFrameMilliseconds;
using kabench::timed;

struct Row
{
    std::string name;
    std::vector<double> milliseconds;
};

struct PageRow
{
    const char* name;
    int32_t type;
};
const PageRow kPages[] = {
    {"showPage inventory", InventoryMenu::InventoryPage},
    {"showPage first-aid kit", InventoryMenu::FirstAidKitPage},
    {"showPage dosage", InventoryMenu::PosologyPage},
    {"showPage trophies", InventoryMenu::TrophiesPage},
    {"showPage diary", InventoryMenu::DiaryPage},
    {"showPage dialogs", InventoryMenu::DialogsPage},
    {"showPage documents", InventoryMenu::DocumentsPage},
    {"showPage objectives", InventoryMenu::ObjectivesPage},
};

// The letter's first image, which opening it shows.
const char* const kLetterPicture = "DocumentsBrowser/Documents/letter_zoomed_0.png";
// The most opening the letter may cost, in decodes of its picture.
const double kLetterRatio = 1.25;

// Recorded lines on the books' one stored page.
const int kBookLines = 2000;

// The dialogs book with one stored page of heard lines, a dialog every five.
void fillDialogs(DialogsBrowser& book)
{
    BrowserPage* page = new BrowserPage();
    for (int i = 0; i < kBookLines; ++i)
        page->addLine("speaker.nora", i % 5 == 0, true);
    book.pages.pushBack(page);
}

// The objectives book's tree: objectives at the top, each with one below.
void fillObjectives(ObjectivesBrowser& book)
{
    for (int i = 0; i < kBookLines / 2; ++i) {
        const std::string id = "objective." + std::to_string(i);
        book.addObjective(id.c_str(), "");
        book.addObjective((id + ".sub").c_str(), id.c_str());
    }
}

// Trophies in the catalogue for the trophies page's row.
const unsigned kTrophies = 40;

// The catalogue grown to kTrophies entries from the demo's own.
void fillTrophies(TrophiesBrowser& page)
{
    const KaArray<TrophyData> demo = page.mTrophies;
    for (unsigned i = page.mTrophies.size(); i < kTrophies && demo.size() > 0; ++i) {
        TrophyData trophy = demo[i % demo.size()];
        trophy.id = KaString().format("bench_trophy_%u", i);
        page.mTrophies.pushBack(trophy);
    }
}

// Objects of the saved bag.
const int kBagObjects = 200;

// A saved bag page (the root element's name): that many objects of the
// five ids in turn, in its stack slot.
void fillStack(TiXmlDocument& document, const char* root, const char* const (&ids)[5], int count)
{
    TiXmlElement* page = new TiXmlElement(root);
    TiXmlElement* stack = new TiXmlElement("Stack");
    for (int i = 0; i < count; ++i) {
        TiXmlElement* object = new TiXmlElement("Object");
        object->SetAttribute("id", ids[i % 5]);
        stack->LinkEndChild(object);
    }
    page->LinkEndChild(stack);
    document.LinkEndChild(page);
}

// A saved bag of the demo's objects.
void fillBag(TiXmlDocument& document)
{
    const char* const ids[] = {"lamp", "battery", "litLamp", "box", "key"};
    fillStack(document, "Inventory", ids, kBagObjects);
}

// Medicines of the saved first-aid kit.
const int kKitMedicines = 100;

// A saved kit of the demo's medicines.
void fillKit(TiXmlDocument& document)
{
    const char* const ids[] = {"aspirin", "water", "syrup", "bandage", "vitamin"};
    fillStack(document, "FirstAidKit", ids, kKitMedicines);
}

// Applied combinations on the dosage page for its timed entry.
const int kDosageLines = 30;

// Distinct combinations of the demo's medicines, one to three each.
void fillDosage(Posology& page)
{
    const char* const medicines[] = {"aspirin", "water", "syrup", "bandage"};
    for (int i = 0; i < kDosageLines; ++i) {
        Combination applied;
        for (int k = 0; k <= i % 3; ++k)
            applied.names.pushBack(medicines[(i + k) % 4]);
        applied.value = i - kDosageLines / 2;
        page.addCombination(applied, false);
    }
}

// The decoded picture handed to OpenGL and nothing else: a texture of its
// own size, filled by the one call. Milliseconds, or a negative number for
// a format OpenGL takes no such way.
double bareUpload(const KaImage& image)
{
    const GLenum layout = image.format() == KaImage::RGB ? GL_RGB : image.format() == KaImage::RGBA ? GL_RGBA : 0;
    if (layout == 0)
        return -1.0;
    GLuint name = 0;
    glGenTextures(1, &name);
    const double ms = timed([&] {
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(layout), GLsizei(image.bufferWidth()), GLsizei(image.bufferHeight()), 0,
                     layout, GL_UNSIGNED_BYTE, image.pixels());
    });
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &name);
    return ms;
}

} // namespace

int main(int argc, char* argv[])
{
    const unsigned rounds = argc > 1 && std::atoi(argv[1]) > 0 ? unsigned(std::atoi(argv[1])) : 15;
    Row load{"Load with its pages", {}};
    Row open{"open", {}};
    Row close{"close", {}};
    std::vector<Row> pages;
    Row dialogsBook{"dialogs, 2000 lines", {}};
    Row objectivesBook{"objectives, 2000 lines", {}};
    Row diaryTurn{"diary page turn", {}};
    Row letter{"open the letter", {}};
    Row letterDecode{"decode its picture", {}};
    Row letterSprite{"  a sprite's load of it", {}};
    Row letterUpload{"  its upload alone", {}};
    Row letterBare{"bare GL upload of it", {}};
    // Each round's opening over its decode plus its bare upload.
    std::vector<double> letterOverBare;
    Row trophies{"trophies enter, 40", {}};
    Row bagLoad{"inventory loadState, 200", {}};
    Row bagEnter{"inventory enter, 200", {}};
    TiXmlDocument savedBag;
    fillBag(savedBag);
    Row dosage{"dosage, 30 combinations", {}};
    Row kitLoad{"kit loadState, 100", {}};
    Row kitEnter{"kit enter, 100", {}};
    TiXmlDocument savedKit;
    fillKit(savedKit);
    for (const PageRow& page : kPages)
        pages.push_back(Row{page.name, {}});
    const bool ok = kabench::runInGame("menubar_bench", [&](Application&, GameWarp& warp) {
        InventoryMenu& bar = warp.inventoryMenu;
        for (unsigned r = 0; r < rounds; ++r) {
            bar.unload();
            load.milliseconds.push_back(timed([&] { bar.Load(); }));
            open.milliseconds.push_back(timed([&] { bar.open(); }));
            gameLoopTurn();
            for (size_t i = 0; i < pages.size(); ++i)
                pages[i].milliseconds.push_back(timed([&] { bar.showPage(kPages[i].type); }));
            close.milliseconds.push_back(timed([&] { bar.close(); }));
            gameLoopTurn();
            // The books' first display of a long stored page.
            bar.dialogsBrowser.leave();
            bar.objectivesBrowser.leave();
            fillDialogs(bar.dialogsBrowser);
            fillObjectives(bar.objectivesBrowser);
            bar.open();
            gameLoopTurn();
            dialogsBook.milliseconds.push_back(
                timed([&] { bar.showPage(InventoryMenu::DialogsPage); }));
            objectivesBook.milliseconds.push_back(
                timed([&] { bar.showPage(InventoryMenu::ObjectivesPage); }));
            bar.close();
            gameLoopTurn();

            // The diary's three pages, turned forth and back.
            if (bar.diary.pages.isEmpty())
                bar.diary.addPage("notes");
            bar.open();
            bar.showPage(InventoryMenu::DiaryPage);
            gameLoopTurn();
            diaryTurn.milliseconds.push_back(timed([&] { bar.diary.onNextPage(); }));
            gameLoopTurn();
            diaryTurn.milliseconds.push_back(timed([&] { bar.diary.onPreviousPage(); }));
            bar.close();
            gameLoopTurn();

            // The letter opened, next to its picture decoded alone.
            letter.milliseconds.push_back(timed([&] { warp.showDocument(false, "letter"); }));
            gameLoopTurn();
            warp.documentsViewer.hideDocument();
            gameLoopTurn();
            letterDecode.milliseconds.push_back(timed([&] {
                KaImage image;
                image.load(KaPath(kLetterPicture));
            }));
            // The same picture loaded by a sprite of its own, then, decoded
            // beforehand, taken by one: its upload.
            {
                KaSpriteLayout sprite;
                letterSprite.milliseconds.push_back(timed([&] { sprite.load(KaPath(kLetterPicture)); }));
                sprite.unload();
                KaImage image;
                image.load(KaPath(kLetterPicture));
                letterUpload.milliseconds.push_back(timed([&] { sprite.loadImage(image); }));
                sprite.unload();
                const double bare = bareUpload(image);
                if (bare >= 0.0) {
                    letterBare.milliseconds.push_back(bare);
                    letterOverBare.push_back(letter.milliseconds.back() / (letterDecode.milliseconds.back() + bare));
                }
            }

            // The trophies page's enter with a long catalogue.
            fillTrophies(bar.trophiesBrowser);
            trophies.milliseconds.push_back(timed([&] { bar.trophiesBrowser.enter(); }));
            bar.trophiesBrowser.leave();

            // A big saved bag, then the page that shows it.
            bagLoad.milliseconds.push_back(
                timed([&] { bar.inventory.loadState(savedBag.FirstChildElement("Inventory")); }));
            bar.open();
            bar.inventory.leave();
            gameLoopTurn();
            bagEnter.milliseconds.push_back(timed([&] { bar.inventory.enter(); }));
            bar.close();
            gameLoopTurn();

            // A big saved kit, then the page that shows it.
            kitLoad.milliseconds.push_back(
                timed([&] { bar.firstAidKit.loadState(savedKit.FirstChildElement("FirstAidKit")); }));
            bar.open();
            bar.firstAidKit.leave();
            gameLoopTurn();
            kitEnter.milliseconds.push_back(timed([&] { bar.firstAidKit.enter(); }));
            bar.close();
            gameLoopTurn();

            // The dosage page's lines, built at each entry.
            fillDosage(bar.posology);
            bar.open();
            gameLoopTurn();
            dosage.milliseconds.push_back(timed([&] { bar.showPage(InventoryMenu::PosologyPage); }));
            bar.close();
            gameLoopTurn();
        }
        return !bar.isOpened() && warp.inGame && bar.diary.pages.size() == 3;
    });
    if (!ok) {
        std::fprintf(stderr, "menubar_bench: the menu bar did not run on the in-game screen of %s\n", KA_DEMO_DIR);
        return 1;
    }
    std::printf("menubar_bench: the in-game menu bar on the demo data, %u rounds\n", rounds);
    kabench::printLoad();
    std::printf("%-26s %10s %10s %s\n", "row", "ms", "% frame", "goal");
    const double opening = kabench::median(open.milliseconds);
    auto print = [](const Row& row, const char* goal) {
        const double ms = kabench::median(row.milliseconds);
        std::printf("%-26s %10.3f %10.2f %s\n", row.name.c_str(), ms, ms / kFrameMilliseconds * 100.0, goal);
    };
    print(load, "");
    print(open, opening < kFrameMilliseconds ? "within a frame" : "OVER a frame");
    print(close, "");
    for (const Row& row : pages)
        print(row, "");
    bool books = true;
    for (const Row* row : {&dialogsBook, &objectivesBook, &trophies, &dosage}) {
        const bool within = kabench::median(row->milliseconds) < kFrameMilliseconds;
        print(*row, within ? "within a frame" : "OVER a frame");
        books = books && within;
    }
    const bool turn = kabench::median(diaryTurn.milliseconds) < kFrameMilliseconds;
    print(diaryTurn, turn ? "within a frame" : "OVER a frame");
    const double ratio = kabench::median(letter.milliseconds) / kabench::median(letterDecode.milliseconds);
    char goal[64];
    std::snprintf(goal, sizeof goal, "%.2f decodes%s", ratio, ratio <= kLetterRatio ? "" : ", OVER 1.25");
    print(letter, goal);
    print(letterDecode, "");
    const double decode = kabench::median(letterDecode.milliseconds);
    for (const Row* row : {&letterSprite, &letterUpload}) {
        std::snprintf(goal, sizeof goal, "%.2f decodes", kabench::median(row->milliseconds) / decode);
        print(*row, goal);
    }
    if (!letterBare.milliseconds.empty()) {
        std::snprintf(goal, sizeof goal, "%.2f decodes; opening / (decode + bare upload): %.2f",
                      kabench::median(letterBare.milliseconds) / decode, kabench::median(letterOverBare));
        print(letterBare, goal);
    } else {
        std::printf("%-26s the picture's format has no bare upload\n", letterBare.name.c_str());
    }
    const double own = kabench::median(letter.milliseconds) - kabench::median(letterSprite.milliseconds);
    // Profiled, the opening is its sprite's load all but 2 %: what it costs
    // beyond the load above is mostly that load again, in the viewer.
    std::printf("%-26s %10.3f %10.2f %.2f decodes\n", "  the opening beyond that", own, own / kFrameMilliseconds * 100.0,
                own / decode);
    const bool bagLoaded = kabench::median(bagLoad.milliseconds) < 100.0;
    print(bagLoad, bagLoaded ? "within 100 ms" : "OVER 100 ms");
    const bool bagShown = kabench::median(bagEnter.milliseconds) < kFrameMilliseconds;
    print(bagEnter, bagShown ? "within a frame" : "OVER a frame");
    print(kitLoad, "");
    const bool kitShown = kabench::median(kitEnter.milliseconds) < kFrameMilliseconds;
    print(kitEnter, kitShown ? "within a frame" : "OVER a frame");
    std::fflush(stdout);
    return opening < kFrameMilliseconds && books && turn && ratio <= kLetterRatio && bagLoaded && bagShown &&
                   kitShown
               ? 0
               : 2;
}
