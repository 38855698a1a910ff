#pragma once
// The documents page of the in-game menu bar: the documents found, in
// their slots. It keeps them in the saved game as the element
// "DocumentsBrowser".
//
// Here: the saved element. The documents, their slots and the page come
// with the page itself.
#include "ui/KaLayout.h"

class TiXmlElement;
class TiXmlNode;

class DocumentsBrowser : public KaLayout
{
public:
    DocumentsBrowser();
    ~DocumentsBrowser() override;

    // Appends the element "DocumentsBrowser" to the save document.
    void saveState(TiXmlNode* parent);
    // Places the saved documents again.
    void loadState(const TiXmlElement* element);

private:
    DocumentsBrowser(const DocumentsBrowser&) = delete;
    DocumentsBrowser& operator=(const DocumentsBrowser&) = delete;
};
