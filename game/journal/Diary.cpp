/*
 * Keeps an ordered list of page names and shows two neighbouring pages at a time, each from its
 * own Lua GUI hung under a holder sprite of the book's GUI. Scripts and saves name a group of
 * pages, which is expanded into numbered pages by probing for their files. Opening, turning and
 * adding pages all meet in showPages, which loads both halves only while the diary is shown and
 * otherwise just remembers the index. Page openings and page button clicks are passed on to
 * callbacks in the game's Lua state.
 */
#include "Diary.h"

#include <tinyxml.h>

#include "base/DataNames.h"
#include "base/GuiLookup.h"
#include "base/ScriptCalls.h"
#include "base/WholeNumber.h"
#include "core/KaFile.h"
#include "foundation/KaLog.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"
#include "warp/KaWarpAttributes.h"

namespace {

const LockedButton kLocks[] = {{"quit", false}, {"previousPage", false}, {"nextPage", false}};

const MenuPageTraits kTraits = {"diary",
                                "Diary/DiaryGUI.lua",
                                "diary",
                                "inventoryTextFormat",
                                kLocks,
                                sizeof(kLocks) / sizeof(kLocks[0]),
                                "Diary",
                                MenuPageTraits::StoreThenClear,
                                MenuPageTraits::ReopenBar,
                                MenuPageTraits::RestoreStored,
                                nullptr,
                                true,
                                true};

// One pointer type for both button handlers lets the two halves share the code that connects and
// disconnects their buttons.
typedef bool (Diary::*ButtonHandler)(int);
const int kPageButtons = 4;

} // namespace

Diary::Diary(GameContext& context) : MenuPage(context, kTraits), currentPage(0), shown(false), m_leftRoot(nullptr), m_rightRoot(nullptr)
{
}

Diary::~Diary()
{
}

void Diary::Load()
{
    loadBook(this, "quit");
    currentPage = 0;
    script.attachToContext(m_context.warpScript().context());
    shown = false;
}

void Diary::unload()
{
    // The halves go before the book's GUI because their roots hang under its sprites.
    unloadHalf(leftPageGui);
    unloadHalf(rightPageGui);
    unloadGui();
    shown = false;
    pages.clear();
}

void Diary::loadScripts()
{
    script.attachToContext(m_context.warpScript().context());
    script.load("Diary/Diary.lua");
    script.execute();
}

KaPath Diary::pageFile(const KaString& pageName)
{
    // Folder and file both carry the page's name: "intro_0" gives
    // "Diary/Pages/intro_0/intro_0.lua".
    KaString path("Diary/Pages/");
    path.append(pageName);
    path.append("/");
    path.append(pageName);
    path.append(".lua");
    return KaPath(path);
}

KaString Diary::baseName(const KaString& pageName)
{
    // The number after the last "_" may have any number of digits.
    for (unsigned int i = pageName.length(); i > 0; --i)
        if (pageName[i - 1] == '_')
            return pageName.substr(0, i - 1);
    // Without an underscore only the last character is dropped, so "intro3" gives "intro"; with
    // one, "old_map_12" gives "old_map".
    return pageName.isEmpty() ? KaString() : pageName.substr(0, pageName.length() - 1);
}

void Diary::addPage(const KaString& name)
{
    // Numbers are tried from 0 until a file is missing, so they must have no gap: with files 0, 1
    // and 3 only 0 and 1 are added.
    for (int n = 0;; ++n) {
        KaString pageName;
        pageName.format("%s_%d", name.c_str(), n);
        if (!KaBaseFile::fileExists(pageFile(pageName)))
            break;
        // Adding a group again appends only the pages not yet listed, so existing indexes stay as
        // they are.
        if (!pages.find(pageName)) {
            pages.pushBack(pageName);
            KaLog("[Diary] addPage - adding %s_%d\n", name.c_str(), n);
        }
    }
    // Reloads the visible halves, since a new page may fill an empty right half or call for the
    // next button. With the diary closed it loads nothing.
    showPages(currentPage);
}

bool Diary::findPage(const KaString& text, uint32_t& index) const
{
    // The first match in list order wins, and index is left untouched when nothing matches.
    for (unsigned int i = 0; i < pages.size(); ++i)
        if (!pages[i].isEmpty() && pages[i].find(text)) {
            index = i;
            return true;
        }
    return false;
}

