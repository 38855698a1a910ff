#pragma once
// The document viewer: one collected document full screen, image after
// image. The game controller loads it with the in-game screen, places it in
// one of two layouts of that screen when a document is shown, and closes
// and unloads it when the game is left. A single click shows the next
// image, a double click closes the viewer; each image may bring a GUI of
// its own whose buttons report to the warp script.
#include <cstdint>

#include "core/KaTimer.h"
#include "foundation/KaArray.h"
#include "foundation/KaColor.h"
#include "foundation/KaString.h"
#include "scene/KaCurveAnim2.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"
#include "ui/KaSpriteLayout.h"

class GameContext;
class DocumentsViewer;

// A button of the image shown.
class DocumentButton
{
public:
    DocumentButton(DocumentsViewer& viewer, const KaString& key, int32_t index);

    // "OnShowedDocumentButtonValidated" with the key and "button" index.
    bool onValidated();
    // The marker of the button as the cursor (when the options want it).
    bool onHover();

    // The document's name, "_zoomed_" and the image number.
    KaString key;
    int32_t index;

private:
    DocumentsViewer& m_viewer;
};

class DocumentsViewer : public KaLayout
{
public:
    // A fade of one sprite of the image's GUI. The viewer keeps it until it
    // ends, or stops it when that GUI goes.
    class FadeAnim : public KaCurveAnim2<KaSpriteLayout, KaColor>
    {
    public:
        explicit FadeAnim(DocumentsViewer& viewer);
        ~FadeAnim() override;
        // At its end it leaves the viewer and is deleted after the frame.
        bool onEnded();

    private:
        DocumentsViewer& m_viewer;
    };

    explicit DocumentsViewer(GameContext& context);
    ~DocumentsViewer() override;

    // Builds the viewer, hidden, from "DocumentsViewer/DocumentsViewer.lua".
    void Load();
    // Closes the document and takes the viewer's GUI down.
    void unload();
    // Shows image level of the document: "DocumentsBrowser/Documents/"
    // name "_zoomed_" level ".png" (else ".jpg"; else the image stays) in
    // "zoomedSprite", with the layout "root" of that image's GUI script
    // (".lua", when there is one) over it and its buttons bound; the
    // panorama's markers hide, the viewer shows and the warp script hears
    // "OnDocumentOpened" with the name.
    void showDocument(const KaString& docName, int32_t level);
    // Closes the document: the image goes, the viewer hides, the
    // document's GUI is unloaded and the warp script hears
    // "OnDocumentClosed" with the name (empty when none was shown); the
    // cursor is the arrow again and the panorama's markers show as the
    // options say.
    void hideDocument();
    bool hasDocument() const { return !name.isEmpty(); }

    // What the warp scripts change in the image's GUI; an object the GUI
    // lacks is left alone.
    void setLayoutEnable(const KaString& objectName, bool enabled);
    void setSpriteImage(const KaString& spriteName, const KaString& path);
    void setSpritePlay(const KaString& spriteName, bool play);
    void setLayoutPosition(const KaString& objectName, float x, float y);
    // With the contextual cursor, markers stay hidden and a button takes its
    // marker along.
    void setLayoutVisible(const KaString& objectName, bool visible);
    // The sprite's alpha from fromAlpha to toAlpha (each modulo 256) in
    // duration milliseconds, the sprite shown.
    void fadeSprite(const KaString& spriteName, int32_t fromAlpha, int32_t toAlpha, float duration);

    // A click on the viewer: the first starts the pair's timer, the second
    // resolves the pair at once.
    bool onViewerClicked();
    // A pair within 200 ms closes the document with the click sound; a
    // single click shows the next image.
    bool resolveClicks();
    // With the contextual cursor: the image of "marker" n as the cursor
    // while "button" n is visible.
    void showMarkerCursor(int32_t n);

    // "OnShowedDocumentButtonValidated" with the button's key and name.
    void buttonValidated(const DocumentButton& button);

    KaLuaGUI gui;
    // The document shown; empty when none.
    KaString name;
    // The image of it shown.
    int32_t level;
    // The GUI of the image shown.
    KaLuaGUI documentGui;
    KaArray<DocumentButton*> buttons;
    int32_t clickCount;
    // Measures a pair of clicks.
    KaTimer clickTimer;
    // The fades running on documentGui's sprites.
    KaArray<FadeAnim*> fades;

private:
    DocumentsViewer(const DocumentsViewer&) = delete;
    DocumentsViewer& operator=(const DocumentsViewer&) = delete;

    // The records go, their handlers taken off documentGui's buttons.
    void destroyButtons();
    // Every fade stopped and deleted, before the sprites they write to go.
    void stopFades();

    GameContext& m_context;
    // The click timer's alarms; the viewer's clicks while loaded.
    KaConnections m_own;
    KaConnections m_viewerClicks;
};
