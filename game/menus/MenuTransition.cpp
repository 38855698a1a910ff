#include "MenuTransition.h"

#include <vector>

#include "base/ScreenCapture.h"
#include "core/KaFile.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "render/KaRenderer.h"
#include "ui/KaMainWindow.h"

namespace {

const char* const kInAnimation = "2D/Menus/transitionIn.anim";
const char* const kOutAnimation = "2D/Menus/transitionOut.anim";

// The picture loses 70 % of its opacity in the first third of the fade,
// 95 % by two thirds.
const float kFadeCurve[] = {0.0f, 0.7f, 0.95f, 1.0f};
const float kFadeMilliseconds = 1000.0f;
const float kLongestStep = 86400000.0f;

// Where a slide starts, one unit from its place.
KaVector3f32 slideOffset(int direction)
{
    switch (direction) {
    case 0:
        return KaVector3f32(1.0f, 0.0f, 0.0f);
    case 1:
        return KaVector3f32(0.0f, 1.0f, 0.0f);
    case 2:
        return KaVector3f32(-1.0f, 0.0f, 0.0f);
    case 3:
        return KaVector3f32(0.0f, -1.0f, 0.0f);
    default:
        return KaVector3f32(0.0f, 0.0f, 0.0f);
    }
}

bool hasFrames(const KaSpriteLayout& sprite)
{
    return sprite.surface->isLoaded() && sprite.surface->hasFrames();
}

// The pictures of every sprite under the node, shown or not, but those under
// skipped (the curtains: theirs change on every frame).
void collectPictures(KaI3DObject2* node, const KaI3DObject2* skipped,
                     std::vector<KaIntrusivePtr<KaTiledTexture>>& pictures)
{
    if (node == skipped)
        return;
    if (KaSpriteLayout* sprite = dynamic_cast<KaSpriteLayout*>(node)) {
        if (sprite->surface->tiledTexture())
            pictures.push_back(sprite->surface->tiledTexture());
    }
    for (int i = 0; i < node->childCount(); ++i)
        if (KaI3DObject2* c = node->child(i))
            collectPictures(c, skipped, pictures);
}

} // namespace

// ------------------------------------------------------------ one slide

MenuTransition::TranslationAnim::TranslationAnim() : owner(nullptr), finished(false)
{
    m_finished.add(KaAnimation::onFinished, this, &TranslationAnim::onFinished, 0.0f);
}

MenuTransition::TranslationAnim::~TranslationAnim()
{
    m_finished.clear();
    stop();
    release();
}

void MenuTransition::TranslationAnim::init(MenuTransition* transition, const KaString& layoutName)
{
    owner = transition;
    name = layoutName;
    finished = false;
}

void MenuTransition::TranslationAnim::setTarget(KaI3DObject2* object)
{
    release();
    target = object;
    setter = &KaI3DObject2::setPosition;
    if (target)
        m_targetHidden.add(target->onWorldVisibleChanged(), this, &TranslationAnim::onTargetHidden, 0.0f);
}

void MenuTransition::TranslationAnim::release()
{
    m_targetHidden.clear();
    target = nullptr;
}

bool MenuTransition::TranslationAnim::onFinished()
{
    // The widget is still there now; later it may not be.
    release();
    finished = true;
    if (owner)
        owner->onAnimationFinished(name);
    return false;
}

bool MenuTransition::TranslationAnim::onTargetHidden()
{
    if (!target || target->worldVisible())
        return false;
    KaLog("[MenuTransition] %s went out of sight: its slide is dropped\n", name.c_str());
    release();
    stop();
    if (!finished) {
        finished = true;
        if (owner)
            owner->onAnimationFinished(name);
    }
    return false;
}

// ------------------------------------------------------------ the overlay

MenuTransition::MenuTransition(GameContext& context) : currentStep(0), captured(false), m_context(context)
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

    outLayer.setName("menuTransitionOut");
    outLayer.setSizeType(Percent);
    outLayer.setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    outLayer.setPositionType(Percent);
    outLayer.setPosition(KaVector3f32(0.5f, 0.5f, 0.0f));
    outLayer.setVisible(false);
    addChild(&outLayer);

    m_own.add(stepTimer.onAlarm, this, &MenuTransition::onStepTimer, 0.0f);
    stepTimer.start();
    m_own.add(fadeAnimation.onFinished, this, &MenuTransition::onMenuTransitionFinished, 0.0f);
    m_own.add(surface->frameAnimation.onFinished, this, &MenuTransition::onInAnimationFinished, 0.0f);
    m_own.add(outLayer.surface->frameAnimation.onFinished, this, &MenuTransition::onOutAnimationFinished, 0.0f);
}

MenuTransition::~MenuTransition()
{
    m_own.clear();
    fadeAnimation.stop();
    stop();
    outLayer.stop();
    for (unsigned i = 0; i < steps.size(); ++i)
        delete steps[i];
    steps.clear();
    removeChild(&outLayer);
    if (KaI3DObject2* holder = parent())
        holder->removeChild(this);
}

