#include "HowTo.h"

#include <algorithm>
#include <GL/gl.h>

#include "GlobalMenu.h"
#include "RotationAnim.h"
#include "base/ProgramObjects.h"
#include "core/KaCore.h"
#include "core/KaFile.h"
#include "foundation/KaLog.h"
#include "render/KaRenderer.h"
#include "scene/KaCamera.h"
#include "ui/KaMainWindow.h"
#include "xmlgui/KaSprite.h"
#include "xmlgui/KaSpriteButton.h"

namespace {

const char* const kPagesFolder = "2D/bd/Colored/";
const char* const kClosingPlanks[] = {"portraitClosePlancheHaut", "portraitClosePlancheBas"};
// Before and after every sprite, whatever its depth.
const float kUnderPages = 1.0e9f;
const float kOverPages = -1.0e9f;

template <class T>
T* entry(const KaMap<KaString, T*>& map, const char* name)
{
    typename KaMap<KaString, T*>::Iterator it = map.find(name);
    if (it != map.end())
        return it.value();
    KaLog("[HowTo] %s has no \"%s\"\n", HowTo::kScript, name);
    return nullptr;
}

} // namespace

const char* const HowTo::kScript = "GUI/HowTo.xml";
const KaString (&HowTo::pageNames)[12] = helpPageImageNames;

HowTo::HowTo(GameContext& context, RotationAnim& planks, GlobalMenu& background)
    : pageIndex(0), sprite(nullptr), skipButton(nullptr), pageButton(nullptr), m_context(context),
      m_planks(planks), m_background(background), m_drawing(false)
{
}

HowTo::~HowTo()
{
    leave();
}

bool HowTo::enter()
{
    leave();
    pageIndex = 0;
    if (!gui.Load(kScript)) {
        KaLog("[HowTo] enter - %s cannot be read: no help pages\n", kScript);
        return false;
    }
    pageButton = entry(gui.spriteButtons, "pageButton");
    skipButton = entry(gui.spriteButtons, "skipButton");
    sprite = entry(gui.sprites, "frame");
    if (!pageButton) {
        leave();
        return false;
    }
    // The background's translucent layers are drawn at the end of the
    // frame, over the pages; it goes, its storm with it, and the main menu
    // brings it back.
    m_background.leave();
    m_clicks.add(pageButton->button.onClick, this, &HowTo::onNextPage, 0.0f);
    if (skipButton)
        m_clicks.add(skipButton->button.onClick, this, &HowTo::finish, 0.0f);
    m_drawHooks.add(KaMainWindow::instance()->onAfterDraw, this, &HowTo::onBeforePages, kUnderPages);
    m_drawHooks.add(KaMainWindow::instance()->onAfterDraw, this, &HowTo::onAfterPages, kOverPages);
    m_drawing = true;
    onNextPage();
    fitToWindow();
    return true;
}

KaString HowTo::nextImagePath()
{
    pageIndex += 1;
    KaString path(kPagesFolder);
    path.append(KaCore::instance()->language());
    path.append(pageNames[pageIndex - 1]);
    return path;
}

bool HowTo::onNextPage()
{
    if (!pageButton)
        return false;
    // The table ends with an empty name, so the index stays within it.
    while (!pageNames[pageIndex].isEmpty()) {
        const KaString path = nextImagePath();
        if (KaBaseFile::fileExists(path)) {
            pageButton->load(path);
            return false;
        }
        KaLog("[HowTo] onNextPage - no picture %s: page skipped\n", path.c_str());
    }
    finish();
    return false;
}

bool HowTo::finish()
{
    m_clicks.clear();
    if (!m_planks.gui.loaded) {
        onCloseFinished();
        return false;
    }
    // The translucent pictures are drawn at the end of the frame, over the
    // planks: only the page stays under them.
    if (skipButton)
        skipButton->setVisible(false);
    if (sprite)
        sprite->visible = false;
    m_planksOpened.clear();
    m_planksOpened.add(m_planks.onPortraitOpened, this, &HowTo::onCloseFinished, 0.0f);
    m_planks.portraitClose();
    // The planks only ever open from here: once they have shut, whatever
    // the script's timing.
    stopWatchingPlanks();
    for (const char* name : kClosingPlanks) {
        KaLuaGUI::PositionAnimation* plank = m_planks.gui.layoutPositionLinearAnimation(name);
        if (plank && !plank->timer.stopped) {
            m_planksClosing.add(plank->onFinished, this, &HowTo::onPlanksClosed, 0.0f);
            m_closing.pushBack(plank);
        }
    }
    if (m_closing.size() == 0)
        m_planks.portraitOpen();
    return false;
}

bool HowTo::onPlanksClosed()
{
    for (unsigned int i = 0; i < m_closing.size(); ++i)
        if (!m_closing[i]->timer.stopped)
            return false;
    stopWatchingPlanks();
    m_planks.portraitOpen();
    return false;
}

bool HowTo::onCloseFinished()
{
    leave();
    m_context.showMainMenu();
    return false;
}

void HowTo::leave()
{
    if (sprite) {
        if (sprite->texture)
            sprite->unload();
        sprite->setSize(KaVector3f32(0.0f, 0.0f, 0.0f));
    }
    m_clicks.clear();
    if (skipButton)
        skipButton->unload();
    if (pageButton)
        pageButton->unload();
    m_planksOpened.clear();
    stopWatchingPlanks();
    if (m_drawing) {
        m_drawHooks.clear();
        m_drawing = false;
    }
    sprite = nullptr;
    skipButton = nullptr;
    pageButton = nullptr;
    // The widgets go after the frame: this may run inside a click of theirs.
    gui.clear();
}

bool HowTo::onBeforePages()
{
    // The window may have changed its size since the last frame.
    fitToWindow();
    // The screens' depths would hide parts of the pages.
    KaRenderer::instance()->clear(GL_DEPTH_BUFFER_BIT);
    return false;
}

bool HowTo::onAfterPages()
{
    KaCamera* camera = KaMainWindow::instance()->windowCamera.get();
    if (!camera)
        return false;
    KaRenderer::instance()->clear(GL_DEPTH_BUFFER_BIT);
    camera->applyProjection();
    camera->applyTransformations();
    m_planks.draw();
    KaCamera::restore();
    return false;
}

void HowTo::fitToWindow()
{
    if (!pageButton)
        return;
    const KaVector3f32 page = pageButton->size();
    const KaVector3f32 window = KaMainWindow::instance()->size();
    if (page.x <= 0.0f || page.y <= 0.0f || window.x <= 0.0f || window.y <= 0.0f)
        return;
    const float k = std::min(window.x / page.x, window.y / page.y);
    gui.setScale(KaVector3f32(k, k, 1.0f));
    gui.setPosition(KaVector3f32((window.x - page.x * k) / 2.0f, (window.y - page.y * k) / 2.0f, 0.0f));
}

void HowTo::stopWatchingPlanks()
{
    m_planksClosing.clear();
    m_closing.clear();
}
