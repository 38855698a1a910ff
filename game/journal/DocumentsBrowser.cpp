/*
 * Fills the numbered slots of a menu page with document icons, turns the pages, reports clicks and
 * writes the placed documents to the saved game. The GUI itself is the only record of what sits
 * where: pages and slots are looked up by number from 0 until one is missing, and a slot's
 * Document child is its content. A click goes from the icon's button through Document::onClicked
 * to the browser, which passes the name on by showDocumentSignal. Load has to run before documents
 * are added, since it brings both the slots and the titles.
 */
#include "DocumentsBrowser.h"

#include "base/DataNames.h"
#include "base/GameFonts.h"
#include "base/GuiLookup.h"
#include "core/KaFile.h"
#include "core/KaXml.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaSpriteLayout.h"

namespace {

// The page shows no text, sends no events and highlights nothing.
const MenuPageTraits kTraits = {"documentsBrowser",
                                "DocumentsBrowser/DocumentsBrowser.lua",
                                "documentBrowser",
                                nullptr,
                                nullptr,
                                0,
                                nullptr,
                                MenuPageTraits::LeaveAlone,
                                MenuPageTraits::ReopenBar,
                                MenuPageTraits::Unchanged,
                                nullptr,
                                false,
                                false};

const char* const kDocumentList = "DocumentsBrowser/Documents/Documents.xml";

// The title's look, before the title itself.
const char* const kTitleHeader =
    "<section style=\"center\" /><color r=\"255\" g=\"255\" b=\"255\"/><font file=\"" GAME_FONT_FILE
    "\" size=\"16\"/>";

// The slot's document; a slot may have children of its own, which are not
// documents.
Document* documentIn(KaLayout* slot)
{
    for (int i = 0; i < slot->childCount(); ++i)
        if (Document* document = dynamic_cast<Document*>(slot->child(i)))
            return document;
    return nullptr;
}

} // namespace

// The owner may be null; load then leaves the title without words.
Document::Document(DocumentsBrowser* owner) : browser(owner)
{
}

Document::~Document()
{
    // The button and its click handler go first, then the icon leaves its slot, so that the slot
    // does not keep a deleted child. A document that was refused a slot has no parent to leave.
    unload();
    if (KaI3DObject2* slot = parent())
        slot->removeChild(this);
}

void Document::load(const KaString& documentName)
{
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, 1.0f));
    gui.load("DocumentsBrowser/Document.lua");
    // Without "object" the picture and the title are still filled in, but nothing is attached or
    // clickable.
    KaButtonLayout* button = guiButton(gui, "object");
    if (button)
        addChild(button);
    // Set before the picture and the title, because both lookups read it: for "map" the picture is
    // "DocumentsBrowser/Documents/map.png".
    name = documentName;
    if (KaSpriteLayout* icon = guiSprite(gui, "upLayout"))
        icon->load(KaPath(imagePath()));
    if (button)
        m_click.add(button->onValidatedSignal, this, &Document::onButtonClicked, 0.0f);
    if (KaITextLayout* title = guiText(gui, "text")) {
        KaString text(kTitleHeader);
        if (browser)
            text.append(browser->documentName(name));
        title->setText(text);
    }
}

void Document::loadState(const TiXmlElement* element)
{
    // Attribute returns null when the entry has no "id"; the document then gets an empty name.
    const char* id = element->Attribute("id");
    load(id ? KaString(id) : KaString());
}

KaString Document::imagePath() const
{
    KaString path("DocumentsBrowser/Documents/");
    path.append(name);
    path.append(".png");
    return path;
}

bool Document::onButtonClicked()
{
    onClicked.call(*this);
    return false;
}

void Document::unload()
{
    // The destructor comes through here too, also for a document whose GUI is not loaded.
    if (!gui.loaded)
        return;
    // The click connection and the child link both refer to a button of this GUI, so they are
    // undone before the GUI goes.
    if (KaButtonLayout* button = gui.buttonLayout("object")) {
        m_click.clear();
        removeChild(button);
    }
    gui.unload();
}

DocumentsBrowser::DocumentsBrowser(GameContext& context) : MenuPage(context, kTraits), currentPage(0)
{
}