void MenuTransition::raise()
{
    KaLayout& screens = m_context.orientationLayout();
    KaLayout& planks = m_context.rotationAnim();
    screens.removeChild(this);
    if (planks.parent() == &screens)
        screens.addChildBefore(this, &planks);
    else
        screens.addChild(this);
}

void MenuTransition::start(KaString target)
{
    // The fade's end would take the curtain down with the picture.
    if (fading()) {
        fadeAnimation.stop();
        settle();
        onFinished.call();
    }
    targetName = target;
    load(KaPath(kInAnimation));
    outLayer.load(KaPath(kOutAnimation));
    raise();
    setVisible(true);
    outLayer.setVisible(false);
    sound.setLoop(false);
    sound.play();
    if (hasFrames(*this)) {
        play();
        return;
    }
    // Without a curtain the screens still switch.
    KaLog("[MenuTransition] start - no frames in %s: %s at once\n", kInAnimation, targetName.c_str());
    onInAnimationFinished();
}

bool MenuTransition::onInAnimationFinished()
{
    const KaString target = targetName;
    // The pages mostly show the same pictures (the frame, the buttons): the
    // screens' pictures are held while the old page goes and the new one
    // comes, so that it takes them as they are instead of reading them again.
    std::vector<KaIntrusivePtr<KaTiledTexture>> held;
    collectPictures(&m_context.orientationLayout(), this, held);
    onTransitionAnimFinished.call(target);
    held.clear();
    // The new screen went in before the overlay: the curtain covers it
    // until it opens.
    raise();
    if (hasFrames(outLayer)) {
        outLayer.setVisible(true);
        outLayer.play();
        unload();
        return false;
    }
    unload();
    KaLog("[MenuTransition] no frames in %s: the overlay goes at once\n", kOutAnimation);
    onOutAnimationFinished();
    return false;
}

bool MenuTransition::onOutAnimationFinished()
{
    outLayer.unload();
    setVisible(false);
    outLayer.setVisible(false);
    return false;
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
    settle();
    unload();
    setVisible(false);
    unload();
    onFinished.call();
    return false;
}

void MenuTransition::settle()
{
    setPosition(KaVector3f32(0.5f, 0.5f, 0.0f));
    const KaColor now = color();
    setColor(KaColor(now.r, now.g, now.b, 255));
}

void MenuTransition::setSound(KaString path)
{
    const KaPath file(path);
    if (file.isEmpty() || !KaBaseFile::fileExists(file))
        return;
    sound.load(file);
}

void MenuTransition::addTranslation(const KaString& chain, KaILayout* target, int direction, float duration,
                                    float stepTime)
{
    if (!target)
        return;
    TranslationAnim* step = new TranslationAnim();
    step->init(this, target->name());
    step->setTarget(target);
    chainName = chain;

    const KaVector3f32 end = target->userPosition();
    const KaVector3f32 offset = slideOffset(direction);
    const KaVector3f32 begin(end.x + offset.x, end.y + offset.y, end.z + offset.z);
    step->startValue = begin;
    step->endValue = end;
    target->setPosition(begin);
    step->duration = duration;
    KaArray<float> straight;
    straight.pushBack(0.0f);
    straight.pushBack(1.0f);
    step->setCurve(straight);

    steps.pushBack(step);
    stepTimes.pushBack(stepTime);
}

void MenuTransition::armNextStep()
{
    if (stepTimes.isEmpty())
        return;
    const unsigned last = stepTimes.size() - 1;
    const float ms = stepTimes[currentStep < last ? currentStep : last];
    // Whole milliseconds: 99.9 ms waits 99 ms. No step waits over a day.
    const float capped = ms < kLongestStep ? ms : kLongestStep;
    const uint64_t delay = capped > 0.0f ? uint64_t(capped) * 1000u : 0u;
    stepTimer.setAlarm(delay);
}

void MenuTransition::playChain()
{
    if (steps.isEmpty())
        return;
    currentStep = 0;
    // A step whose widget went already has nothing to move.
    if (!steps[0]->finished)
        steps[0]->play();
    if (steps.size() > 1)
        armNextStep();
}

bool MenuTransition::onStepTimer()
{
    if (currentStep + 1 < steps.size()) {
        ++currentStep;
        TranslationAnim* step = steps[currentStep];
        if (!step->finished)
            step->play();
        if (currentStep + 1 < steps.size())
            armNextStep();
    }
    return false;
}

void MenuTransition::onAnimationFinished(KaString)
{
    for (unsigned i = 0; i < steps.size(); ++i)
        if (!steps[i]->finished)
            return;
    // The report may come from inside a step's own signal: the steps go
    // after the frame.
    while (!steps.isEmpty()) {
        TranslationAnim* step = steps[steps.size() - 1];
        steps.remove(steps.size() - 1);
        step->deleteLater();
    }
    stepTimes.clear();
    stepTimer.clearAlarm();
    const KaString chain = chainName;
    onTranslationsFinished.call(chain);
}
