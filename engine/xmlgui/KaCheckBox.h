#pragma once
// A check box of the older GUI: a button with four pictures (active and
// inactive, each enabled and disabled), in normal mode (each click flips it)
// or radio mode (a click only turns it on). While pressed it previews the
// state a click would give.
#include <array>

#include "Ka3DObject.h"
#include "KaButton.h"
#include "codec/KaImage.h"
#include "foundation/KaIntrusivePtr.h"
#include "foundation/KaSignal.h"
#include "KaSprite.h"

class TiXmlElement;

class KaCheckBox : public Ka3DObject
{
public:
    enum Mode { Normal = 0, Radio = 1 };

    // Visible button, inactive, normal mode, no margins.
    KaCheckBox();
    ~KaCheckBox() override;

    // The four sprites at the position, the button inside the margins.
    void setPosition(const KaVector3f32& position) override;
    void setScale(const KaVector3f32& scale) override;
    void setScaleCenter(const KaVector3f32& center) override;
    void setRotation(float radians) override;
    void setOpacity(float opacity) override;

    // Stores the state and announces it, changed or not.
    void setChecked(bool checked);
    void setVisible(bool visible);
    // Pictures of the four looks. A missing disabled or inactive picture
    // empties its sprite; a missing active picture leaves its sprite alone.
    void setImages(const KaIntrusivePtr<KaImage>& activeImage,
                   const KaIntrusivePtr<KaImage>& unactiveImage,
                   const KaIntrusivePtr<KaImage>& disabledActiveImage,
                   const KaIntrusivePtr<KaImage>& disabledUnactiveImage);
    void setMargins(float x, float y);
    // A "check_box" element: margin children, the picture attributes
    // "active_file", "unactive_file", "disable_active_file",
    // "disable_unactive_file" (registry paths), "visible" and "mode".
    void loadXml(const TiXmlElement* element);
    void updateButtonSize();
    void updateButtonPosition();
    // Shows the sprite of the state and of the button's enabled flag.
    void refreshSprites();

    bool toggle();
    bool onButtonDown();
    bool onButtonUp();

    bool active;
    int mode;
    KaButton button;
    KaSprite activeSprite;
    KaSprite unactiveSprite;
    KaSprite disabledActiveSprite;
    KaSprite disabledUnactiveSprite;
    float leftMargin;
    float rightMargin;
    float bottomMargin;
    float topMargin;
    KaSignal1Param<bool> onStateChanged;

private:
    // The four sprites, for the setters that forward to each of them.
    std::array<KaSprite*, 4> sprites();
    KaVector3f32 margins() const;
    // The picture into the sprite; the button takes its size minus the
    // margins.
    void takeImage(KaSprite& sprite, const KaImage& image);
};