DocumentsBrowser::~DocumentsBrowser()
{
}

void DocumentsBrowser::Load()
{
    setVisible(false);
    loadGui();
    // Like the other books, the page may have a way out of its own.
    const Binding<DocumentsBrowser> bindings[] = {
        {"previousPage", &DocumentsBrowser::onPreviousPage, false},
        {"nextPage", &DocumentsBrowser::onNextPage, false},
        {"quitButton", &DocumentsBrowser::onQuit, true},
    };
    bindButtons(this, bindings);
    currentPage = 0;

    // The titles; a missing or broken list leaves every title empty.
    documentList.Clear();
    // Looked for first, so that a missing list is not handed to the XML loader. After a failed
    // load, Clear drops whatever part of the tree had been read.
    const KaPath list(kDocumentList);
    if (KaBaseFile::fileExists(list) &&
        !KaXmlLoadFile(documentList, KaBaseFile::resolvePath(list), "[DocumentsBrowser] Load"))
        documentList.Clear();
}

void DocumentsBrowser::unload()
{
    leave();
    // Gathered before the first delete, because each destructor takes its icon out of the slot's
    // children and would disturb a scan still running over them. This also has to come before
    // unloadGui: documents() reaches the slots through the GUI and finds none once it is gone.
    KaArray<Document*> placed = documents();
    for (unsigned int i = 0; i < placed.size(); ++i)
        delete placed[i];
    unloadGui();
}

void DocumentsBrowser::enter()
{
    setVisible(true);
    enteredFromMenu = true;
    // Reopens on the page shown last; Load is what sets it back to 0.
    showPage(currentPage);
}

// The GUI alone decides whether page n exists, so the previous and next handlers pass their number
// unchecked. From page 0 the request for -1 finds no layout, and currentPage stays 0.
void DocumentsBrowser::showPage(int32_t n)
{
    if (!gui.loaded || !gui.layout(numberedName("page", n)))
        return;
    currentPage = n;
    // Stops at the first missing number, so the pages must be numbered from 0 without a gap: with
    // 0, 1 and 3, page 3 would not be touched here.
    for (int32_t i = 0;; ++i) {
        KaILayout* page = gui.layout(numberedName("page", i));
        if (!page)
            break;
        page->setVisible(i == n);
        // A page without its diode still turns.
        if (KaButtonLayout* diode = gui.buttonLayout(numberedName("diode", i)))
            diode->setEnable(i != n);
    }
}

KaLayout* DocumentsBrowser::slot(int32_t page, int32_t index) const
{
    if (!gui.loaded)
        return nullptr;
    // Also null when the layout of that name is not a KaLayout; the scans take either case as the
    // end of the page's slots.
    return dynamic_cast<KaLayout*>(gui.layout(pageSlotName(page, index)));
}

// Goes slot by slot, then page by page, to the first slot without a Document. With slots 0 and 1
// of page 0 filled and no slot 2, the search goes on at slot 0 of page 1. On false nothing has
// been attached or bound, so the caller still has to delete the document.
bool DocumentsBrowser::placeDocument(Document* document)
{
    for (int32_t p = 0; gui.loaded && gui.layout(numberedName("page", p)); ++p)
        for (int32_t s = 0;; ++s) {
            KaLayout* place = slot(p, s);
            if (!place)
                break;
            if (documentIn(place))
                continue;
            place->addChild(document);
            document->onClicked.add(this, &DocumentsBrowser::onDocumentClicked, 0.0f);
            return true;
        }
    return false;
}

// The same walk as placeDocument but without changes, so that loadState can stop before it builds
// an icon that has nowhere to go.
bool DocumentsBrowser::hasFreeSlot() const
{
    for (int32_t p = 0; gui.loaded && gui.layout(numberedName("page", p)); ++p)
        for (int32_t s = 0;; ++s) {
            KaLayout* place = slot(p, s);
            if (!place)
                break;
            if (!documentIn(place))
                return true;
        }
    return false;
}

