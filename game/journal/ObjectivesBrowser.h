#pragma once
// The objectives book of the in-game menu bar and its tree of objectives,
// whose root the saved game keeps as the element "Objectif" (the
// sub-objectives nested in it as "Objectif" children). The book lists the
// whole tree, open and completed objectives, on two facing pages.
#include "BookPrint.h"
#include "base/GameContext.h"
#include "base/MenuPage.h"
#include "foundation/KaArray.h"
#include "foundation/KaString.h"
#include "ui/KaLayout.h"
#include "ui/KaTextLayout.h"

class TiXmlElement;
class TiXmlNode;

// One printed line of the book.
struct ObjectifData
{
    KaString id;
    // Open; false once completed.
    bool visible;
    // 0 for the objectives at the top.
    int depth;
};

class Objectif
{
public:
    // Far above a real tree: deeper objectives are neither read from a save
    // nor added, so that no walk of the tree can run out of stack.
    static const int maxDepth = 32;

    Objectif();
    explicit Objectif(const KaString& objectiveId);
    ~Objectif();

    // Appends the element "Objectif" (children nested) to the save
    // document.
    void saveState(TiXmlNode* parent) const;
    // Rebuilds the subtree from the saved element; an element without "id"
    // leaves the node as it was, with no children.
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
    // The printed lines of the subtree, each node before its children;
    // the root (empty id) prints none and keeps the depth for its children.
    KaArray<ObjectifData> collectLines(int depth) const;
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

    bool addAt(const KaString& objectiveId, const KaString& parentId, int level);
    // False once an element was skipped for its depth.
    bool loadAt(const TiXmlElement* element, int level);
    void collectInto(KaArray<ObjectifData>& lines, int depth) const;
};

// One stored page of the book.
class ObjectivesPage : public KaLayout
{
public:
    ObjectivesPage();
    ~ObjectivesPage() override;

    void addLine(const KaString& id, int depth, bool visible);

    KaArray<ObjectifData> lines;
};

class ObjectivesBrowser : public Book<ObjectivesPage, ObjectifData>
{
public:
    explicit ObjectivesBrowser(GameContext& context);
    ~ObjectivesBrowser() override;

    // Builds the book, hidden, from "Objectives/ObjectivesBrowser.lua", with
    // an empty tree.
    void Load();
    // Leaves the book and takes its GUI and pages down; the tree stays.
    void unload();
    // Pages rebuilt from the tree, each one before the current double page
    // split on the way, then the book shown.
    void enter();

    // Adds to the tree (an empty parent is the top); true when added.
    bool addObjective(const KaString& id, const KaString& parentId);
    void completeObjective(const KaString& id, const KaString& parentId);
    // The tree empties; the root stays.
    void clearObjectives();

    // The top of the tree, with an empty id; it saves the whole tree.
    Objectif root;

protected:
    bool printLine(const ObjectifData& line, book::PrintLine& printed) override;

private:
    ObjectivesBrowser(const ObjectivesBrowser&) = delete;
    ObjectivesBrowser& operator=(const ObjectivesBrowser&) = delete;

    void buildPages();
};
