#include "KaCheckBox.h"


#include <tinyxml.h>

#include "foundation/KaLog.h"
#include "core/KaResource.h"
#include "ui/KaScreen.h"
#include "KaXmlValue.h"

namespace {

void readMargin(const TiXmlElement* element, const char* tag, float& margin)
{
    const TiXmlElement* child = element->FirstChildElement(tag);
    if (!child)
        return;
    KaXmlReadReal(child->Attribute("value"), tag, margin);
}

KaIntrusivePtr<KaImage> registryImage(const char* file)
{
    const KaPath path(file);
    KaIntrusivePtr<KaImage> image = KaResourceManager::instance()->getResource<KaImage>(path);
    if (!image)
        KaLog("[KaCheckBox::loadXml] No picture in %s\n", path.c_str());
    return image;
}

} // namespace

KaCheckBox::KaCheckBox()
    : active(false),
      mode(Normal),
      activeSprite(KaScreen::instance()),
      unactiveSprite(KaScreen::instance()),
      disabledActiveSprite(KaScreen::instance()),
      disabledUnactiveSprite(KaScreen::instance()),
      leftMargin(0.0f),
      rightMargin(0.0f),
      bottomMargin(0.0f),
      topMargin(0.0f)
{
    button.setVisible(true);
    button.onClick.add(this, &KaCheckBox::toggle);
    button.onDown.add(this, &KaCheckBox::onButtonDown);
    button.onUp.add(this, &KaCheckBox::onButtonUp);
}

KaCheckBox::~KaCheckBox()
{
    // The button outlives the sprites: its last onUp must not reach them.
    button.onClick.remove(this, &KaCheckBox::toggle);
    button.onDown.remove(this, &KaCheckBox::onButtonDown);
    button.onUp.remove(this, &KaCheckBox::onButtonUp);
}

std::array<KaSprite*, 4> KaCheckBox::sprites()
{
    return {&activeSprite, &unactiveSprite, &disabledActiveSprite, &disabledUnactiveSprite};
}

KaVector3f32 KaCheckBox::margins() const
{
    return KaVector3f32(leftMargin + rightMargin, bottomMargin + topMargin, 0.0f);
}

void KaCheckBox::setPosition(const KaVector3f32& position)
{
    Ka3DObject::setPosition(position);
    for (KaSprite* sprite : sprites())
        sprite->setPosition(position);
    updateButtonPosition();
}

void KaCheckBox::setScale(const KaVector3f32& scale)
{
    Ka3DObject::setScale(scale);
    button.setScale(scale);
    for (KaSprite* sprite : sprites())
        sprite->setScale(scale);
}

void KaCheckBox::setScaleCenter(const KaVector3f32& center)
{
    Ka3DObject::setScaleCenter(center);
    button.setScaleCenter(center);
    for (KaSprite* sprite : sprites())
        sprite->setScaleCenter(center);
}

void KaCheckBox::setRotation(float radians)
{
    Ka3DObject::setRotation(radians);
    button.setRotation(radians);
    for (KaSprite* sprite : sprites())
        sprite->setRotation(radians);
}

void KaCheckBox::setOpacity(float opacity)
{
    Ka3DObject::setOpacity(opacity);
    button.setOpacity(opacity);
    for (KaSprite* sprite : sprites())
        sprite->setOpacity(opacity);
}

void KaCheckBox::setChecked(bool checked)
{
    active = checked;
    onStateChanged.call(checked);
    refreshSprites();
}

void KaCheckBox::setVisible(bool show)
{
    button.setVisible(show);
    refreshSprites();
}

void KaCheckBox::takeImage(KaSprite& sprite, const KaImage& image)
{
    sprite.loadFromImage(image);
    button.setSize(sprite.size() - margins());
}

