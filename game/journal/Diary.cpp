#include "Diary.h"

#include <tinyxml.h>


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

} // namespace

Diary::Diary(GameContext& context) : MenuPage(context, kTraits), shown(false), currentPage(0)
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
    unloadGui();
    shown = false;
    pages.clear();
}

void Diary::enter()
{
    beginEnter();
    setVisible(true);
    shown = true;
    showRestingText();
}

void Diary::leave()
{
    if (!gui.layout("diary") || !visible())
        return;
    shown = false;
    setVisible(false);
    endLeave();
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
    return false;
}

bool Diary::onPreviousPage()
{
    tutorialEvent("PreviousPage");
    return false;
}

void Diary::saveState(TiXmlNode* parent)
{
    parent->LinkEndChild(new TiXmlElement("Diary"));
}

void Diary::loadState(const TiXmlElement*)
{
    // The diary holds no page the element could carry yet.
}

void Diary::loadScripts()
{
    script.attachToContext(m_context.warpScript().context());
    script.load("Diary/Diary.lua");
    script.execute();
}
