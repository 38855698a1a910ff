#include "ObjectivesBrowser.h"

#include <tinyxml.h>

#include "foundation/KaLog.h"

namespace {

const LockedButton kLocks[] = {{"quitButton", false}, {"previousPage", false}, {"nextPage", false}};

const MenuPageTraits kTraits = {"objectivesBrowser",
                                "Objectives/ObjectivesBrowser.lua",
                                "ObjectivesBrowser",
                                "inventoryTextFormat",
                                kLocks,
                                sizeof(kLocks) / sizeof(kLocks[0]),
                                "Objectives",
                                MenuPageTraits::Clear,
                                MenuPageTraits::ReopenBar,
                                MenuPageTraits::Set,
                                nullptr,
                                true,
                                true};

} // namespace

Objectif::Objectif() : visible(true)
{
}

Objectif::Objectif(const KaString& objectiveId) : id(objectiveId), visible(true)
{
}

Objectif::~Objectif()
{
    clearChildren();
}

void Objectif::saveState(TiXmlNode* parent)
{
    parent->LinkEndChild(new TiXmlElement("Objectif"));
}

void Objectif::loadState(const TiXmlElement*)
{
    // The tree's saved form comes with the page.
}

bool Objectif::add(const KaString& objectiveId, const KaString& parentId)
{
    if (parentId.isEmpty() || parentId == id) {
        if (objectiveId == id)
            return false;
        for (unsigned int i = 0; i < children.size(); ++i)
            if (children[i]->id == objectiveId)
                return false;
        children.pushBack(new Objectif(objectiveId));
        return true;
    }
    bool added = false;
    for (unsigned int i = 0; i < children.size(); ++i)
        added = children[i]->add(objectiveId, parentId) || added;
    return added;
}

void Objectif::complete(const KaString& objectiveId, const KaString& parentId)
{
    if (!parentId.isEmpty() && parentId == id) {
        for (unsigned int i = 0; i < children.size(); ++i)
            if (children[i]->id == objectiveId)
                children[i]->setVisible(false, true);
    } else if (!parentId.isEmpty()) {
        for (unsigned int i = 0; i < children.size(); ++i)
            children[i]->complete(objectiveId, parentId);
    } else if (id == objectiveId) {
        setVisible(false, true);
    } else {
        for (unsigned int i = 0; i < children.size(); ++i)
            children[i]->complete(objectiveId, parentId);
    }
    // An objective is done when all its sub-objectives are.
    if (visible && children.size() != 0) {
        bool open = false;
        for (unsigned int i = 0; i < children.size() && !open; ++i)
            open = children[i]->visible;
        visible = open;
    }
}

void Objectif::setVisible(bool value, bool recursive)
{
    visible = value;
    if (!recursive)
        return;
    for (unsigned int i = 0; i < children.size(); ++i)
        children[i]->setVisible(value, true);
}

void Objectif::clearChildren()
{
    for (unsigned int i = 0; i < children.size(); ++i)
        delete children[i];
    children.clear();
}

ObjectivesBrowser::ObjectivesBrowser(GameContext& context) : MenuPage(context, kTraits)
{
}

void ObjectivesBrowser::Load()
{
    loadBook(this, "quitButton");
}

void ObjectivesBrowser::unload()
{
    leave();
    unloadGui();
    rootObjective.clearChildren();
}

void ObjectivesBrowser::enter()
{
    KaLog("[ObjectivesBrowser] enter\n");
    MenuPage::enter();
}

bool ObjectivesBrowser::onQuit()
{
    tutorialEvent("Quit");
    leave();
    return false;
}

bool ObjectivesBrowser::onNextPage()
{
    tutorialEvent("NextPage");
    return false;
}

bool ObjectivesBrowser::onPreviousPage()
{
    tutorialEvent("PreviousPage");
    return false;
}

ObjectivesBrowser::~ObjectivesBrowser()
{
}

bool ObjectivesBrowser::addObjective(const KaString& id, const KaString& parentId)
{
    return rootObjective.add(id, parentId);
}

void ObjectivesBrowser::completeObjective(const KaString& id, const KaString& parentId)
{
    rootObjective.complete(id, parentId);
}
