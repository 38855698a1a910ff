#pragma once
// A check box of the older GUI: a button with four pictures (active and
// inactive, each enabled and disabled), in normal mode (each click flips it)
// or radio mode (a click only turns it on). While pressed it previews the
// state a click would give.
#include "KaFramedButton.h"
#include "KaSprite.h"
#include "codec/KaImage.h"
#include "foundation/KaIntrusivePtr.h"
#include "foundation/KaSignal.h"

class TiXmlElement;

class KaCheckBox : public KaFramedButton
{
public:
    enum Mode { Normal = 0, Radio = 1 };

    // Visible button, inactive, normal mode, no margins.
    KaCheckBox();
    ~KaCheckBox() override;

    // Stores the state and announces it, changed or not.
    void setChecked(bool checked);
    void setVisible(bool visible);
    // Pictures of the four looks. A missing disabled or inactive picture
    // empties its sprite; a missing active picture leaves its sprite alone.
    void setImages(const KaIntrusivePtr<KaImage>& activeImage,
                   const KaIntrusivePtr<KaImage>& unactiveImage,
                   const KaIntrusivePtr<KaImage>& disabledActiveImage,
                   const KaIntrusivePtr<KaImage>& disabledUnactiveImage);
    // A "check_box" element: margin children, the picture attributes
    // "active_file", "unactive_file", "disable_active_file",
    // "disable_unactive_file" (registry paths), "visible" and "mode".
    void loadXml(const TiXmlElement* element);
    // Shows the sprite of the state and of the button's enabled flag.
    void refreshSprites();

    bool toggle();
    bool onButtonDown();
    bool onButtonUp();

    bool active;
    int mode;
    KaSprite activeSprite;
    KaSprite unactiveSprite;
    KaSprite disabledActiveSprite;
    KaSprite disabledUnactiveSprite;
    KaSignal1Param<bool> onStateChanged;

private:
    // The picture into the sprite; the button takes its size minus the
    // margins.
    void takeImage(KaSprite& sprite, const KaImage& image);
};
