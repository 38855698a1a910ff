/*
 * Swaps three sprites over one active button as it is pressed, released, enabled or hidden. The
 * constructor hands the sprites to the base class and hooks the press handlers, so tag and parent
 * changes can loop over the same list. Loading works inwards from the pictures: the margins must
 * be known first, then the button takes the picture size less the margins and the widget adds them
 * back. The sprites' visible flags hold the shown state, and a missing down or disabled texture
 * leaves the current picture in place.
 */
#include "KaSpriteButton.h"

#include <tinyxml.h>

#include "core/KaFile.h"
#include "ui/KaScreen.h"
#include "KaXmlValue.h"

namespace {

void readComponent(const TiXmlElement* element, const char* name, float& value)
{
    KaXmlReadReal(element->Attribute(name), name, value);
}

} // namespace

KaSpriteButton::KaSpriteButton()
    : upSprite(KaScreen::instance()),
      downSprite(KaScreen::instance()),
      disabledSprite(KaScreen::instance())
{
    setSprites({&upSprite, &downSprite, &disabledSprite});
    button.onDown.add(this, &KaSpriteButton::onButtonDown);
    button.onUp.add(this, &KaSpriteButton::onButtonUp);
}

KaSpriteButton::~KaSpriteButton()
{
    // The button outlives the sprites: its last onUp must not reach them.
    button.onDown.remove(this, &KaSpriteButton::onButtonDown);
    button.onUp.remove(this, &KaSpriteButton::onButtonUp);
}

void KaSpriteButton::setTag(uintptr_t tag)
{
    KaFramedButton::setTag(tag);
    button.setTag(tag);
    for (KaSprite* sprite : sprites())
        sprite->setTag(tag);
}

void KaSpriteButton::setParent(KaI3DObject* parent)
{
    KaFramedButton::setParent(parent);
    button.setParent(parent);
    for (KaSprite* sprite : sprites())
        sprite->setParent(parent);
}

// The pictures are taken in the order disabled, down, up, and each one given resizes the button,
// so the up picture decides when there is one. With an up picture 100 wide and margins of 10 in
// total, the button becomes 90 wide.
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
    // The qualified call bypasses the override in KaSpriteButton2, which would size the button
    // again from the widget. Here the size goes the other way: a button of 90 plus margins of 10
    // gives a widget of 100.
    KaFramedButton::setSize(button.size() + margins());
}

void KaSpriteButton::unload()
{
    KaFramedButton::setSize(KaVector3f32(0.0f, 0.0f, 0.0f));
    upSprite.unload();
    button.setSize(upSprite.size());
    downSprite.unload();
    disabledSprite.unload();
}

void KaSpriteButton::setEnabled(bool enable)
{
    // The button takes the new state even while hidden; the early return then keeps the sprites
    // from appearing.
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

void KaSpriteButton::loadXml(const TiXmlElement* element, const KaString& directory)
{
    if (!element)
        return;
    // Margins come before load, which subtracts them from the picture size.
    readMargins(element);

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

    // Applied after load, because load makes the button visible whenever there is an up picture
    // and would undo visible="0".
    if (const char* v = element->Attribute("visible"))
        setVisible(KaXmlInteger(v, "visible") > 0);
}

bool KaSpriteButton::onButtonDown()
{
    // Without a down picture the up sprite stays on through the press, and onButtonUp skips its
    // swap under the same condition.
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
    KaFramedButton::setSize(size);
    updateButtonSize();
}
