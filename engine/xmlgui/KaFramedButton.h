#pragma once
// The frame shared by the older GUI's picture buttons: the pictures stand at
// the widget's position and the button, the active rectangle, sits inside
// margins of them. The pictures are the widgets' own; they hand them over
// once built so that the transform setters reach them too.
#include <initializer_list>
#include <vector>

#include "Ka3DObject.h"
#include "KaButton.h"
#include "KaSprite.h"

class TiXmlElement;

class KaFramedButton : public Ka3DObject
{
public:
    // The pictures at the position, the button inside the margins.
    void setPosition(const KaVector3f32& position) override;
    // Forwarded to the button and the pictures.
    void setScale(const KaVector3f32& scale) override;
    void setScaleCenter(const KaVector3f32& center) override;
    void setRotation(float radians) override;
    void setOpacity(float opacity) override;

    // Left and right margins x, bottom and top margins y.
    void setMargins(float x, float y);
    // The button takes the widget's size less the margins.
    void updateButtonSize();
    // The button stands at the position moved by the left and bottom margins.
    void updateButtonPosition();

    KaButton button;
    float leftMargin;
    float rightMargin;
    float bottomMargin;
    float topMargin;

protected:
    // A visible button, no margins, no pictures yet.
    KaFramedButton();

    // Kept by address: they are members of the widget built on the frame.
    void setSprites(std::initializer_list<KaSprite*> sprites);
    const std::vector<KaSprite*>& sprites() const { return m_sprites; }
    // Both margins of each axis summed.
    KaVector3f32 margins() const;
    // The picture's size less the margins.
    KaVector3f32 innerSize(KaSprite& sprite) const;
    // The "leftMargin", "rightMargin", "bottomMargin" and "topMargin"
    // children of the element, each by its "value" attribute.
    void readMargins(const TiXmlElement* element);

private:
    std::vector<KaSprite*> m_sprites;
};
