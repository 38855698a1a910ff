#include "KaSpriteButton.h"

#include <tinyxml.h>

#include "core/KaFile.h"
#include "ui/KaScreen.h"
#include "KaXmlValue.h"

namespace {

// The value attribute of the first child element of that tag, with "%lf".
void readMargin(const TiXmlElement* element, const char* tag, float& margin)
{
    const TiXmlElement* child = element->FirstChildElement(tag);
    if (!child)
        return;
    KaXmlReadReal(child->Attribute("value"), tag, margin);
}

void readComponent(const TiXmlElement* element, const char* name, float& value)
{
    KaXmlReadReal(element->Attribute(name), name, value);
}

} // namespace

KaSpriteButton::KaSpriteButton()
    : upSprite(KaScreen::instance()),
      downSprite(KaScreen::instance()),
      disabledSprite(KaScreen::instance()),
      leftMargin(0.0f),
      rightMargin(0.0f),
      bottomMargin(0.0f),
      topMargin(0.0f)
{
    button.setVisible(true);
    button.onDown.add(this, &KaSpriteButton::onButtonDown);
    button.onUp.add(this, &KaSpriteButton::onButtonUp);
}

KaSpriteButton::~KaSpriteButton()
{
    // The button outlives the sprites: its last onUp must not reach them.
    button.onDown.remove(this, &KaSpriteButton::onButtonDown);
    button.onUp.remove(this, &KaSpriteButton::onButtonUp);
}

std::array<KaSprite*, 3> KaSpriteButton::sprites()
{
    return {&upSprite, &downSprite, &disabledSprite};
}

KaVector3f32 KaSpriteButton::margins() const
{
    return KaVector3f32(leftMargin + rightMargin, bottomMargin + topMargin, 0.0f);
}

KaVector3f32 KaSpriteButton::innerSize(KaSprite& sprite) const
{
    return sprite.size() - margins();
}

void KaSpriteButton::setTag(uintptr_t tag)
{
    Ka3DObject::setTag(tag);
    button.setTag(tag);
    for (KaSprite* sprite : sprites())
        sprite->setTag(tag);
}

void KaSpriteButton::setParent(KaI3DObject* parent)
{
    Ka3DObject::setParent(parent);
    button.setParent(parent);
    for (KaSprite* sprite : sprites())
        sprite->setParent(parent);
}

void KaSpriteButton::setPosition(const KaVector3f32& position)
{
    Ka3DObject::setPosition(position);
    for (KaSprite* sprite : sprites())
        sprite->setPosition(position);
    updateButtonPosition();
}

void KaSpriteButton::setScale(const KaVector3f32& scale)
{
    Ka3DObject::setScale(scale);
    button.setScale(scale);
    for (KaSprite* sprite : sprites())
        sprite->setScale(scale);
}

void KaSpriteButton::setScaleCenter(const KaVector3f32& center)
{
    Ka3DObject::setScaleCenter(center);
    button.setScaleCenter(center);
    for (KaSprite* sprite : sprites())
        sprite->setScaleCenter(center);
}

void KaSpriteButton::setRotation(float radians)
{
    Ka3DObject::setRotation(radians);
    button.setRotation(radians);
    for (KaSprite* sprite : sprites())
        sprite->setRotation(radians);
}

void KaSpriteButton::setOpacity(float opacity)
{
    Ka3DObject::setOpacity(opacity);
    button.setOpacity(opacity);
    for (KaSprite* sprite : sprites())
        sprite->setOpacity(opacity);
}