void KaCheckBox::setImages(const KaIntrusivePtr<KaImage>& activeImage,
                           const KaIntrusivePtr<KaImage>& unactiveImage,
                           const KaIntrusivePtr<KaImage>& disabledActiveImage,
                           const KaIntrusivePtr<KaImage>& disabledUnactiveImage)
{
    if (disabledUnactiveImage)
        takeImage(disabledUnactiveSprite, *disabledUnactiveImage);
    else
        disabledUnactiveSprite.unload();
    if (disabledActiveImage)
        takeImage(disabledActiveSprite, *disabledActiveImage);
    else
        disabledActiveSprite.unload();
    if (unactiveImage)
        takeImage(unactiveSprite, *unactiveImage);
    else
        unactiveSprite.unload();
    if (activeImage)
        takeImage(activeSprite, *activeImage);
    Ka3DObject::setSize(button.size() + margins());
    onStateChanged.call(active);
    refreshSprites();
}

void KaCheckBox::setMargins(float x, float y)
{
    leftMargin = rightMargin = x;
    bottomMargin = topMargin = y;
    updateButtonPosition();
    updateButtonSize();
}

void KaCheckBox::loadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    readMargin(element, "leftMargin", leftMargin);
    readMargin(element, "rightMargin", rightMargin);
    readMargin(element, "bottomMargin", bottomMargin);
    readMargin(element, "topMargin", topMargin);

    KaIntrusivePtr<KaImage> activeImage, unactiveImage, disabledActiveImage, disabledUnactiveImage;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        const KaString name = KaString(a->Name()).lowerCased();
        if (name == "active_file") {
            activeImage = registryImage(a->Value());
        } else if (name == "unactive_file") {
            unactiveImage = registryImage(a->Value());
        } else if (name == "disable_active_file") {
            disabledActiveImage = registryImage(a->Value());
        } else if (name == "disable_unactive_file") {
            disabledUnactiveImage = registryImage(a->Value());
        } else if (name == "visible") {
            button.setVisible(KaXmlInteger(a->Value(), "visible") > 0);
            refreshSprites();
        } else if (name == "mode") {
            const KaString value(a->Value());
            if (value == "normal")
                mode = Normal;
            else if (value == "radio")
                mode = Radio;
        }
    }
    setImages(activeImage, unactiveImage, disabledActiveImage, disabledUnactiveImage);
}

void KaCheckBox::updateButtonSize()
{
    const KaVector3f32 s = size();
    button.setSize(KaVector3f32(s.x - leftMargin - rightMargin, s.y - bottomMargin - topMargin, 0.0f));
}

void KaCheckBox::updateButtonPosition()
{
    const KaVector3f32 p = position();
    button.setPosition(KaVector3f32(p.x + leftMargin, p.y + bottomMargin, p.z));
}

void KaCheckBox::refreshSprites()
{
    const bool shown = button.visible;
    if (button.enabled) {
        disabledActiveSprite.visible = false;
        disabledUnactiveSprite.visible = false;
        activeSprite.visible = active && shown;
        unactiveSprite.visible = !active && shown;
    } else {
        activeSprite.visible = false;
        unactiveSprite.visible = false;
        disabledActiveSprite.visible = active && shown;
        disabledUnactiveSprite.visible = !active && shown;
    }
}

bool KaCheckBox::toggle()
{
    if (mode == Radio && active)
        return false;
    active = !active;
    onStateChanged.call(active);
    refreshSprites();
    return false;
}

bool KaCheckBox::onButtonDown()
{
    if (mode == Radio && active)
        return false;
    // The look a click would give; only one of the two shows.
    activeSprite.visible = !active;
    unactiveSprite.visible = active;
    disabledActiveSprite.visible = false;
    disabledUnactiveSprite.visible = false;
    return false;
}

bool KaCheckBox::onButtonUp()
{
    activeSprite.visible = active;
    unactiveSprite.visible = !active;
    disabledActiveSprite.visible = false;
    disabledUnactiveSprite.visible = false;
    return false;
}
