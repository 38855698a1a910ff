#pragma once
// The objectives page of the in-game menu bar and its tree of objectives,
// whose root the saved game keeps as the element "Objectif" (the
// sub-objectives nested in it as "Objectif" children).
//
// Here: the tree (adding and completing objectives), the root's saved
// element, and the page's GUI with the menu pages' shared behaviour. The
// tree's own saved form and its pages come with the page itself.
#include "base/GameContext.h"
#include "base/MenuPage.h"
#include "foundation/KaArray.h"
#include "foundation/KaString.h"

class TiXmlElement;
class TiXmlNode;

class Objectif
{
public:
    Objectif();
    explicit Objectif(const KaString& objectiveId);
    ~Objectif();

    // Appends the element "Objectif" to the save document.
    void saveState(TiXmlNode* parent);
    // Rebuilds the tree from the saved element.
    void loadState(const TiXmlElement* element);

    // With an empty parent, or on the node named parent: adds an open
    // objective below this node unless this node or one of its children
    // has that id. Any other node hands the call to each child (and not
    // below a node that matched). True when it was added somewhere.
    bool add(const KaString& objectiveId, const KaString& parentId);
    // Completes (hides) every objective with that id, only below nodes
    // named parent when parent is not empty, with all below it; a node
    // whose children are all completed is completed too. Nothing reopens.
    void complete(const KaString& objectiveId, const KaString& parentId);
    // Sets the flag, and that of every descendant when recursive.
    void setVisible(bool value, bool recursive);
    // Every child goes; the node stays.
    void clearChildren();

    // Empty for the root.
    KaString id;
    // Open; cleared when completed.
    bool visible;
    // In the order they were added; owned.
    KaArray<Objectif*> children;

private:
    Objectif(const Objectif&) = delete;
    Objectif& operator=(const Objectif&) = delete;
};

class ObjectivesBrowser : public MenuPage
{
public:
    explicit ObjectivesBrowser(GameContext& context);
    ~ObjectivesBrowser() override;

    // Builds the book, hidden, from "Objectives/ObjectivesBrowser.lua".
    void Load();
    // Leaves the book, takes its GUI down and empties the tree.
    void unload();
    void enter();

    // Buttons: the tutorial event, then the button's work.
    bool onQuit();
    bool onNextPage();
    bool onPreviousPage();

    // Adds to the tree (an empty parent is the top); true when added.
    bool addObjective(const KaString& id, const KaString& parentId);
    void completeObjective(const KaString& id, const KaString& parentId);

    // The top of the tree, with an empty id; it saves the whole tree.
    Objectif rootObjective;

private:
    ObjectivesBrowser(const ObjectivesBrowser&) = delete;
    ObjectivesBrowser& operator=(const ObjectivesBrowser&) = delete;
};
