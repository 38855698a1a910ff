#pragma once
// The dialogs book of the in-game menu bar: the lines heard so far. It
// keeps them in the saved game as the element "DialogsBrowser".
//
// Here: the saved element. The record of lines and the page come with the
// page itself.
#include "ui/KaLayout.h"

class TiXmlElement;
class TiXmlNode;

class DialogsBrowser : public KaLayout
{
public:
    DialogsBrowser();
    ~DialogsBrowser() override;

    // Appends the element "DialogsBrowser" to the save document.
    void saveState(TiXmlNode* parent);
    // Rebuilds the record from the saved element.
    void loadState(const TiXmlElement* element);

private:
    DialogsBrowser(const DialogsBrowser&) = delete;
    DialogsBrowser& operator=(const DialogsBrowser&) = delete;
};
