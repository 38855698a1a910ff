/*
 * Keeps a tree of objectives and prints it as a book. Script-side calls reach the tree through
 * ObjectivesBrowser, which passes them to its root, a node with an empty id; from there each
 * Objectif hands the work down to its children. Changing the tree does not touch the pages: enter
 * flattens it into one page of lines, and the book turns each line into text through printLine.
 * Load empties the tree, so a saved state has to be restored after it.
 */
#include "ObjectivesBrowser.h"

#include <tinyxml.h>

#include "base/WholeNumber.h"
#include "core/LocFile.h"
#include "foundation/KaLog.h"

namespace {

const LockedButton kLocks[] = {{"quitButton", false}, {"previousPage", false}, {"nextPage", false}};

// The lock count is computed from kLocks (3 here), so an entry added to that array is counted
// without a change in this table.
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

void Objectif::saveState(TiXmlNode* parent) const
{
    // The flag is written as "1" or "0", the form loadAt reads back. The parent takes ownership of
    // the element when it is linked, so nothing is deleted here.
    TiXmlElement* element = new TiXmlElement("Objectif");
    element->SetAttribute("id", id.c_str());
    element->SetAttribute("visible", visible ? "1" : "0");
    for (unsigned int i = 0; i < children.size(); ++i)
        children[i]->saveState(element);
    parent->LinkEndChild(element);
}

void Objectif::loadState(const TiXmlElement* element)
{
    if (!loadAt(element, 0))
        KaLog("[Objectif] objectives nested deeper than %d levels skipped\n", maxDepth);
}

// The level is the depth of this node below the one loadState was called on, which is 0. A node at
// level 32 is still read but its child elements are not, the same limit that addAt keeps.
bool Objectif::loadAt(const TiXmlElement* element, int level)
{
    clearChildren();
    const char* savedId = element->Attribute("id");
    if (!savedId)
        return true;
    id = savedId;
    int savedVisible = 0;
    const KaAttributeRead read = readWholeAttribute(*element, "visible", savedVisible);
    if (read == KaAttributeRead::Bad)
        KaLog("[Objectif] \"%s\" visible \"%s\" is no number: completed\n", savedId, element->Attribute("visible"));
    // Only a number other than 0 leaves the objective open: "1" is open, "0" is completed, and a
    // missing attribute is completed too, without the log line that a bad one gets.
    visible = read == KaAttributeRead::Read && savedVisible != 0;
    bool whole = true;
    for (const TiXmlElement* child = element->FirstChildElement("Objectif"); child;
         child = child->NextSiblingElement("Objectif")) {
        if (level >= maxDepth) {
            whole = false;
            break;
        }
        Objectif* node = new Objectif();
        // The recursive call stands before the && so that it runs even when an earlier sibling was
        // cut short; the other way round, the later siblings would lose their children.
        whole = node->loadAt(child, level + 1) && whole;
        children.pushBack(node);
    }
    return whole;
}

bool Objectif::add(const KaString& objectiveId, const KaString& parentId)
{
    return addAt(objectiveId, parentId, 0);
}

bool Objectif::addAt(const KaString& objectiveId, const KaString& parentId, int level)
{
    if (parentId.isEmpty() || parentId == id) {
        if (objectiveId == id)
            return false;
        for (unsigned int i = 0; i < children.size(); ++i)
            if (children[i]->id == objectiveId)
                return false;
        // The new node would sit at level + 1, so a parent at level 31 can still take a child at
        // 32, and one at 32 takes none.
        if (level >= maxDepth) {
            KaLog("[Objectif] \"%s\" not added: objectives nest %d levels at most\n", objectiveId.c_str(), maxDepth);
            return false;
        }
        // The parent's own flag is left alone: a completed parent stays completed with the new,
        // open objective below it.
        children.pushBack(new Objectif(objectiveId));
        return true;
    }
    bool added = false;
    for (unsigned int i = 0; i < children.size(); ++i)
        added = children[i]->addAt(objectiveId, parentId, level + 1) || added;
    return added;
}

void Objectif::complete(const KaString& objectiveId, const KaString& parentId)
{
    // On a node named as the parent only the direct children are compared, and the search goes no
    // deeper below it.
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
        // This runs after the calls on the children, so completion climbs from the bottom in one
        // pass: if B is completed and C is the last open child of A, completing C closes A, and
        // then the node above A if A was its last open child.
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

KaArray<ObjectifData> Objectif::collectLines(int depth) const
{
    KaArray<ObjectifData> lines;
    collectInto(lines, depth);
    return lines;
}

void Objectif::collectInto(KaArray<ObjectifData>& lines, int depth) const
{
    // A node without an id adds no line and no indentation. With A below the root and B below A,
    // collectLines(0) gives A at depth 0 and B at depth 1.
    int childDepth = depth;
    if (!id.isEmpty()) {
        ObjectifData line;
        line.id = id;
        line.visible = visible;
        line.depth = depth;
        lines.pushBack(line);
        childDepth = depth + 1;
    }
    for (unsigned int i = 0; i < children.size(); ++i)
        children[i]->collectInto(lines, childDepth);
}

void Objectif::clearChildren()
{
    // Each child's destructor clears its own children, so the whole subtree is freed and pointers
    // to its nodes become invalid.
    for (unsigned int i = 0; i < children.size(); ++i)
        delete children[i];
    children.clear();
}

ObjectivesPage::ObjectivesPage()
{
}

ObjectivesPage::~ObjectivesPage()
{
}

void ObjectivesPage::addLine(const KaString& id, int depth, bool visible)
{
    ObjectifData line;
    line.id = id;
    line.visible = visible;
    line.depth = depth;
    lines.pushBack(line);
}

ObjectivesBrowser::ObjectivesBrowser(GameContext& context) : Book(context, kTraits)
{
}

ObjectivesBrowser::~ObjectivesBrowser()
{
}

void ObjectivesBrowser::Load()
{
    loadPages(this);
    clearObjectives();
}

void ObjectivesBrowser::unload()
{
    unloadPages();
}

void ObjectivesBrowser::enter()
{
    KaLog("[ObjectivesBrowser] enter\n");
    beginEnter();
    buildPages();
    // buildPages leaves a single page holding every line. Later pages appear as earlier ones are
    // shown and split, so the walk has to start at 0 to reach currentPage.
    for (unsigned int p = 0; p <= currentPage; ++p)
        showCurrentPages(p);
    setVisible(true);
    showRestingText();
}

bool ObjectivesBrowser::addObjective(const KaString& id, const KaString& parentId)
{
    return root.add(id, parentId);
}

void ObjectivesBrowser::completeObjective(const KaString& id, const KaString& parentId)
{
    root.complete(id, parentId);
}

void ObjectivesBrowser::clearObjectives()
{
    root.clearChildren();
}

void ObjectivesBrowser::buildPages()
{
    clearPages();
    ObjectivesPage* page = new ObjectivesPage();
    page->lines = root.collectLines(0);
    pages.pushBack(page);
}

bool ObjectivesBrowser::printLine(const ObjectifData& line, book::PrintLine& printed)
{
    // The id of an objective is also the key of its text in the loc file.
    printed.text = book::objectiveLine(line.depth, m_context.locFile().text(line.id));
    // A top-level objective sits a fifth of a line lower, and counts half a
    // line more.
    printed.offset = line.depth == 0 ? 1.2f : 1.0f;
    printed.extraHalf = line.depth == 0;
    printed.underline = !line.visible;
    return true;
}
