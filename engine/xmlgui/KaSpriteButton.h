#pragma once
// A button of the older GUI with three pictures (up, down, disabled) and
// margins between the pictures and the active rectangle. The widget's
// position is the corner of its pictures; its button sits inside the
// margins. KaSpriteButton2 also keeps its button sized to its own size.
#include <array>

#include "Ka3DObject.h"
#include "KaButton.h"
#include "KaSprite.h"
#include "foundation/KaString.h"

class TiXmlElement;

class KaSpriteButton : public Ka3DObject
{
public:
    // The button is visible from the start; the pictures follow its
    // pressed state.
    KaSpriteButton();
    ~KaSpriteButton() override;

    // Forwarded to the button and the three sprites.
    void setTag(uintptr_t tag) override;
    void setParent(KaI3DObject* parent) override;
    // The sprites at the position, the button inside the margins.
    void setPosition(const KaVector3f32& position) override;
    void setScale(const KaVector3f32& scale) override;
    void setScaleCenter(const KaVector3f32& center) override;
    void setRotation(float radians) override;
    void setOpacity(float opacity) override;

    // Pictures by file name; an empty name leaves that picture out (an empty
    // up name changes nothing). The button takes the size of the pictures
    // minus the margins, the widget that of the pictures.
    void load(const KaString& upFile, const KaString& downFile = KaString(),
              const KaString& disabledFile = KaString());
    void unload();
    void setEnabled(bool enabled);
    void setVisible(bool visible);
    // Left and right margins x, bottom and top margins y.
    void setMargins(float x, float y);
    // A "sprite_button" element: margin and "scaleCenter" children, the
    // attributes "up_file", "down_file", "disable_file" (resolved against
    // the folder), "enable" and "visible".
    void loadXml(const TiXmlElement* element, const KaString& directory);

    void updateButtonSize();
    void updateButtonPosition();

    bool onButtonDown();
    bool onButtonUp();

    KaButton button;
    KaSprite upSprite;
    KaSprite downSprite;
    KaSprite disabledSprite;
    float leftMargin;
    float rightMargin;
    float bottomMargin;
    float topMargin;

protected:
    // The pictures' size minus the margins.
    KaVector3f32 innerSize(KaSprite& sprite) const;
    KaVector3f32 margins() const;

private:
    // The three sprites, for the setters that forward to each of them.
    std::array<KaSprite*, 3> sprites();
};

class KaSpriteButton2 : public KaSpriteButton
{
public:
    // A change of size also sizes the button (minus the margins).
    void setSize(const KaVector3f32& size) override;
};
