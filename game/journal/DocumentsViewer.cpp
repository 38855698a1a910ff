#include "DocumentsViewer.h"

#include "base/GameContext.h"
#include "base/GuiLookup.h"
#include "core/KaLua.h"
#include "warp/KaGlobalWarp3.h"

DocumentsViewer::DocumentsViewer(GameContext& context) : m_context(context)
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
