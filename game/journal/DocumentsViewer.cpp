/*
 * Shows one image of a document at a time, with an optional script GUI on top, and turns clicks
 * into "next image" or "close". Load builds the frame; showDocument then fills it, and
 * hideDocument empties it and tells the game script. The fades and the button records both refer
 * to objects inside documentGui, so wherever that GUI is unloaded they are taken down first. A
 * shared timer and click count decide between a single and a double click. The remaining setters
 * let scripts change the loaded GUI by object name.
 */
#include "DocumentsViewer.h"

#include "base/GameContext.h"
#include "base/GuiLookup.h"
#include "base/ScriptCalls.h"
#include "base/WholeNumber.h"
#include "core/KaFile.h"
#include "core/KaLua.h"
#include "foundation/KaPath.h"
#include "media/KaSoundManager.h"
#include "scene/KaTiledSurface.h"
#include "ui/KaButtonLayout.h"
#include "warp/KaGlobalWarp3.h"
#include "warp/KaWarp3.h"

namespace {

// The resting cursor, put back whenever a marker's picture may have been in use.
const char* const kArrowCursor = "2D/arrow6.png";
const char* const kCloseSound = "Sounds/SFX/Clic_News-GPS.ogg";
// Two clicks closer than this are a double click.
const uint64_t kDoubleClickTime = 200000;

bool contains(const KaString& text, const char* part)
{
    return text.find(KaString(part));
}

} // namespace

// The record keeps a reference to the viewer, which owns it through its buttons array and deletes
// it in destroyButtons.
DocumentButton::DocumentButton(DocumentsViewer& viewer, const KaString& buttonKey, int32_t buttonIndex)
    : key(buttonKey), index(buttonIndex), m_viewer(viewer)
{
}

bool DocumentButton::onValidated()
{
    m_viewer.buttonValidated(*this);
    return false;
}

bool DocumentButton::onHover()
{
    m_viewer.showMarkerCursor(index);
    return false;
}

DocumentsViewer::FadeAnim::FadeAnim(DocumentsViewer& viewer) : m_viewer(viewer)
{
}

DocumentsViewer::FadeAnim::~FadeAnim()
{
}

bool DocumentsViewer::FadeAnim::onEnded()
{
    // The fade leaves the list first, so that stopFades cannot reach it again. It is deleted later
    // rather than here because this handler runs from the fade's own onFinished signal.
    unsigned int index = 0;
    if (m_viewer.fades.find(this, &index))
        m_viewer.fades.remove(index);
    deleteLater();
    return false;
}

DocumentsViewer::DocumentsViewer(GameContext& context) : level(0), clickCount(0), m_context(context)
{
    // Connected for the viewer's whole life, unlike the clicks, which are bound in Load and
    // released in unload.
    m_own.add(clickTimer.onAlarm, this, &DocumentsViewer::resolveClicks, 0.0f);
}

DocumentsViewer::~DocumentsViewer()
{
    // The alarm is cut off first, so it cannot reach a viewer half taken down. The rest runs while
    // documentGui still exists, which destroyButtons needs to find the buttons.
    m_own.clear();
    stopFades();
    destroyButtons();
}

void DocumentsViewer::Load()
{
    setVisible(false);
    setName("documentsViewer");
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    gui.load("DocumentsViewer/DocumentsViewer.lua");
    if (KaButtonLayout* viewer = guiButton(gui, "documentsViewer")) {
        addChild(viewer);
        m_viewerClicks.add(viewer->onValidatedSignal, this, &DocumentsViewer::onViewerClicked, 0.0f);
    }
}

void DocumentsViewer::unload()
{
    // Comes before gui.unload because hideDocument recognises a loaded viewer by its
    // "zoomedSprite"; with the GUI gone it would skip the closing steps and the script call.
    hideDocument();
    if (KaButtonLayout* viewer = gui.buttonLayout("documentsViewer")) {
        m_viewerClicks.clear();
        removeChild(viewer);
    }
    gui.unload();
}

void DocumentsViewer::buttonValidated(const DocumentButton& button)
{
    // For button 1 on image 2 of "map" the script receives "map_zoomed_2" and "button1".
    callGameScript(m_context, "OnShowedDocumentButtonValidated", button.key, numberedName("button", button.index));
}

// Finds each button again by its number, so it has to run while documentGui still holds the
// buttons the records were made for. The handlers come off before the record is deleted, or the
// button's signals would call a deleted object.
void DocumentsViewer::destroyButtons()
{
    for (unsigned int i = 0; i < buttons.size(); ++i) {
        DocumentButton* record = buttons[i];
        if (KaButtonLayout* button = documentGui.buttonLayout(numberedName("button", record->index))) {
            button->onValidatedSignal.remove(record, &DocumentButton::onValidated, 0.0f);
            button->onMouseOverSignal.remove(record, &DocumentButton::onHover, 0.0f);
        }
        delete record;
    }
    buttons.clear();
}

