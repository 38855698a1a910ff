#pragma once
// The documents page of the in-game menu bar: the documents found, in
// their slots. It keeps them in the saved game as the element
// "DocumentsBrowser".
//
// Here: the page's GUI with its page turns and the menu pages' shared
// entering and leaving, and the saved element. The documents and their
// slots come with the page itself.
#include <cstdint>

#include "base/GameContext.h"
#include "base/MenuPage.h"

class TiXmlElement;
class TiXmlNode;

class DocumentsBrowser : public MenuPage
{
public:
    explicit DocumentsBrowser(GameContext& context);
    ~DocumentsBrowser() override;

    // Builds the page, hidden, from "DocumentsBrowser/DocumentsBrowser.lua".
    void Load();
    // Leaves the page and takes its GUI down.
    void unload();
    // From the menu bar: shown on its current page.
    void enter();
    // Shows the GUI's "page" n, its "diode" n disabled and the others up;
    // nothing when there is no such page.
    void showPage(int32_t n);

    // Appends the element "DocumentsBrowser" to the save document.
    void saveState(TiXmlNode* parent);
    // Places the saved documents again.
    void loadState(const TiXmlElement* element);

    int32_t currentPage;

private:
    DocumentsBrowser(const DocumentsBrowser&) = delete;
    DocumentsBrowser& operator=(const DocumentsBrowser&) = delete;
};
