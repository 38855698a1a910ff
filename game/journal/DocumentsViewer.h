#pragma once
// The document viewer: one collected document full screen, image after
// image. The game controller loads it with the in-game screen, places it in
// one of two layouts of that screen when a document is shown, and closes
// and unloads it when the game is left.
//
// Here: loading the viewer, showing a document's image with its GUI and
// closing it. The clicks and the document's own buttons come with the
// viewer itself.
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
    // Shows image level of the document: "DocumentsBrowser/Documents/"
    // name "_zoomed_" level ".png" (else ".jpg"; else the image stays) in
    // "zoomedSprite", with the layout "root" of that image's GUI script
    // (".lua", when there is one) over it; the panorama's markers hide,
    // the viewer shows and the warp script hears "OnDocumentOpened" with
    // the name.
    void showDocument(const KaString& docName, int level);
    // Closes the document: the image goes, the viewer hides, the
    // document's GUI is unloaded and the warp script hears
    // "OnDocumentClosed" with the name (empty when none was shown); the
    // panorama's markers show again as the options say.
    void hideDocument();

    KaLuaGUI gui;
    // The document shown; empty when none.
    KaString name;
    // The image of it shown.
    int level;
    // The GUI of the image shown.
    KaLuaGUI documentGui;
    // Measures a pair of clicks.
    KaTimer clickTimer;

private:
    DocumentsViewer(const DocumentsViewer&) = delete;
    DocumentsViewer& operator=(const DocumentsViewer&) = delete;

    GameContext& m_context;
};