void DocumentsViewer::stopFades()
{
    while (!fades.isEmpty()) {
        FadeAnim* fade = fades[fades.size() - 1];
        fades.remove(fades.size() - 1);
        // Disconnected before stop, so that stopping cannot run onEnded and request the deletion a
        // second time. The target is cleared because the object outlives this call until its
        // deferred deletion, while the sprite may be gone sooner.
        fade->onFinished.remove(fade, &FadeAnim::onEnded, 0.0f);
        fade->stop();
        fade->target = nullptr;
        fade->deleteLater();
    }
}

void DocumentsViewer::showDocument(const KaString& docName, int32_t imageLevel)
{
    m_context.setCursor(kArrowCursor);
    if (KaWarp3* warp = m_context.globalWarp().currentWarp())
        warp->setMarkersVisible(false);
    name = docName;
    level = imageLevel;

    KaString base;
    // For "map" and level 0 this gives "DocumentsBrowser/Documents/map_zoomed_0", the stem shared
    // by the picture and the script.
    base.format("DocumentsBrowser/Documents/%s_zoomed_%d", docName.c_str(), imageLevel);
    KaSpriteLayout* zoomed = guiSprite(gui, "zoomedSprite");
    const char* const pictures[] = {".png", ".jpg"};
    // The first file that exists is used, so a .png hides a .jpg of the same stem. With neither,
    // the picture before stays.
    for (const char* extension : pictures) {
        const KaPath path(base + extension);
        if (!KaBaseFile::fileExists(path))
            continue;
        if (zoomed)
            zoomed->load(path);
        break;
    }
    // An image without a script keeps the GUI of the one before.
    const KaPath scriptPath(base + ".lua");
    if (KaBaseFile::fileExists(scriptPath)) {
        // The old GUI's fades and buttons go with it.
        stopFades();
        // Has to precede the unload, since the handlers are removed through the buttons of the old
        // GUI.
        destroyButtons();
        documentGui.unload();
        documentGui.load(scriptPath);
        if (KaLayout* root = guiNode(documentGui, "root"))
            if (zoomed)
                zoomed->addChild(root);
        const KaString key = docName + numberedName("_zoomed_", imageLevel);
        // The numbers must run from 0 without a gap: with "button0", "button1" and "button3" the
        // last one is not bound.
        for (int32_t i = 0;; ++i) {
            KaButtonLayout* button = documentGui.buttonLayout(numberedName("button", i));
            if (!button)
                break;
            DocumentButton* record = new DocumentButton(*this, key, i);
            button->onValidatedSignal.add(record, &DocumentButton::onValidated, 0.0f);
            button->onMouseOverSignal.add(record, &DocumentButton::onHover, 0.0f);
            buttons.pushBack(record);
            // With this option a marker only lends its picture to the cursor, so it is hidden from
            // the start.
            if (m_context.options().contextualCursor)
                if (KaSpriteLayout* marker = documentGui.spriteLayout(numberedName("marker", i)))
                    marker->setVisible(false);
        }
    }

    setVisible(true);
    clickCount = 0;
    // Called last, so the script finds the new GUI loaded and can change it through the setters
    // below.
    callGameScript(m_context, "OnDocumentOpened", docName);
}

void DocumentsViewer::hideDocument()
{
    // Kept aside because the field is emptied at once: when the script hears of the closing,
    // hasDocument() is already false unless it opens another document.
    const KaString closed = name;
    name = KaString();
    // Only a loaded viewer has a document to close.
    if (KaSpriteLayout* zoomed = gui.spriteLayout("zoomedSprite")) {
        zoomed->unload();
        setVisible(false);
        stopFades();
        destroyButtons();
        documentGui.unload();
        // A button's marker may be the cursor: it goes with the document,
        // and the script has the last word.
        m_context.setCursor(kArrowCursor);
        callGameScript(m_context, "OnDocumentClosed", closed);
    }
    // A first click may still be waiting for its alarm, which would otherwise show the next image
    // of a document already closed.
    clickTimer.stop();
    clickTimer.clearAlarm();
    clickCount = 0;

    KaGlobalWarp3& warps = m_context.globalWarp();
    // Undoes the hiding done in showDocument, but follows the player's marker option instead of
    // always showing them.
    if (warps.currentWarp()) {
        warps.setMarkersVisible(m_context.options().markers);
        warps.showMarkers();
    }
}

// The first click arms the alarm and nothing is shown yet, because a second click may follow.
// Either that click or the alarm leads to resolveClicks, whichever comes first.
bool DocumentsViewer::onViewerClicked()
{
    ++clickCount;
    if (clickCount == 1) {
        clickTimer.stop();
        clickTimer.start();
        clickTimer.setAlarm(kDoubleClickTime);
    } else if (clickCount == 2) {
        resolveClicks();
    }
    return false;
}

