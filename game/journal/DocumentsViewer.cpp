#include "DocumentsViewer.h"

#include "base/GameContext.h"
#include "base/GuiLookup.h"
#include "core/KaFile.h"
#include "core/KaLua.h"
#include "foundation/KaPath.h"
#include "warp/KaWarp3.h"
#include "warp/KaGlobalWarp3.h"

DocumentsViewer::DocumentsViewer(GameContext& context) : level(0), m_context(context)
{
}

DocumentsViewer::~DocumentsViewer()
{
}

void DocumentsViewer::Load()
{
    setVisible(false);
    setName("documentsViewer");
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    gui.load("DocumentsViewer/DocumentsViewer.lua");
    if (KaButtonLayout* viewer = guiButton(gui, "documentsViewer"))
        addChild(viewer);
}

void DocumentsViewer::showDocument(const KaString& docName, int imageLevel)
{
    m_context.setCursor("2D/arrow6.png");
    if (KaWarp3* warp = m_context.globalWarp().currentWarp())
        warp->setMarkersVisible(false);
    name = docName;
    level = imageLevel;

    KaString base;
    base.format("DocumentsBrowser/Documents/%s_zoomed_%d", docName.c_str(), imageLevel);
    KaSpriteLayout* zoomed = guiSprite(gui, "zoomedSprite");
    const char* const pictures[] = {".png", ".jpg"};
    for (const char* extension : pictures) {
        KaString file(base);
        file.append(extension);
        const KaPath path(file);
        if (!KaBaseFile::fileExists(path))
            continue;
        if (zoomed)
            zoomed->load(path);
        break;
    }
    // An image without a script keeps the GUI of the one before.
    KaString script(base);
    script.append(".lua");
    const KaPath scriptPath(script);
    if (KaBaseFile::fileExists(scriptPath)) {
        documentGui.unload();
        documentGui.load(scriptPath);
        if (KaLayout* root = guiNode(documentGui, "root"))
            if (zoomed)
                zoomed->addChild(root);
    }

    setVisible(true);
    m_context.warpScript().execute("OnDocumentOpened", KaVariant(docName));
}

void DocumentsViewer::hideDocument()
{
    const KaString closed = name;
    name = KaString();
    // Only a loaded viewer has a document to close.
    if (KaSpriteLayout* zoomed = gui.spriteLayout("zoomedSprite")) {
        zoomed->unload();
        setVisible(false);
        documentGui.unload();
        m_context.warpScript().execute("OnDocumentClosed", KaVariant(closed));
    }
    clickTimer.stop();

    KaGlobalWarp3& warps = m_context.globalWarp();
    if (warps.currentWarp()) {
        warps.setMarkersVisible(m_context.options().markers);
        warps.showMarkers();
    }
}
