#pragma once
// The dialogs book of the in-game menu bar: every dialog line heard and
// every answer chosen, the heard lines printed with their speaker's name
// on two facing pages. It keeps them in the saved game as the element
// "DialogsBrowser". Recording only appends to the last stored page; a
// stored page is split when it is shown.
#include "BookPrint.h"
#include "base/GameContext.h"
#include "base/MenuPage.h"
#include "foundation/KaArray.h"
#include "foundation/KaString.h"
#include "ui/KaLayout.h"

class TiXmlElement;
class TiXmlNode;

// One recorded line.
struct DialogData
{
    KaString id;
    // The first line a dialog recorded: a new conversation starts here.
    bool first;
    // A line heard (an answer chosen is only remembered).
    bool show;
};

// One stored page of the record.
class BrowserPage : public KaLayout
{
public:
    BrowserPage();
    ~BrowserPage() override;

    void addLine(const KaString& id, bool first, bool show);
    bool contains(const KaString& id) const;
    // The element "Page" with a "Played" child a line.
    void saveState(TiXmlNode* parent) const;
    void loadState(const TiXmlElement* element);

    KaArray<DialogData> lines;
};

class DialogsBrowser : public Book<BrowserPage, DialogData>
{
public:
    explicit DialogsBrowser(GameContext& context);
    ~DialogsBrowser() override;

    // Builds the book, hidden, from "DialogsBrowser/DialogsBrowser.lua",
    // with an empty record.
    void Load();
    // The double page at currentPage, then the book shown.
    void enter();
    // The game is left: the book is left, its GUI goes and the record
    // empties.
    void unload();

    // Appends the element "DialogsBrowser" to the save document.
    void saveState(TiXmlNode* parent) const;
    // Rebuilds the record from the saved element.
    void loadState(const TiXmlElement* element);

    // Records a heard line, only when the localisation table names its
    // speaker; callers ask hasDialog first.
    void addDialog(bool first, const KaString& id);
    // Records a chosen answer, each time it is chosen; never printed.
    void addAnswer(const KaString& id);
    // Some line of the record, shown or not, has that id (exact bytes).
    bool hasDialog(const KaString& id) const;

protected:
    bool printLine(const DialogData& line, book::PrintLine& printed) override;

private:
    DialogsBrowser(const DialogsBrowser&) = delete;
    DialogsBrowser& operator=(const DialogsBrowser&) = delete;

    BrowserPage* lastPage();
};