KaArray<Document*> DocumentsBrowser::documents() const
{
    KaArray<Document*> found;
    for (int32_t p = 0; gui.loaded && gui.layout(numberedName("page", p)); ++p)
        for (int32_t s = 0;; ++s) {
            KaLayout* place = slot(p, s);
            if (!place)
                break;
            // Takes each Document of the slot, where documentIn stops at the first.
            for (int i = 0; i < place->childCount(); ++i)
                if (Document* document = dynamic_cast<Document*>(place->child(i)))
                    found.pushBack(document);
        }
    return found;
}

void DocumentsBrowser::addDocument(const KaString& name)
{
    Document* document = new Document(this);
    // The title is looked up during this call, so a document added before the list is read keeps
    // an empty one.
    document->load(name);
    if (!placeDocument(document))
        delete document;
}

KaString DocumentsBrowser::documentName(const KaString& name) const
{
    // When two entries share an id the first one wins, even if it lacks a "name" and so gives an
    // empty title.
    for (const TiXmlElement* entry = documentList.FirstChildElement("Document"); entry;
         entry = entry->NextSiblingElement("Document")) {
        const char* id = entry->Attribute("id");
        if (id && name == id) {
            const char* title = entry->Attribute("name");
            return title ? KaString(title) : KaString();
        }
    }
    return KaString();
}

bool DocumentsBrowser::onPreviousPage()
{
    showPage(currentPage - 1);
    return false;
}

bool DocumentsBrowser::onNextPage()
{
    showPage(currentPage + 1);
    return false;
}

bool DocumentsBrowser::onQuit()
{
    leave();
    return false;
}

bool DocumentsBrowser::onDocumentClicked(Document& document)
{
    // Held in a local, so that the reference given to the handlers does not point into the
    // document, which may be deleted on their account.
    const KaString name = document.name;
    showDocumentSignal.call(name);
    return false;
}

void DocumentsBrowser::saveState(TiXmlNode* parent) const
{
    // Empty slots are written as "Slot" elements without children. LinkEndChild hands each element
    // over to its parent, so nothing is deleted here. When the GUI is not loaded the element is
    // appended without pages.
    TiXmlElement* element = new TiXmlElement("DocumentsBrowser");
    for (int32_t p = 0; gui.loaded && gui.layout(numberedName("page", p)); ++p) {
        TiXmlElement* page = new TiXmlElement("Page");
        for (int32_t s = 0;; ++s) {
            KaLayout* place = slot(p, s);
            if (!place)
                break;
            TiXmlElement* slotElement = new TiXmlElement("Slot");
            for (int i = 0; i < place->childCount(); ++i)
                if (Document* document = dynamic_cast<Document*>(place->child(i))) {
                    TiXmlElement* entry = new TiXmlElement("Document");
                    entry->SetAttribute("id", document->name.c_str());
                    slotElement->LinkEndChild(entry);
                }
            page->LinkEndChild(slotElement);
        }
        element->LinkEndChild(page);
    }
    parent->LinkEndChild(element);
}

// Adds to the documents already placed and does not restore positions: a document saved in slot 1
// behind an empty slot 0 lands in slot 0 if that is free. The element must not be null.
void DocumentsBrowser::loadState(const TiXmlElement* element)
{
    for (const TiXmlElement* page = element->FirstChildElement("Page"); page;
         page = page->NextSiblingElement("Page"))
        for (const TiXmlElement* place = page->FirstChildElement("Slot"); place;
             place = place->NextSiblingElement("Slot"))
            for (const TiXmlElement* entry = place->FirstChildElement("Document"); entry;
                 entry = entry->NextSiblingElement("Document")) {
                const char* id = entry->Attribute("id");
                // The name leads to the document's pictures and scripts.
                if (id && !acceptDataName(id, "[DocumentsBrowser] loadState", "document"))
                    continue;
                // A save cannot hold more documents than the page has slots.
                if (!hasFreeSlot()) {
                    KaLog("[DocumentsBrowser] loadState - every slot is taken, the other documents are skipped\n");
                    // Leaves all three loops, since nothing further in the save could be placed
                    // either.
                    return;
                }
                Document* document = new Document(this);
                document->loadState(entry);
                // A refused document still belongs to this function, as in addDocument.
                if (!placeDocument(document))
                    delete document;
            }
}
