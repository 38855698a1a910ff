/*
 * Runs the animated backdrop of the menus: a drifting sky that replays itself, a choice of two
 * logos and three lightning bolts. Each bolt goes round its own loop: its timer's alarm strikes
 * it, the strike plays its animation and the shared flash, and the animation's end arms the timer
 * again. enter() starts these loops and leave() breaks them before the GUI goes. Periods and
 * alarms are in microseconds, animation durations in milliseconds.
 */
#include "GlobalMenu.h"

#include "MenuTransition.h"
#include "base/GuiLookup.h"
#include "foundation/KaLog.h"
#include "foundation/KaMathUtil.h"
#include "media/KaSoundManager.h"

namespace {

const char* const kBoltNames[GlobalMenu::kBolts] = {"lightning0", "lightning1", "lightning2"};

const KaColor kOpaqueWhite(255, 255, 255, 255);
const KaColor kClearWhite(255, 255, 255, 0);

// A bolt flares at nine tenths, holds full from a sixth to a third of its
// second, then fades out.
const float kBoltCurve[] = {0.1f, 0.0f, 0.0f, 0.5f, 0.8f, 0.9f, 1.0f};
const float kBoltMilliseconds = 1000.0f;
// The flash waits a tenth of a second (the light before the sky lights
// up), peaks at 200 ms and is gone at 400 ms.
const float kFlashCurve[] = {1.0f, 1.0f, 0.0f, 0.8f, 1.0f};
const float kFlashMilliseconds = 400.0f;
// The sky layers let the moving sky show through.
const uint8_t kSkyLayerAlpha = 125;

// A curve sample of 0 means opaque and 1 means clear, spread evenly over the duration. The flash's
// five samples lie 100 ms apart, so its 0.8 at 300 ms leaves a fifth of the alpha, 51 of 255. The
// array's length is deduced, so curves of different lengths fit.
template <size_t N>
void setUp(GlobalMenu::ColorAnim& anim, KaSpriteLayout* target, float milliseconds, const float (&curve)[N])
{
    anim.target = target;
    anim.setter = &KaSpriteLayout::setColor;
    anim.duration = milliseconds;
    anim.startValue = kOpaqueWhite;
    anim.endValue = kClearWhite;
    KaArray<float> samples;
    for (float value : curve)
        samples.pushBack(value);
    anim.setCurve(samples);
}

} // namespace

GlobalMenu::GlobalMenu(GameContext& context, MenuTransition& transition)
    : lightningPeriod(kDefaultLightningPeriod), m_context(context), m_transition(transition), m_sky(nullptr)
{
    setName("GlobalMenu");
    // The index travels with the connection, so one handler serves all the timers. These
    // connections are made once, while those in m_animationEnds are made anew at each loading
    // enter().
    for (int i = 0; i < kBolts; ++i)
        lightningTimers[i].onAlarm.add(this, &GlobalMenu::onLightningTimer, i, 0.0f);
}

GlobalMenu::~GlobalMenu()
{
    if (gui.loaded)
        leave();
    if (KaI3DObject2* holder = parent())
        holder->removeChild(this);
}

// Takes plain decimal digits only: "250000" is accepted, while "-5", "1.5", "0" and an empty text
// are refused. On refusal the caller's period is left untouched.
bool GlobalMenu::parseLightningPeriod(const KaString& text, uint64_t& period)
{
    const char* digits = text.c_str();
    if (!digits || !*digits)
        return false;
    uint64_t value = 0;
    for (const char* c = digits; *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        value = value * 10 + uint64_t(*c - '0');
        // Stops before the sum could wrap.
        if (value > kLongestLightningPeriod)
            return false;
    }
    if (value == 0)
        return false;
    period = value;
    return true;
}

void GlobalMenu::enter(bool usualLogo)
{
    // Already up, the backdrop keeps its sky and bolts running; a second set-up would connect the
    // animation ends twice.
    if (gui.loaded) {
        showLogo(usualLogo);
        passWipeSound();
        return;
    }

    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, userSize().z));
    gui.load("GUI/GlobalMenu.lua");
    if (KaButtonLayout* root = guiButton(gui, "globalMenu"))
        addChild(root);
    // Under the plank overlay, which stays above every screen.
    KaLayout& screens = m_context.orientationLayout();
    screens.removeChild(this);
    screens.addChildBefore(this, &m_context.rotationAnim());
    passWipeSound();
    readLightningPeriod();

    m_sky = guiPositionAnimation(gui, "animatedSky");
    if (m_sky) {
        m_animationEnds.add(m_sky->onFinished, this, &GlobalMenu::onAnimatedSkyFinished, 0.0f);
        m_sky->target = guiNode(gui, "animatedSky");
        m_sky->play();
    }
    for (const char* name : {"animatedSky0", "animatedSky1"}) {
        if (KaSpriteLayout* layer = guiSprite(gui, name)) {
            KaColor colour = layer->color();
            colour.a = kSkyLayerAlpha;
            layer->setColor(colour);
        }
    }
    showLogo(usualLogo);

    for (int i = 0; i < kBolts; ++i) {
        m_animationEnds.add(lightningAnims[i].onFinished, this, &GlobalMenu::onLightningFinished, i, 0.0f);
        setUp(lightningAnims[i], boltSprite(i), kBoltMilliseconds, kBoltCurve);
    }
    // The bolts' first strikes come half a period apart.
    const uint64_t p = lightningPeriod;
    // The bases lie a tenth of a period early because armBolt() adds up to a fifth. With a period
    // of 10 s they are 4, 9 and 14 s, so the first strikes fall at 4 to 6, 9 to 11 and 14 to 16 s.
    const uint64_t bases[kBolts] = {p / 2 - p / 10, p - p / 10, 3 * p / 2 - p / 10};
    for (int i = 0; i < kBolts; ++i) {
        lightningTimers[i].start();
        armBolt(i, bases[i]);
    }
}

