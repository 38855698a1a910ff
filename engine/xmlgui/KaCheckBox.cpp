/*
 * Keeps an on/off state and shows it with one of four sprites. The button's signals drive it:
 * onDown previews the state a click would give, onUp puts the current look back, and onClick runs
 * toggle, which changes the state, announces it and refreshes. For an inactive box in normal mode
 * the sprites go active, inactive, active, since the button emits onUp before onClick.
 */
#include "KaCheckBox.h"

#include <tinyxml.h>

#include "foundation/KaLog.h"
#include "core/KaResource.h"
#include "ui/KaScreen.h"
#include "KaXmlValue.h"

namespace {

KaIntrusivePtr<KaImage> registryImage(const char* file)
{
    const KaPath path(file);
    KaIntrusivePtr<KaImage> image = KaResourceManager::instance()->getResource<KaImage>(path);
    // The null result still goes on to setImages, which treats it as a picture not given.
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
      disabledUnactiveSprite(KaScreen::instance())
{
    setSprites({&activeSprite, &unactiveSprite, &disabledActiveSprite, &disabledUnactiveSprite});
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

void KaCheckBox::setChecked(bool checked)
{
    // The mode is not consulted, so this can turn off a radio box that a click cannot.
    active = checked;
    // Handlers run before the sprites change; the refresh reads the state afterwards, so it also
    // shows one set by a handler.
    onStateChanged.call(checked);
    refreshSprites();
}

void KaCheckBox::setVisible(bool show)
{
    button.setVisible(show);
    // Must follow the button's change: hiding a pressed button emits onUp, and onButtonUp makes a
    // sprite visible again.
    refreshSprites();
}

void KaCheckBox::takeImage(KaSprite& sprite, const KaImage& image)
{
    sprite.loadFromImage(image);
    button.setSize(innerSize(sprite));
}

void KaCheckBox::setImages(const KaIntrusivePtr<KaImage>& activeImage,
                           const KaIntrusivePtr<KaImage>& unactiveImage,
                           const KaIntrusivePtr<KaImage>& disabledActiveImage,
                           const KaIntrusivePtr<KaImage>& disabledUnactiveImage)
{
    // The order matters: each picture taken resets the button size, so the active one, taken last,
    // decides it when given.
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
    // Adds back the margins that takeImage took off: a picture 40 wide with 8 of margins gives a
    // button 32 wide and 40 outside.
    KaFramedButton::setSize(button.size() + margins());
    onStateChanged.call(active);
    refreshSprites();
}

void KaCheckBox::loadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    // Margins come first, because takeImage subtracts them from the picture size.
    readMargins(element);

    KaIntrusivePtr<KaImage> activeImage, unactiveImage, disabledActiveImage, disabledUnactiveImage;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        // Lowered, so attribute names match in any letter case. A mode value other than the two
        // below keeps the current mode.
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
    // Called once after the loop, so the order of the attributes does not affect the button size;
    // pictures the element does not name go in as null.
    setImages(activeImage, unactiveImage, disabledActiveImage, disabledUnactiveImage);
}

// Leaves one sprite visible, or none while the button is hidden. Call it after changing the
// button's flags directly.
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
    // A click on an active radio box changes nothing and announces nothing.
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
    // Also drops the preview when the pointer is dragged off the button, where no click follows.
    activeSprite.visible = active;
    unactiveSprite.visible = !active;
    disabledActiveSprite.visible = false;
    disabledUnactiveSprite.visible = false;
    return false;
}
