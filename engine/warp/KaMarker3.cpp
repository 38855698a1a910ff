#include "KaMarker3.h"

#include <cmath>

#include "ui/KaButtonLayout.h"
#include "scene/KaCamera.h"
#include "ui/KaLayout.h"
#include "ui/KaSpriteLayout.h"

KaMarker3::KaMarker3()
    : visible(true),
      shown(false),
      position(0.0f, 0.0f, 0.0f),
      button(nullptr),
      upSprite(nullptr),
      downSprite(nullptr),
      disabledSprite(nullptr),
      type(-1),
      parent(nullptr)
{
}

KaMarker3::~KaMarker3()
{
    if (button) {
        // The pictures leave the button before they go, so that the button
        // never holds a layout that is gone.
        button->setUpLayout(nullptr);
        button->setDownLayout(nullptr);
        button->setDisabledLayout(nullptr);
        button->onValidatedSignal.remove(this, &KaMarker3::onButtonClicked);
        // The parent it was given may be gone already: ask the button.
        if (KaI3DObject2* holder = button->parent())
            holder->removeChild(button);
    }
    delete upSprite;
    delete downSprite;
    delete disabledSprite;
    delete button;
}

KaSpriteLayout* KaMarker3::stateSprite(KaSpriteLayout*& sprite, void (KaButtonLayout::*setter)(KaLayout*))
{
    if (!sprite) {
        sprite = new KaSpriteLayout();
        (button->*setter)(sprite);
    }
    return sprite;
}

void KaMarker3::setVisuals(const KaString& upPath, const KaString& downPath, const KaString& disabledPath)
{
    if ((!upPath.isEmpty() || !downPath.isEmpty() || !disabledPath.isEmpty()) && !button) {
        button = new KaButtonLayout();
        // The press and release go on to the panorama behind: a drag that
        // starts on a marker turns the view like any other. The panorama
        // leaves a release its marker clicked unpicked.
        button->clickPassThrough = true;
        if (parent)
            parent->addChild(button);
        button->onValidatedSignal.add(this, &KaMarker3::onButtonClicked, 0.0f);
        button->setVisible(visible && shown);
    }
    if (!upPath.isEmpty()) {
        KaSpriteLayout* sprite = stateSprite(upSprite, &KaButtonLayout::setUpLayout);
        sprite->load(KaPath(upPath));
        sprite->surface->frameAnimation.repeatCount = -1;
        sprite->play();
    }
    if (!downPath.isEmpty())
        stateSprite(downSprite, &KaButtonLayout::setDownLayout)->load(KaPath(downPath));
    if (!disabledPath.isEmpty())
        stateSprite(disabledSprite, &KaButtonLayout::setDisabledLayout)->load(KaPath(disabledPath));
    if (upSprite)
        button->setSize(upSprite->size());
}

void KaMarker3::updateButton(KaCamera& camera)
{
    if (!visible || !button)
        return;
    const KaVector3f32 p = camera.projectPoint(position);
    const uint32_t width = camera.viewportWidth;
    const uint32_t height = camera.viewportHeight;
    // Behind the viewer the depth is above 1; a point that projects to
    // nothing finite (or a viewport without area) has no place either.
    if (p.z <= 1.0f && width != 0 && height != 0 && std::isfinite(p.x) && std::isfinite(p.y)) {
        button->setPosition(KaVector3f32(p.x / float(width), p.y / float(height), p.z));
        button->setVisible(true);
    } else {
        button->setVisible(false);
    }
}

bool KaMarker3::onButtonClicked()
{
    // A handler may delete this marker: the signal gets its own copy.
    const KaString copy = name;
    onClicked.call(copy);
    return false;
}

KaPath KaMarker3::visualPath() const
{
    if (!upSprite)
        return KaPath();
    return upSprite->surface->path();
}

void KaMarker3::setVisible(bool value)
{
    visible = value;
    showButton(visible && shown);
}

void KaMarker3::setShown(bool value)
{
    shown = value;
    showButton(visible && shown);
}

void KaMarker3::setColor(const KaColor& color)
{
    if (button)
        button->setColor(color);
}

KaColor KaMarker3::color() const
{
    return button ? button->color() : KaColor();
}

void KaMarker3::releaseButton()
{
    // Stored first: the up look comes back without a state signal. The
    // press is forgotten: its release clicks nothing.
    if (button) {
        button->setEnable(true);
        button->reset();
    }
}

void KaMarker3::showButton(bool value)
{
    if (button)
        button->setVisible(value);
}
