#include "DocumentsBrowser.h"

#include <tinyxml.h>

#include "ui/KaButtonLayout.h"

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

KaString numbered(const char* stem, int32_t n)
{
    KaString name;
    name.format("%s%d", stem, n);
    return name;
}

} // namespace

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
    currentPage = 0;
}

void DocumentsBrowser::unload()
{
    leave();
    unloadGui();
}

void DocumentsBrowser::enter()
{
    setVisible(true);
    enteredFromMenu = true;
    showPage(currentPage);
}

void DocumentsBrowser::showPage(int32_t n)
{
    if (!gui.loaded || !gui.layout(numbered("page", n)))
        return;
    currentPage = n;
    for (int32_t i = 0;; ++i) {
        KaILayout* page = gui.layout(numbered("page", i));
        if (!page)
            break;
        page->setVisible(i == n);
        if (KaButtonLayout* diode = gui.buttonLayout(numbered("diode", i)))
            diode->setEnable(i != n);
    }
}

void DocumentsBrowser::saveState(TiXmlNode* parent)
{
    parent->LinkEndChild(new TiXmlElement("DocumentsBrowser"));
}

void DocumentsBrowser::loadState(const TiXmlElement*)
{
    // The page holds no document the element could carry yet.
}