void GlobalMenu::leave()
{
    // Alarms and connections go first, so that neither a strike nor an animation's end can start
    // anything while the rest is taken down.
    for (KaTimer& timer : lightningTimers)
        timer.clearAlarm();
    m_animationEnds.clear();
    if (m_sky) {
        m_sky->stop();
        m_sky = nullptr;
    }
    for (int i = 0; i < kBolts; ++i) {
        // Stopped, the bolt's end is not heard of: nothing is armed again.
        lightningAnims[i].stop();
        // The sprite belongs to the GUI unloaded below, so the animation must not keep pointing at
        // it.
        lightningAnims[i].target = nullptr;
    }
    flashAnim.stop();
    flashAnim.target = nullptr;
    gui.unload();
}

void GlobalMenu::showLogo(bool usualLogo)
{
    guiSetVisible(gui, "logoUsual", usualLogo);
    guiSetVisible(gui, "logoSpecial", !usualLogo);
}

bool GlobalMenu::flash()
{
    // All bolts share this one flash: a strike during another's flash starts it over and plays the
    // thunder again.
    flashAnim.stop();
    const KaString thunder = guiString(gui, "lightningSound");
    if (!thunder.isEmpty())
        KaSoundManager::instance()->playSound(thunder, 1.0f, "sfx");
    KaSpriteLayout* sprite = guiSprite(gui, "flash");
    setUp(flashAnim, sprite, kFlashMilliseconds, kFlashCurve);
    flashAnim.play();
    if (sprite)
        sprite->setVisible(true);
    return false;
}

bool GlobalMenu::onAnimatedSkyFinished()
{
    if (m_sky)
        m_sky->play();
    return false;
}

bool GlobalMenu::onLightningTimer(int bolt)
{
    strike(bolt);
    return false;
}

bool GlobalMenu::onLightningFinished(int bolt)
{
    boltEnded(bolt);
    return false;
}

void GlobalMenu::strike(int bolt)
{
    if (KaSpriteLayout* sprite = boltSprite(bolt))
        sprite->setVisible(true);
    lightningAnims[bolt].play();
    flash();
}

// Armed only now, a bolt cannot strike while its own animation still plays. With a period of 10 s
// the wait is 9 to 11 s, so its strikes come about 10 to 12 s apart, the animation's second
// included.
void GlobalMenu::boltEnded(int bolt)
{
    if (KaSpriteLayout* sprite = boltSprite(bolt))
        sprite->setVisible(false);
    // The same bolt strikes again 0.9 to 1.1 periods after this one ended.
    armBolt(bolt, lightningPeriod - lightningPeriod / 10);
}

void GlobalMenu::armBolt(int bolt, uint64_t base)
{
    // At most an hour: a fifth of it fits the draw's 32 bits.
    const uint32_t spread = uint32_t(lightningPeriod / 5);
    const uint64_t draw = uint64_t(KaRandomInt(0, spread));
    lightningTimers[bolt].setAlarm(base + draw);
}

void GlobalMenu::readLightningPeriod()
{
    const KaVariant value = gui.value("lightningTimer");
    const KaString text = value.toString();
    // It is optional.
    if (value.type() == KaVariant::Empty || (value.type() == KaVariant::String && text.isEmpty()))
        return;
    uint64_t period = 0;
    // Only a string is parsed; a value of another type goes to the log. The period then stays as
    // it was, which may be the one an earlier enter() read.
    if (value.type() == KaVariant::String && parseLightningPeriod(text, period)) {
        lightningPeriod = period;
        return;
    }
    KaLog("[GlobalMenu] lightningTimer \"%s\" is no whole number of microseconds from 1 to %llu; "
          "the period stays %llu\n",
          value.type() == KaVariant::String ? text.c_str() : "(not a string)",
          static_cast<unsigned long long>(kLongestLightningPeriod),
          static_cast<unsigned long long>(lightningPeriod));
}

void GlobalMenu::passWipeSound()
{
    // The sound's name comes from this GUI, so this must follow the load.
    m_transition.setSound(guiString(gui, "transitionAnimSound"));
}

KaSpriteLayout* GlobalMenu::boltSprite(int bolt)
{
    // Looked up at each use rather than stored, so no pointer outlives the GUI; callers test for
    // null.
    return guiSprite(gui, kBoltNames[bolt]);
}