void KaSpriteButton::load(const KaString& upFile, const KaString& downFile,
                          const KaString& disabledFile)
{
    if (!disabledFile.isEmpty()) {
        if (!disabledSprite.load(disabledFile))
            KaLog("[KaSpriteButton::load] No picture in %s\n", disabledFile.c_str());
        disabledSprite.visible = false;
        button.setSize(innerSize(disabledSprite));
    } else {
        disabledSprite.unload();
    }
    if (!downFile.isEmpty()) {
        if (!downSprite.load(downFile))
            KaLog("[KaSpriteButton::load] No picture in %s\n", downFile.c_str());
        downSprite.visible = false;
        button.setSize(innerSize(downSprite));
    } else {
        downSprite.unload();
    }
    if (!upFile.isEmpty()) {
        if (!upSprite.load(upFile))
            KaLog("[KaSpriteButton::load] No picture in %s\n", upFile.c_str());
        button.setSize(innerSize(upSprite));
        button.setVisible(true);
    }
    Ka3DObject::setSize(button.size() + margins());
}

void KaSpriteButton::unload()
{
    Ka3DObject::setSize(KaVector3f32(0.0f, 0.0f, 0.0f));
    upSprite.unload();
    button.setSize(upSprite.size());
    downSprite.unload();
    disabledSprite.unload();
}

void KaSpriteButton::setEnabled(bool enable)
{
    button.setEnabled(enable);
    if (!button.visible)
        return;
    if (enable) {
        disabledSprite.visible = false;
        if (button.pressed)
            downSprite.visible = true;
        else
            upSprite.visible = true;
    } else if (disabledSprite.texture) {
        upSprite.visible = false;
        downSprite.visible = false;
        disabledSprite.visible = true;
    }
}

void KaSpriteButton::setVisible(bool show)
{
    upSprite.visible = show;
    button.setVisible(show);
    if (!show) {
        downSprite.visible = false;
        disabledSprite.visible = false;
    }
}

void KaSpriteButton::setMargins(float x, float y)
{
    leftMargin = rightMargin = x;
    bottomMargin = topMargin = y;
    updateButtonPosition();
    updateButtonSize();
}

void KaSpriteButton::loadXml(const TiXmlElement* element, const KaString& directory)
{
    if (!element)
        return;
    readMargin(element, "leftMargin", leftMargin);
    readMargin(element, "rightMargin", rightMargin);
    readMargin(element, "bottomMargin", bottomMargin);
    readMargin(element, "topMargin", topMargin);

    if (const TiXmlElement* center = element->FirstChildElement("scaleCenter")) {
        KaVector3f32 c = scaleCenter();
        readComponent(center, "x", c.x);
        readComponent(center, "y", c.y);
        readComponent(center, "z", c.z);
        setScaleCenter(c);
    }

    KaString up, down, disabled;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        const KaString name = KaString(a->Name()).lowerCased();
        if (name == "up_file")
            up = a->Value();
        else if (name == "down_file")
            down = a->Value();
        else if (name == "disable_file")
            disabled = a->Value();
        else if (name == "enable")
            setEnabled(KaXmlInteger(a->Value(), "enable") > 0);
    }
    load(KaBaseFile::resolvePath(up, directory), KaBaseFile::resolvePath(down, directory),
         KaBaseFile::resolvePath(disabled, directory));

    if (const char* v = element->Attribute("visible"))
        setVisible(KaXmlInteger(v, "visible") > 0);
}

void KaSpriteButton::updateButtonSize()
{
    const KaVector3f32 s = size();
    button.setSize(KaVector3f32(s.x - leftMargin - rightMargin, s.y - bottomMargin - topMargin, 0.0f));
}

void KaSpriteButton::updateButtonPosition()
{
    const KaVector3f32 p = position();
    button.setPosition(KaVector3f32(p.x + leftMargin, p.y + bottomMargin, p.z));
}

bool KaSpriteButton::onButtonDown()
{
    if (downSprite.texture) {
        upSprite.visible = false;
        downSprite.visible = true;
    }
    return false;
}

bool KaSpriteButton::onButtonUp()
{
    if (downSprite.texture) {
        upSprite.visible = true;
        downSprite.visible = false;
    }
    return false;
}

void KaSpriteButton2::setSize(const KaVector3f32& size)
{
    if (size == this->size())
        return;
    Ka3DObject::setSize(size);
    updateButtonSize();
}