bool Diary::hasPage(const KaString& text) const
{
    uint32_t index = 0;
    return findPage(text, index);
}

void Diary::setCurrentPage(const KaString& text)
{
    uint32_t index = 0;
    // Only the index moves here; the halves on screen stay until showPages runs. A text that
    // matches no page changes nothing.
    if (findPage(text, index))
        currentPage = index;
}

void Diary::unloadHalf(KaLuaGUI& half)
{
    // The half is told apart by its address, so callers must pass one of the two member GUIs, not
    // a copy.
    const bool left = &half == &leftPageGui;
    KaLayout*& root = left ? m_leftRoot : m_rightRoot;
    if (half.loaded) {
        const ButtonHandler handler = left ? &Diary::onLeftButton : &Diary::onRightButton;
        for (int b = 0; b < kPageButtons; ++b)
            if (KaButtonLayout* button = half.buttonLayout(numberedName("button", b)))
                button->onValidatedSignal.remove(this, handler, b);
        // The root is detached from the holder sprite before its own GUI unloads, or the sprite
        // would keep a child whose GUI is gone.
        if (root && root->parent())
            root->parent()->removeChild(root);
    }
    root = nullptr;
    half.unload();
}

void Diary::loadHalf(KaLuaGUI& half, uint32_t index, const char* holder, bool left)
{
    // Unloading comes ahead of the checks, so an index past the end leaves the half blank. With
    // three pages and the last one current, the right half asks for index 3 and stays empty.
    unloadHalf(half);
    if (index >= pages.size())
        return;
    const KaString& pageName = pages[index];
    const KaPath file = pageFile(pageName);
    if (!KaBaseFile::fileExists(file))
        return;
    half.load(file);
    // The page's GUI must hold a layout named after the page itself; without it nothing is
    // attached, though the buttons are still connected and the script still called.
    if (KaLayout* root = dynamic_cast<KaLayout*>(half.layout(pageName)))
        if (KaSpriteLayout* sprite = gui.spriteLayout(holder)) {
            sprite->addChild(root);
            (left ? m_leftRoot : m_rightRoot) = root;
        }
    const ButtonHandler handler = left ? &Diary::onLeftButton : &Diary::onRightButton;
    // The arguments must match those removed in unloadHalf. The number b travels with the
    // connection and tells the handler which button was clicked.
    for (int b = 0; b < kPageButtons; ++b)
        if (KaButtonLayout* button = half.buttonLayout(numberedName("button", b)))
            button->onValidatedSignal.add(this, handler, b, 0.0f);
    // The diary's script shares the game's script state: its callbacks are
    // that state's globals.
    callGameScript(m_context, "OnDiaryPageOpened", baseName(pageName));
}

void Diary::showPages(uint32_t index)
{
    if (index >= pages.size())
        return;
    // Stored before the shown test, so a closed diary opens at this page later.
    currentPage = index;
    if (!shown)
        return;
    // Rounding down to an even index finds the double page: index 5 gives left 4 and right 5. The
    // next button then needs a seventh page, as 5 + 1 must be below the count.
    const uint32_t left = index - (index % 2);
    const uint32_t right = left + 1;
    loadHalf(leftPageGui, left, "leftPage", true);
    loadHalf(rightPageGui, right, "rightPage", false);
    guiSetVisible(gui, "previousPage", left > 0);
    guiSetVisible(gui, "nextPage", right + 1 < pages.size());
}

void Diary::enter()
{
    beginEnter();
    setVisible(true);
    // Must be set before showPages, which would otherwise return without loading the halves.
    shown = true;
    showPages(currentPage);
    showRestingText();
}

void Diary::showPage(const KaString& text)
{
    // Opened again while shown, the flag found now is the diary's own
    // cleared one.
    if (!shown || !visible())
        savedWarpInteraction = m_context.inGame();
    m_context.setInGame(false);
    enteredFromMenu = false;
    setVisible(true);
    shown = true;
    uint32_t index = 0;
    // When no page matches, the diary is still up, with its halves as they were.
    if (findPage(text, index))
        showPages(index);
}

