/*
 * Keeps a button rectangle inset by four margins within a set of pictures. Each transform setter
 * stores the value in the node first, then passes it to the button and to the pictures given to
 * setSprites. Margins read from XML and a changed widget size reach the button only through
 * updateButtonSize and updateButtonPosition, so the code that changes them must call these;
 * setMargins does so itself.
 */
#include "KaFramedButton.h"

#include <tinyxml.h>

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

} // namespace

KaFramedButton::KaFramedButton()
    : leftMargin(0.0f),
      rightMargin(0.0f),
      bottomMargin(0.0f),
      topMargin(0.0f)
{
    button.setVisible(true);
}

void KaFramedButton::setSprites(std::initializer_list<KaSprite*> sprites)
{
    // Replaces the earlier list. Transforms set before this call are not replayed on the new
    // pictures.
    m_sprites.assign(sprites);
}

KaVector3f32 KaFramedButton::margins() const
{
    return KaVector3f32(leftMargin + rightMargin, bottomMargin + topMargin, 0.0f);
}

KaVector3f32 KaFramedButton::innerSize(KaSprite& sprite) const
{
    return sprite.size() - margins();
}

void KaFramedButton::setPosition(const KaVector3f32& position)
{
    // Comes first because updateButtonPosition reads position() back.
    Ka3DObject::setPosition(position);
    for (KaSprite* sprite : m_sprites)
        sprite->setPosition(position);
    updateButtonPosition();
}

void KaFramedButton::setScale(const KaVector3f32& scale)
{
    Ka3DObject::setScale(scale);
    button.setScale(scale);
    for (KaSprite* sprite : m_sprites)
        sprite->setScale(scale);
}

void KaFramedButton::setScaleCenter(const KaVector3f32& center)
{
    Ka3DObject::setScaleCenter(center);
    button.setScaleCenter(center);
    for (KaSprite* sprite : m_sprites)
        sprite->setScaleCenter(center);
}

void KaFramedButton::setRotation(float radians)
{
    Ka3DObject::setRotation(radians);
    button.setRotation(radians);
    for (KaSprite* sprite : m_sprites)
        sprite->setRotation(radians);
}

void KaFramedButton::setOpacity(float opacity)
{
    Ka3DObject::setOpacity(opacity);
    button.setOpacity(opacity);
    for (KaSprite* sprite : m_sprites)
        sprite->setOpacity(opacity);
}

void KaFramedButton::setMargins(float x, float y)
{
    leftMargin = rightMargin = x;
    bottomMargin = topMargin = y;
    updateButtonPosition();
    updateButtonSize();
}

void KaFramedButton::readMargins(const TiXmlElement* element)
{
    // A margin whose element is absent or does not parse keeps its value.
    readMargin(element, "leftMargin", leftMargin);
    readMargin(element, "rightMargin", rightMargin);
    readMargin(element, "bottomMargin", bottomMargin);
    readMargin(element, "topMargin", topMargin);
}

void KaFramedButton::updateButtonSize()
{
    // A widget of 100 by 40 with margins of 5 left and right and 3 bottom and top gets a button of
    // 90 by 34.
    const KaVector3f32 s = size();
    button.setSize(KaVector3f32(s.x - leftMargin - rightMargin, s.y - bottomMargin - topMargin, 0.0f));
}

void KaFramedButton::updateButtonPosition()
{
    const KaVector3f32 p = position();
    button.setPosition(KaVector3f32(p.x + leftMargin, p.y + bottomMargin, p.z));
}
