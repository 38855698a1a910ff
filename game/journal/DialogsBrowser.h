#pragma once
// The dialogs book of the in-game menu bar: the lines heard so far. It
// keeps them in the saved game as the element "DialogsBrowser".
//
// Here: the record of lines heard, the saved element, and the page's GUI
// with the menu pages' shared behaviour. The record's saved form and its
// pages come with the page itself.
#include "base/GameContext.h"
#include "base/MenuPage.h"
#include "foundation/KaArray.h"
#include "foundation/KaString.h"

class TiXmlElement;
class TiXmlNode;

class DialogsBrowser : public MenuPage
{
public:
    // One line of the record.
    struct DialogLine
    {
        KaString id;
        // The first line a dialog recorded.
        bool first;
        // A line heard (an answer chosen is not shown).
        bool show;
    };

    explicit DialogsBrowser(GameContext& context);
    ~DialogsBrowser() override;

    // Builds the book, hidden, from "DialogsBrowser/DialogsBrowser.lua".
    void Load();
    void enter();

    // Buttons: the tutorial event, then the button's work.
    bool onQuit();
    bool onNextPage();
    bool onPreviousPage();

    // Appends the element "DialogsBrowser" to the save document.
    void saveState(TiXmlNode* parent);
    // Rebuilds the record from the saved element.
    void loadState(const TiXmlElement* element);

    // Records a heard line, only when the localisation table names its
    // speaker; callers ask hasDialog first.
    void addDialog(bool first, const KaString& id);
    // Some line of the record, shown or not, has that id (exact bytes).
    bool hasDialog(const KaString& id) const;
    // The game is left: the book is left, its GUI goes and the record
    // empties.
    void unload();

    // In the order heard.
    KaArray<DialogLine> lines;

private:
    DialogsBrowser(const DialogsBrowser&) = delete;
    DialogsBrowser& operator=(const DialogsBrowser&) = delete;
};
