#include "MenuTransition.h"

#include "base/ScreenCapture.h"
#include "foundation/KaLog.h"
#include "render/KaRenderer.h"
#include "ui/KaMainWindow.h"

namespace {

// The picture loses 70 % of its opacity in the first third of the fade,
// 95 % by two thirds.
const float kFadeCurve[] = {0.0f, 0.7f, 0.95f, 1.0f};
const float kFadeMilliseconds = 1000.0f;

} // namespace

MenuTransition::MenuTransition(GameContext& context) : captured(false), m_context(context)
{
    setName("menuTransition");
    setSizeType(Percent);
    // A little over the screen, so that no edge of it shows.
    setSize(KaVector3f32(1.01f, 1.01f, 0.0f));
    setPositionType(Percent);
    setPosition(KaVector3f32(0.5f, 0.5f, 0.0f));
    setVisible(false);
    fadeAnimation.target = this;
    fadeAnimation.setter = &KaSpriteLayout::setColor;
    fadeAnimation.onFinished.add(this, &MenuTransition::onMenuTransitionFinished, 0.0f);
}

MenuTransition::~MenuTransition()
{
    fadeAnimation.onFinished.remove(this, &MenuTransition::onMenuTransitionFinished, 0.0f);
    fadeAnimation.stop();
    if (KaI3DObject2* holder = parent())
        holder->removeChild(this);
}

void MenuTransition::captureScreen()
{
    if (fading())
        return;
    // Last of the screens, so that it covers them all.
    KaLayout& screens = m_context.orientationLayout();
    screens.removeChild(this);
    screens.addChild(this);

    // The frame as the player sees it: in a game, the panorama beneath the
    // screens.
    KaRenderer* renderer = KaRenderer::instance();
    renderer->reset();
    m_context.drawWarps();
    KaMainWindow::instance()->render();
    renderer->renderTransparentMeshes();
    captureScreenInto(*this);
    captured = true;

    const KaColor from = color();
    fadeAnimation.startValue = from;
    fadeAnimation.endValue = KaColor(from.r, from.g, from.b, 0);
    KaArray<float> curve;
    for (float value : kFadeCurve)
        curve.pushBack(value);
    fadeAnimation.setCurve(curve);
    fadeAnimation.duration = kFadeMilliseconds;
    setVisible(true);
}

void MenuTransition::finish()
{
    if (fading())
        return;
    if (!captured)
        captureScreen();
    fadeAnimation.play();
    captured = false;
}

bool MenuTransition::onMenuTransitionFinished()
{
    KaLog("[Application] onMenuTransitionFinished\n");
    setPosition(KaVector3f32(0.5f, 0.5f, 0.0f));
    const KaColor now = color();
    setColor(KaColor(now.r, now.g, now.b, 255));
    unload();
    setVisible(false);
    return false;
}
