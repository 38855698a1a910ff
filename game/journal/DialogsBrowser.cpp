#include "DialogsBrowser.h"

#include <tinyxml.h>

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

} // namespace

DialogsBrowser::DialogsBrowser(GameContext& context) : MenuPage(context, kTraits)
{
}

void DialogsBrowser::Load()
{
    loadBook(this, "quitButton");
}

void DialogsBrowser::enter()
{
    KaLog("[DialogsBrowser] enter\n");
    MenuPage::enter();
}

bool DialogsBrowser::onQuit()
{
    tutorialEvent("Quit");
    leave();
    return false;
}

bool DialogsBrowser::onNextPage()
{
    tutorialEvent("NextPage");
    return false;
}

bool DialogsBrowser::onPreviousPage()
{
    tutorialEvent("PreviousPage");
    return false;
}

DialogsBrowser::~DialogsBrowser()
{
}

void DialogsBrowser::saveState(TiXmlNode* parent)
{
    parent->LinkEndChild(new TiXmlElement("DialogsBrowser"));
}

void DialogsBrowser::loadState(const TiXmlElement*)
{
    // The record's saved form comes with the page.
}

void DialogsBrowser::addDialog(bool first, const KaString& id)
{
    const KaString* speaker = m_context.locFile().avatar(id);
    if (!speaker || speaker->isEmpty())
        return;
    DialogLine line;
    line.id = id;
    line.first = first;
    line.show = true;
    lines.pushBack(line);
}

bool DialogsBrowser::hasDialog(const KaString& id) const
{
    for (unsigned int i = 0; i < lines.size(); ++i)
        if (lines[i].id == id)
            return true;
    return false;
}

void DialogsBrowser::unload()
{
    leave();
    unloadGui();
    lines.clear();
}