void Diary::leave()
{
    // A diary that is already closed is left alone, so a repeated call does not run endLeave
    // again.
    if (!gui.loaded || !gui.layout("diary") || !visible())
        return;
    if (KaSpriteLayout* left = gui.spriteLayout("leftPage"))
        left->unload();
    if (KaSpriteLayout* right = gui.spriteLayout("rightPage"))
        right->unload();
    unloadHalf(leftPageGui);
    unloadHalf(rightPageGui);
    shown = false;
    setVisible(false);
    endLeave();
}

void Diary::setPageLayoutVisible(const KaString& pageText, const KaString& layoutName, bool visible)
{
    // The halves are tested separately, so a text that matches both page names changes the layout
    // in each.
    const uint32_t left = leftIndex();
    if (left < pages.size() && pages[left].find(pageText))
        if (KaILayout* layout = leftPageGui.layout(layoutName))
            layout->setVisible(visible);
    const uint32_t right = left + 1;
    if (right < pages.size() && pages[right].find(pageText))
        if (KaILayout* layout = rightPageGui.layout(layoutName))
            layout->setVisible(visible);
}

bool Diary::onQuit()
{
    tutorialEvent("Quit");
    leave();
    return false;
}

bool Diary::onNextPage()
{
    tutorialEvent("NextPage");
    showPages(currentPage + 2);
    return false;
}

bool Diary::onPreviousPage()
{
    tutorialEvent("PreviousPage");
    // Below the first double page the index wraps past the pages: nothing.
    showPages(currentPage - 2);
    return false;
}

void Diary::pageButton(uint32_t index, int button)
{
    // The current page may have moved off the pages shown.
    if (index >= pages.size())
        return;
    // The script gets the full page name here, number included, whereas OnDiaryPageOpened gets the
    // name without it.
    callGameScript(m_context, "OnDiaryPageButtonValidated", pages[index], numberedName("button", button));
}

bool Diary::onLeftButton(int button)
{
    pageButton(leftIndex(), button);
    return false;
}

bool Diary::onRightButton(int button)
{
    pageButton(rightIndex(), button);
    return false;
}

void Diary::saveState(TiXmlNode* parent) const
{
    TiXmlElement* element = new TiXmlElement("Diary");
    element->SetAttribute("currentPage", KaString().format("%u", currentPage).c_str());
    // Only group names are saved, each once: "intro_0", "intro_1" and "map_0" write "intro" and
    // "map". Loading expands them again through addPage, in the order of first appearance.
    KaArray<KaString> written;
    for (unsigned int i = 0; i < pages.size(); ++i) {
        const KaString base = baseName(pages[i]);
        if (written.find(base))
            continue;
        written.pushBack(base);
        TiXmlElement* page = new TiXmlElement("Page");
        page->SetAttribute("id", base.c_str());
        element->LinkEndChild(page);
    }
    parent->LinkEndChild(element);
}

void Diary::loadState(const TiXmlElement* element)
{
    pages.clear();
    // An index past the pages shows nothing until a page turn or a named
    // page; a negative one or what is not a number reads as the first page.
    currentPage = 0;
    // The index is restored before any page exists. The showPages call inside addPage ignores it
    // while it lies past the list, so it survives until enough pages are added.
    int saved = 0;
    const KaAttributeRead read = readWholeAttribute(*element, "currentPage", saved);
    if (read == KaAttributeRead::Read && saved >= 0)
        currentPage = uint32_t(saved);
    else if (read != KaAttributeRead::Absent)
        KaLog("[Diary] loadState - currentPage \"%s\" is not a page index, 0 is used\n", element->Attribute("currentPage"));
    for (const TiXmlElement* page = element->FirstChildElement("Page"); page;
         page = page->NextSiblingElement("Page")) {
        // A missing id becomes an empty name and goes through the same check as the others; a
        // refused name skips that entry, and the rest still load.
        const char* id = page->Attribute("id");
        const KaString name = id ? KaString(id) : KaString();
        // The id leads to the pages' scripts.
        if (!acceptDataName(name, "[Diary] loadState", "page"))
            continue;
        addPage(name);
    }
}
