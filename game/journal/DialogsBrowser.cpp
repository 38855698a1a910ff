/*
 * Keeps the record of dialog lines heard and answers chosen as a list of stored pages, and turns
 * its entries into text for the book. New entries go onto the last page, which is made on demand,
 * while loading a save empties the record and rebuilds it page by page. Heard and chosen entries
 * share one list and differ only in their show flag, so a search by id finds both but printing
 * passes over the answers. The XML form mirrors this structure: a page element for each stored
 * page, with a child for each entry.
 */
#include "DialogsBrowser.h"

#include <tinyxml.h>

#include "base/WholeNumber.h"
#include "core/LocFile.h"
#include "foundation/KaLog.h"

namespace {

const LockedButton kLocks[] = {{"quitButton", false}, {"previousPage", false}, {"nextPage", false}};

const MenuPageTraits kTraits = {"dialogsBrowser",
                                "DialogsBrowser/DialogsBrowser.lua",
                                "DialogsBrowser",
                                "inventoryTextFormat",
                                kLocks,
                                sizeof(kLocks) / sizeof(kLocks[0]),
                                "Dialogs",
                                MenuPageTraits::Clear,
                                MenuPageTraits::ReopenBar,
                                MenuPageTraits::Set,
                                nullptr,
                                true,
                                true};

// "1" reads as true; any other value, or none, as false.
bool flag(const TiXmlElement* element, const char* name)
{
    // A missing attribute gives false silently; only a value that fails to parse as a whole number
    // is logged. A stored 2 parses but still reads as false.
    int value = 0;
    const KaAttributeRead read = readWholeAttribute(*element, name, value);
    if (read == KaAttributeRead::Bad)
        KaLog("[DialogsBrowser] loadState - %s \"%s\" is no number: false\n", name, element->Attribute(name));
    return read == KaAttributeRead::Read && value == 1;
}

} // namespace

BrowserPage::BrowserPage()
{
}

BrowserPage::~BrowserPage()
{
}

void BrowserPage::addLine(const KaString& id, bool first, bool show)
{
    DialogData line;
    line.id = id;
    line.first = first;
    line.show = show;
    lines.pushBack(line);
}

bool BrowserPage::contains(const KaString& id) const
{
    for (unsigned int i = 0; i < lines.size(); ++i)
        if (lines[i].id == id)
            return true;
    return false;
}

void BrowserPage::saveState(TiXmlNode* parent) const
{
    TiXmlElement* page = new TiXmlElement("Page");
    for (unsigned int i = 0; i < lines.size(); ++i) {
        // TinyXML's LinkEndChild hands the new node to its parent, which deletes it with the
        // document, so nothing is freed here.
        TiXmlElement* played = new TiXmlElement("Played");
        played->SetAttribute("id", lines[i].id.c_str());
        played->SetAttribute("first", lines[i].first ? "1" : "0");
        played->SetAttribute("show", lines[i].show ? "1" : "0");
        page->LinkEndChild(played);
    }
    parent->LinkEndChild(page);
}

void BrowserPage::loadState(const TiXmlElement* element)
{
    for (const TiXmlElement* played = element->FirstChildElement("Played"); played;
         played = played->NextSiblingElement("Played")) {
        // Attribute returns null when the id is missing; the entry is then kept with an empty id.
        const char* id = played->Attribute("id");
        addLine(id ? id : "", flag(played, "first"), flag(played, "show"));
    }
}

DialogsBrowser::DialogsBrowser(GameContext& context) : Book(context, kTraits)
{
}

DialogsBrowser::~DialogsBrowser()
{
}

void DialogsBrowser::Load()
{
    loadPages(this);
}

void DialogsBrowser::enter()
{
    KaLog("[DialogsBrowser] enter\n");
    beginEnter();
    // The pages are filled before the book becomes visible.
    showCurrentPages(currentPage);
    setVisible(true);
    showRestingText();
}

void DialogsBrowser::unload()
{
    unloadPages();
}

void DialogsBrowser::saveState(TiXmlNode* parent) const
{
    TiXmlElement* element = new TiXmlElement("DialogsBrowser");
    KaString page;
    page.format("%d", int(currentPage));
    element->SetAttribute("currentPage", page.c_str());
    for (unsigned int i = 0; i < pages.size(); ++i)
        pages[i]->saveState(element);
    parent->LinkEndChild(element);
}

void DialogsBrowser::loadState(const TiXmlElement* element)
{
    // Emptying the record first makes a load replace it; otherwise the saved pages would be added
    // behind those of the running game.
    clearPages();
    currentPage = 0;
    int page = 0;
    const KaAttributeRead read = readWholeAttribute(*element, "currentPage", page);
    if (read == KaAttributeRead::Read)
        currentPage = unsigned(page);
    else if (read == KaAttributeRead::Bad)
        KaLog("[DialogsBrowser] loadState - currentPage \"%s\" is no number: 0\n", element->Attribute("currentPage"));
    for (const TiXmlElement* child = element->FirstChildElement("Page"); child;
         child = child->NextSiblingElement("Page")) {
        // Stored pages come back one for one, even a page without entries, so the division into
        // pages survives saving and loading.
        BrowserPage* stored = new BrowserPage();
        stored->loadState(child);
        pages.pushBack(stored);
    }
}

void DialogsBrowser::addDialog(bool first, const KaString& id)
{
    // A line without a speaker leaves no trace in the record, so hasDialog goes on answering false
    // for its id.
    const KaString* speaker = m_context.locFile().avatar(id);
    if (!speaker || speaker->isEmpty())
        return;
    lastPage()->addLine(id, first, true);
}

void DialogsBrowser::addAnswer(const KaString& id)
{
    // Both flags are false: an answer opens no conversation and is not printed. There is no check
    // for duplicates, so choosing the same answer twice stores two entries.
    lastPage()->addLine(id, false, false);
}

bool DialogsBrowser::hasDialog(const KaString& id) const
{
    for (unsigned int i = 0; i < pages.size(); ++i)
        if (pages[i]->contains(id))
            return true;
    return false;
}

BrowserPage* DialogsBrowser::lastPage()
{
    // An empty record gets its first page here, which keeps the index below from wrapping: size 0
    // minus 1 would be a huge unsigned number.
    if (pages.isEmpty())
        pages.pushBack(new BrowserPage());
    return pages[pages.size() - 1];
}

bool DialogsBrowser::printLine(const DialogData& line, book::PrintLine& printed)
{
    if (!line.show)
        return false;
    const LocFile& texts = m_context.locFile();
    const KaString* speaker = texts.avatar(line.id);
    // The speaker is itself a key into the localisation table, so its displayed name takes a
    // second lookup. That lookup is skipped when the speaker is null, and dialogLine then receives
    // null for both.
    printed.text = book::dialogLine(line.first, texts.text(line.id), speaker, speaker ? texts.text(*speaker) : nullptr);
    // A dialog's first line sits half a line lower.
    printed.offset = line.first ? 1.5f : 1.0f;
    // A first line therefore gets offset 1.5 with the extra half set, any other printed line
    // offset 1.0 without it.
    printed.extraHalf = line.first;
    return true;
}
