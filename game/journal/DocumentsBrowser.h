#pragma once
// The documents page of the in-game menu bar: the documents found, each an
// icon with its title in a slot of the page's pages of slots. A click on an
// icon opens the document full screen. The page keeps them in the saved
// game as the element "DocumentsBrowser".
#include <cstdint>

#include <tinyxml.h>

#include "base/GameContext.h"
#include "base/MenuPage.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

class DocumentsBrowser;

// One document's icon, the only child of its slot.
class Document : public KaLayout
{
public:
    explicit Document(DocumentsBrowser* browser);
    // Unloads the icon and leaves its slot.
    ~Document() override;

    // The icon of the document of that name from "DocumentsBrowser/Document.lua":
    // its picture (imagePath) in "upLayout" and its title in "text".
    void load(const KaString& name);
    // The saved "Document": its "id" is the name.
    void loadState(const TiXmlElement* element);
    // "DocumentsBrowser/Documents/" name ".png".
    KaString imagePath() const;
    // The button "object" was clicked: onClicked with the document.
    bool onButtonClicked();
    void unload();

    KaString name;
    KaLuaGUI gui;
    KaSignal1Param<Document&> onClicked;
    // Not owned.
    DocumentsBrowser* browser;

private:
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    KaConnections m_click;
};

class DocumentsBrowser : public MenuPage
{
public:
    explicit DocumentsBrowser(GameContext& context);
    ~DocumentsBrowser() override;

    // Builds the page, hidden, from "DocumentsBrowser/DocumentsBrowser.lua"
    // and reads the titles of "DocumentsBrowser/Documents/Documents.xml".
    void Load();
    // Deletes the documents and takes the GUI down.
    void unload();
    // From the menu bar: shown on its current page.
    void enter();
    // Shows the GUI's "page" n, its "diode" n disabled and the others up;
    // nothing when there is no such page.
    void showPage(int32_t n);

    // A new document in the first free slot; none free: it is dropped.
    void addDocument(const KaString& name);
    // The document in the first free slot, its click bound; false (the
    // caller keeps it) when every slot is taken.
    bool placeDocument(Document* document);
    // The title of the document list's "Document" of that "id"; "" when
    // none.
    KaString documentName(const KaString& name) const;

    bool onPreviousPage();
    bool onNextPage();
    // "quitButton": the page is left (the bar it was entered from shows
    // its page again).
    bool onQuit();
    // Opens the document without access to the menu bar.
    bool onDocumentClicked(Document& document);

    // Appends the element "DocumentsBrowser": every page and slot, each
    // document of a slot by its "id".
    void saveState(TiXmlNode* parent) const;
    // Places the saved documents again, in order, in the first free slots.
    void loadState(const TiXmlElement* element);

    // The documents in the order of their slots.
    KaArray<Document*> documents() const;

    int32_t currentPage;
    TiXmlDocument documentList;
    // Asks the game to open the document of that name without access to
    // the menu bar.
    KaSignal1Param<const KaString&> showDocumentSignal;

private:
    DocumentsBrowser(const DocumentsBrowser&) = delete;
    DocumentsBrowser& operator=(const DocumentsBrowser&) = delete;

    // Slot m of page p; null when there is none.
    KaLayout* slot(int32_t page, int32_t index) const;
    bool hasFreeSlot() const;
};
