#pragma once
// The document viewer: one collected document full screen, image after
// image. The game controller loads it with the in-game screen, places it in
// one of two layouts of that screen when a document is shown, and closes
// and unloads it when the game is left.
//
// Here: loading the viewer and closing a document. Showing documents, the
// clicks and the document's own buttons come with the viewer itself.
#include "core/KaTimer.h"
#include "foundation/KaString.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

class GameContext;

class DocumentsViewer : public KaLayout
{
public:
    explicit DocumentsViewer(GameContext& context);
    ~DocumentsViewer() override;

    // Builds the viewer, hidden, from "DocumentsViewer/DocumentsViewer.lua".
    void Load();
    // Closes the document: the image goes, the viewer hides, the
    // document's GUI is unloaded and the warp script hears
    // "OnDocumentClosed" with the name (empty when none was shown); the
    // panorama's markers show again as the options say.
    void hideDocument();

    KaLuaGUI gui;
    // The document shown; empty when none.
    KaString name;
    // The GUI of the image shown.
    KaLuaGUI documentGui;
    // Measures a pair of clicks.
    KaTimer clickTimer;

private:
    DocumentsViewer(const DocumentsViewer&) = delete;
    DocumentsViewer& operator=(const DocumentsViewer&) = delete;

    GameContext& m_context;
};
