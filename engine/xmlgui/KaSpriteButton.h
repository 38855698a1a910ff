#pragma once
// A button of the older GUI with three pictures (up, down, disabled) and
// margins between the pictures and the active rectangle. The widget's
// position is the corner of its pictures; its button sits inside the
// margins. KaSpriteButton2 also keeps its button sized to its own size.
#include "KaFramedButton.h"
#include "KaSprite.h"
#include "foundation/KaString.h"

class TiXmlElement;

class KaSpriteButton : public KaFramedButton
{
public:
    // The button is visible from the start; the pictures follow its
    // pressed state.
    KaSpriteButton();
    ~KaSpriteButton() override;

    // Forwarded to the button and the three sprites.
    void setTag(uintptr_t tag) override;
    void setParent(KaI3DObject* parent) override;

    // Pictures by file name; an empty name leaves that picture out (an empty
    // up name changes nothing). The button takes the size of the pictures
    // minus the margins, the widget that of the pictures.
    void load(const KaString& upFile, const KaString& downFile = KaString(),
              const KaString& disabledFile = KaString());
    void unload();
    void setEnabled(bool enabled);
    void setVisible(bool visible);
    // A "sprite_button" element: margin and "scaleCenter" children, the
    // attributes "up_file", "down_file", "disable_file" (resolved against
    // the folder), "enable" and "visible".
    void loadXml(const TiXmlElement* element, const KaString& directory);

    bool onButtonDown();
    bool onButtonUp();

    KaSprite upSprite;
    KaSprite downSprite;
    KaSprite disabledSprite;
};

class KaSpriteButton2 : public KaSpriteButton
{
public:
    // A change of size also sizes the button (minus the margins).
    void setSize(const KaVector3f32& size) override;
};
