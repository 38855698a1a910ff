#pragma once
// The objectives page of the in-game menu bar and its tree of objectives,
// whose root the saved game keeps as the element "Objectif" (the
// sub-objectives nested in it as "Objectif" children).
//
// Here: the root objective and its saved element. The tree's contents and
// the page come with the page itself.
#include "ui/KaLayout.h"

class TiXmlElement;
class TiXmlNode;

class Objectif
{
public:
    Objectif();
    ~Objectif();

    // Appends the element "Objectif" to the save document.
    void saveState(TiXmlNode* parent);
    // Rebuilds the tree from the saved element.
    void loadState(const TiXmlElement* element);

private:
    Objectif(const Objectif&) = delete;
    Objectif& operator=(const Objectif&) = delete;
};

class ObjectivesBrowser : public KaLayout
{
public:
    ObjectivesBrowser();
    ~ObjectivesBrowser() override;

    // The top of the tree; it saves the whole tree.
    Objectif rootObjective;

private:
    ObjectivesBrowser(const ObjectivesBrowser&) = delete;
    ObjectivesBrowser& operator=(const ObjectivesBrowser&) = delete;
};