bool DocumentsViewer::resolveClicks()
{
    // Read before the timer is stopped. The time alone tells the two cases apart: a second click
    // after 120 ms gives 120000, below 200000, and closes the document, while an alarm at 200000
    // or more moves on to level + 1.
    const double elapsed = clickTimer.timeElapsed();
    clickTimer.stop();
    clickTimer.clearAlarm();
    clickCount = 0;
    if (elapsed < double(kDoubleClickTime)) {
        if (KaSoundManager* sounds = KaSoundManager::instance())
            sounds->playSound(kCloseSound, 1.0f, "sfx");
        hideDocument();
    } else {
        showDocument(name, level + 1);
    }
    return false;
}

void DocumentsViewer::showMarkerCursor(int32_t n)
{
    if (!m_context.options().contextualCursor)
        return;
    KaSpriteLayout* marker = documentGui.spriteLayout(numberedName("marker", n));
    KaButtonLayout* button = documentGui.buttonLayout(numberedName("button", n));
    // A hidden button or a marker without a loaded surface leaves the cursor as it is.
    if (!marker || !button || !button->visible() || !marker->surface)
        return;
    m_context.setCursor(marker->surface->path());
}

void DocumentsViewer::setLayoutEnable(const KaString& objectName, bool enabled)
{
    // Only buttons are looked up, so the name of another kind of layout has no effect.
    if (KaButtonLayout* button = documentGui.buttonLayout(objectName))
        button->setEnable(enabled);
}

void DocumentsViewer::setSpriteImage(const KaString& spriteName, const KaString& path)
{
    if (KaSpriteLayout* sprite = documentGui.spriteLayout(spriteName))
        sprite->load(KaPath(path));
}

void DocumentsViewer::setSpritePlay(const KaString& spriteName, bool play)
{
    KaSpriteLayout* sprite = documentGui.spriteLayout(spriteName);
    if (!sprite)
        return;
    if (play)
        sprite->play();
    else
        sprite->stop();
}

void DocumentsViewer::setLayoutPosition(const KaString& objectName, float x, float y)
{
    // Any layout can be moved; its third coordinate is set to 0 each time.
    if (KaILayout* layout = documentGui.layout(objectName))
        layout->setPosition(KaVector3f32(x, y, 0.0f));
}

// Without the contextual cursor this is a plain show or hide. With it the name decides, and
// "marker" is tested before "button", so a name containing both is treated as a marker.
void DocumentsViewer::setLayoutVisible(const KaString& objectName, bool visible)
{
    KaILayout* layout = documentGui.layout(objectName);
    if (!layout)
        return;
    const bool contextual = m_context.options().contextualCursor;
    if (contextual && contains(objectName, "marker")) {
        // Markers are the cursor's pictures, never shown themselves.
        if (!visible)
            m_context.setCursor(kArrowCursor);
        return;
    }
    if (contextual && contains(objectName, "button")) {
        layout->setVisible(visible);
        // A name that is not "button" and a number has no marker.
        const KaString prefix("button");
        int n = -1;
        // "button12" gives 12 and hides "marker12", whether the button is being shown or hidden.
        // The remainder must be a whole number of 0 or more; otherwise only the button itself
        // changes.
        if (objectName.beginsWith(prefix) && scanWholeNumber(objectName.c_str() + prefix.length(), n) && n >= 0)
            if (KaSpriteLayout* marker = documentGui.spriteLayout(numberedName("marker", n)))
                marker->setVisible(false);
        // The hidden button's marker may be the current cursor, so the arrow comes back.
        if (!visible)
            m_context.setCursor(kArrowCursor);
        return;
    }
    layout->setVisible(visible);
}

void DocumentsViewer::fadeSprite(const KaString& spriteName, int32_t fromAlpha, int32_t toAlpha, float duration)
{
    KaSpriteLayout* sprite = documentGui.spriteLayout(spriteName);
    if (!sprite)
        return;
    FadeAnim* fade = new FadeAnim(*this);
    fade->duration = duration;
    const KaColor colour = sprite->color();
    // Only the alpha moves; red, green and blue stay as the sprite has them now. Keeping the low
    // eight bits turns 256 into 0, 300 into 44 and -1 into 255.
    fade->startValue = KaColor(colour.r, colour.g, colour.b, uint8_t(uint32_t(fromAlpha) & 0xFFu));
    fade->endValue = KaColor(colour.r, colour.g, colour.b, uint8_t(uint32_t(toAlpha) & 0xFFu));
    fade->target = sprite;
    fade->setter = &KaSpriteLayout::setColor;
    KaArray<float> straight;
    straight.pushBack(0.0f);
    straight.pushBack(1.0f);
    fade->curve.loadFromArray(straight);
    fade->onFinished.add(fade, &FadeAnim::onEnded, 0.0f);
    // Listed before play, so that onEnded finds the fade even if it finishes at once.
    fades.pushBack(fade);
    fade->play();
    // The sprite is shown whatever the target alpha, and onEnded does not hide it: after a fade to
    // 0 it is still visible as a layout, with alpha 0.
    sprite->setVisible(true);
}
