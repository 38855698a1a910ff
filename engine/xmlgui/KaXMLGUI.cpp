/*
 * Builds GUI objects, sounds, values and images from an XML file and keeps them in maps under
 * dotted names. Load empties the previous content, then visit walks the tree in document order and
 * readElement turns each element into an object, a setting or just a part of a name. Settings such
 * as position or opacity act on the latest object of currentKind, so the order of elements matters
 * and nesting does not. The maps hold what was created until clear, which hides the widgets and
 * hands most objects to deleteLater.
 */
#include "KaXMLGUI.h"

#include <vector>

#include <tinyxml.h>

#include "KaButton.h"
#include "KaCheckBox.h"
#include "core/KaFile.h"
#include "foundation/KaLog.h"
#include "KaMovement.h"
#include "media/KaMusic.h"
#include "core/KaPathResolver.h"
#include "core/KaResource.h"
#include "media/KaSFX.h"
#include "ui/KaScreen.h"
#include "KaSoundPlayer.h"
#include "KaSprite.h"
#include "KaSpriteButton.h"
#include "KaVideoPlayer.h"
#include "core/KaXml.h"
#include "KaXmlValue.h"

namespace {

const char* const kTag = "[KaXMLGUI::Load]";

KaString lowerName(const TiXmlAttribute* a)
{
    return KaString(a->Name()).lowerCased();
}

// prefix + "." + name, or the name alone at the top.
KaString joinName(const KaString& prefix, const char* name)
{
    // "menu" and "play" give "menu.play"; at the top the result is "play", without a dot.
    if (prefix.isEmpty())
        return KaString(name ? name : "");
    KaString full(prefix);
    full.append('.');
    full.append(name ? name : "");
    return full;
}

// The attribute spelled exactly "name"; an element without one gives
// "prefix." (or nothing at the top).
KaString genericName(const TiXmlElement* element, const KaString& prefix)
{
    return joinName(prefix, element->Attribute("name"));
}

// Every attribute named "name" in any case is joined in turn; without one
// the prefix itself.
KaString readerName(const TiXmlElement* element, const KaString& prefix)
{
    // The result feeds back into the next join: under "menu", an element with name="a" and
    // Name="b" becomes "menu.a.b".
    KaString full(prefix);
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        if (lowerName(a) == "name")
            full = joinName(full, a->Value());
    }
    return full;
}

// The value of the last attribute of that lower-case name, or null.
const char* attribute(const TiXmlElement* element, const char* lowerCaseName)
{
    // The text belongs to the document, so it has to be used or copied before Load returns.
    const char* found = nullptr;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        if (lowerName(a) == lowerCaseName)
            found = a->Value();
    }
    return found;
}

// A component that is not given is 0, not the object's present value: a scale with only x="2"
// yields (2, 0, 0).
KaVector3f32 readVector(const TiXmlElement* element)
{
    KaVector3f32 v(0.0f, 0.0f, 0.0f);
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        const KaString name = lowerName(a);
        if (name == "x")
            v.x = float(KaXmlReal(a->Value(), "x"));
        else if (name == "y")
            v.y = float(KaXmlReal(a->Value(), "y"));
        else if (name == "z")
            v.z = float(KaXmlReal(a->Value(), "z"));
    }
    return v;
}

// The first attribute when it is named "value", else 0.
double firstValue(const TiXmlElement* element)
{
    // Only the first attribute counts. With name="r" written before value="90" the result is 0.
    const TiXmlAttribute* a = element->FirstAttribute();
    return a && lowerName(a) == "value" ? KaXmlReal(a->Value(), element->Value()) : 0.0;
}

// Gives the newest object of a kind, the one that following settings are meant for, or null when
// the map is empty.
template <class T>
T* lastOf(const KaMap<KaString, T*>& map)
{
    return map.size() ? map.last().value() : nullptr;
}

// The map forgets its pointers right away, while the objects themselves go through deleteLater
// instead of being deleted on the spot.
template <class T>
void queueAll(KaMap<KaString, T*>& map)
{
    for (typename KaMap<KaString, T*>::Iterator it = map.begin(); it != map.end(); ++it)
        it.value()->deleteLater();
    map.clear();
}

} // namespace

KaXMLGUI::KaXMLGUI() : currentKind(KindNone)
{
}

KaXMLGUI::~KaXMLGUI()
{
    clear();
}

bool KaXMLGUI::Load(const KaString& path)
{
    // The old content goes before the new file is tried, so a failed load leaves the GUI empty.
    clear();
    const KaPath used = KaLocalizedPath(KaPath(path));
    TiXmlDocument document;
    if (!KaXmlLoadFile(document, used, kTag))
        return false;
    currentKind = KindNone;
    // Taken from the path really used: when a localized file is chosen, relative picture names are
    // resolved beside that one.
    directory = used.directory();
    visit(&document);
    KaXmlReleaseBuffer();
    return true;
}

void KaXMLGUI::visit(const TiXmlNode* document)
{
    // An explicit stack: the depth of a data file does not reach the
    // program's stack.
    struct Pending
    {
        // Borrowed from the document, which outlives the walk.
        const TiXmlNode* node;
        KaString prefix;
        // Set below elements that read their own children, to silence the message about unknown
        // elements there.
        bool quiet;
    };
    std::vector<Pending> stack;
    auto pushChildren = [&stack](const TiXmlNode* parent, const KaString& prefix, bool quiet) {
        // Pushed from last to first, so that the first child is popped first. For children A, B
        // and C the walk takes A, then everything below A, then B, which is the document order
        // that settings rely on.
        for (const TiXmlNode* c = parent->LastChild(); c; c = c->PreviousSibling())
            stack.push_back(Pending{c, prefix, quiet});
    };

    pushChildren(document, KaString(), false);
    while (!stack.empty()) {
        const Pending next = stack.back();
        stack.pop_back();
        const TiXmlElement* element = next.node->ToElement();
        if (!element) {
            pushChildren(next.node, KaString(), next.quiet);
            continue;
        }
        KaString childPrefix;
        bool quietChildren = false;
        // A false result drops the whole subtree: nothing below it is created or named.
        if (readElement(element, next.prefix, next.quiet, childPrefix, quietChildren))
            pushChildren(element, childPrefix, quietChildren);
    }
}

// Finds the target of a setting. Kinds without a place on screen, such as music or value, give
// null and the setting is ignored; it does not fall back to an earlier sprite. After a sprite and
// then a music, a position element moves nothing.
KaI3DObject* KaXMLGUI::currentObject(bool rotateOrOpacity)
{
    switch (currentKind) {
    case KindSprite:
        return lastOf(sprites);
    case KindButton:
        return lastOf(buttons);
    case KindSpriteButton:
        return lastOf(spriteButtons);
    case KindSpriteButton2:
        return lastOf(spriteButtons2);
    case KindCheckBox:
        return lastOf(checkBoxes);
    case KindVideoPlayer:
        // A video player takes position, size and scale, but not rotation or opacity.
        return rotateOrOpacity ? nullptr : lastOf(videoPlayers);
    default:
        return nullptr;
    }
}

// Handles one element: childPrefix receives the name its children are joined to, and quietChildren
// whether unknown ones stay unreported. Most branches create an object, register it under
// childPrefix and make its kind current, so that setting elements among its children reach it
// next.
bool KaXMLGUI::readElement(const TiXmlElement* element, const KaString& prefix, bool quiet,
                           KaString& childPrefix, bool& quietChildren)
{
    const KaString tag = KaString(element->Value()).lowerCased();
    // These read their own children: what else is in them is theirs.
    quietChildren = quiet || tag == "sprite" || tag == "sprite_button" || tag == "sprite_button2"
                    || tag == "check_box" || tag == "movement2" || tag == "movement3"
                    || tag == "kasoundplayer";

    if (tag == "platform") {
        childPrefix = genericName(element, prefix);
        const char* type = attribute(element, "type");
        // Children are read when the type is missing, empty or exactly "iPhone". Unlike tag names,
        // the value is not lower-cased first, so "iphone" skips the subtree.
        return !type || *type == '\0' || KaString(type) == "iPhone";
    }

    if (tag == "group") {
        // Adds to names only and leaves currentKind alone, so a setting inside a group can still
        // reach an object created before it. An unnamed group inside "menu" stays "menu", whereas
        // an unnamed sprite there becomes "menu.".
        childPrefix = readerName(element, prefix);
    } else if (tag == "sprite") {
        childPrefix = genericName(element, prefix);
        KaSprite* sprite = new KaSprite(KaScreen::instance());
        sprite->setParent(this);
        sprite->loadXml(element, directory);
        sprites.pushBack(childPrefix, sprite);
        currentKind = KindSprite;
    } else if (tag == "button") {
        childPrefix = readerName(element, prefix);
        KaButton* button = new KaButton();
        button->setParent(this);
        // Applied in the order written; if a name comes twice in different case, the later one has
        // the last word.
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
            const KaString name = lowerName(a);
            if (name == "enable")
                button->setEnabled(KaXmlInteger(a->Value(), "enable") > 0);
            else if (name == "visible")
                button->setVisible(KaXmlInteger(a->Value(), "visible") > 0);
        }
        buttons.pushBack(childPrefix, button);
        currentKind = KindButton;
    } else if (tag == "sprite_button") {
        childPrefix = genericName(element, prefix);
        KaSpriteButton* button = new KaSpriteButton();
        button->setParent(this);
        button->loadXml(element, directory);
        spriteButtons.pushBack(childPrefix, button);
        currentKind = KindSpriteButton;
    } else if (tag == "sprite_button2") {
        childPrefix = genericName(element, prefix);
        // Kept in a map of its own type. A later size element goes through the virtual setSize and
        // so resizes the inner button too, which a plain sprite_button does not add.
        KaSpriteButton2* button = new KaSpriteButton2();
        button->setParent(this);
        button->loadXml(element, directory);
        spriteButtons2.pushBack(childPrefix, button);
        currentKind = KindSpriteButton2;
    } else if (tag == "check_box") {
        const char* name = element->Attribute("name");
        // An unnamed box takes the prefix itself, with no trailing dot.
        childPrefix = name ? joinName(prefix, name) : prefix;
        KaCheckBox* box = new KaCheckBox();
        box->setParent(this);
        box->loadXml(element);
        checkBoxes.pushBack(childPrefix, box);
        currentKind = KindCheckBox;
    } else if (tag == "music") {
        childPrefix = readerName(element, prefix);
        KaMusic* music = new KaMusic();
        const char* repeat = attribute(element, "repeat");
        // Loops unless repeat is given as 0 or less.
        music->setLoop(!repeat || KaXmlInteger(repeat, "repeat") > 0);
        const char* file = attribute(element, "file");
        if (!file || !music->load(KaPath(file)))
            KaLog("%s music %s has no file\n", kTag, childPrefix.c_str());
        else if (!KaBaseFile::fileExists(KaLocalizedPath(KaPath(file))))
            // The music opens its file only when it plays: say it now.
            KaLog("%s music %s: no file %s\n", kTag, childPrefix.c_str(), file);
        // Registered even when the file is missing, so the name can still be looked up; sfx
        // elements do the same.
        musics.pushBack(childPrefix, music);
        currentKind = KindMusic;
    } else if (tag == "sfx") {
        childPrefix = readerName(element, prefix);
        KaSFX* sfx = new KaSFX();
        const char* file = attribute(element, "file");
        if (!file)
            KaLog("%s sfx %s has no file\n", kTag, childPrefix.c_str());
        else
            sfx->load(KaPath(file));
        sfxs.pushBack(childPrefix, sfx);
        currentKind = KindSfx;
    } else if (tag == "value") {
        childPrefix = readerName(element, prefix);
        const char* text = attribute(element, "value");
        // The map owns this string, and clear deletes it directly. A missing value attribute is
        // stored as an empty string.
        values.pushBack(childPrefix, new KaString(text ? text : ""));
        currentKind = KindValue;
    } else if (tag == "img") {
        childPrefix = readerName(element, prefix);
        const char* file = attribute(element, "file");
        KaIntrusivePtr<KaImage> image;
        if (file)
            image = KaResourceManager::instance()->getResource<KaImage>(KaPath(file));
        // Only an image that was found is registered, unlike a music or sfx. The map then holds a
        // counted reference, which clear lets go.
        if (image) {
            images.pushBack(childPrefix, image);
            currentKind = KindImage;
        } else {
            if (file)
                KaLog("%s img %s: no image %s\n", kTag, childPrefix.c_str(), file);
            else
                KaLog("%s img %s has no file\n", kTag, childPrefix.c_str());
            currentKind = KindNone;
        }
    } else if (tag == "kavideoplayer") {
        childPrefix = readerName(element, prefix);
        KaVideoPlayer* player = new KaVideoPlayer();
        player->setParent(this);
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
            const KaString name = lowerName(a);
            if (name == "video_file")
                player->setVideoFile(a->Value());
            else if (name == "audio_file")
                player->setAudioFile(a->Value());
        }
        // Must be in the map before a videoplayerbutton element is met, because that one attaches
        // to the last player listed.
        videoPlayers.pushBack(childPrefix, player);
        currentKind = KindVideoPlayer;
    } else if (tag == "movement2") {
        childPrefix = genericName(element, prefix);
        KaMovement2* movement = new KaMovement2();
        movement->loadXml(element);
        movements2.pushBack(childPrefix, movement);
        currentKind = KindMovement2;
    } else if (tag == "movement3") {
        childPrefix = genericName(element, prefix);
        KaMovement3* movement = new KaMovement3();
        movement->loadXml(element);
        movements3.pushBack(childPrefix, movement);
        currentKind = KindMovement3;
    } else if (tag == "kasoundplayer") {
        childPrefix = genericName(element, prefix);
        KaSoundPlayer* player = new KaSoundPlayer();
        player->setParent(this);
        player->loadXml(element);
        soundPlayers.pushBack(childPrefix, player);
        currentKind = KindSoundPlayer;
    } else if (tag == "position" || tag == "size" || tag == "scale") {
        childPrefix = genericName(element, prefix);
        // With no current object the element is passed over without a message.
        if (KaI3DObject* object = currentObject(false)) {
            const KaVector3f32 v = readVector(element);
            if (tag == "position")
                object->setPosition(v);
            else if (tag == "size")
                object->setSize(v);
            else
                object->setScale(v);
        }
    } else if (tag == "rotate") {
        // A value of 90 becomes 90 * 3.14159 / 180, about 1.5708.
        childPrefix = genericName(element, prefix);
        // Degrees in the file, radians in the node.
        if (KaI3DObject* object = currentObject(true))
            object->setRotation(float(firstValue(element) * 3.1415927410125732 / 180.0));
    } else if (tag == "opacity") {
        childPrefix = genericName(element, prefix);
        if (KaI3DObject* object = currentObject(true))
            object->setOpacity(float(firstValue(element)));
    } else if (tag == "margin") {
        childPrefix = genericName(element, prefix);
        // Only x and y are used. For a sprite button, loadXml has already read its margin child to
        // size the pictures; the same element arrives here again when the children are visited.
        const KaVector3f32 v = readVector(element);
        if (currentKind == KindSpriteButton && spriteButtons.size())
            lastOf(spriteButtons)->setMargins(v.x, v.y);
        else if (currentKind == KindSpriteButton2 && spriteButtons2.size())
            lastOf(spriteButtons2)->setMargins(v.x, v.y);
        else if (currentKind == KindCheckBox && checkBoxes.size())
            lastOf(checkBoxes)->setMargins(v.x, v.y);
    } else if (tag == "videoplayerbutton") {
        childPrefix = genericName(element, prefix);
        readVideoPlayerButton(element);
    } else {
        // "rect" and unknown elements: naming only.
        childPrefix = genericName(element, prefix);
        // The root element may be called anything.
        const bool root = element->Parent() && element->Parent()->ToDocument();
        // Stays silent inside elements that read their own children, where tags such as
        // scaleCenter are expected.
        if (!quiet && !root && tag != "rect")
            KaLog("%s unknown element <%s> ignored\n", kTag, element->Value());
    }
    return true;
}

void KaXMLGUI::readVideoPlayerButton(const TiXmlElement* element)
{
    // Checked before the button is created, so the early return has nothing to free.
    if (videoPlayers.size() == 0) {
        KaLog("%s videoplayerbutton before any kavideoplayer: skipped\n", kTag);
        return;
    }
    KaSpriteButton* button = new KaSpriteButton();
    float x = 0.0f;
    float y = 0.0f;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        const KaString name = lowerName(a);
        if (name == "file")
            button->load(a->Value());
        else if (name == "x")
            x = float(KaXmlReal(a->Value(), "x"));
        else if (name == "y")
            y = float(KaXmlReal(a->Value(), "y"));
    }
    // Has to precede attachExitButton, which keeps this x and y and replaces z: with the player at
    // z 5, the button lands at 4.
    button->setPosition(KaVector3f32(x, y, 0.0f));
    const KaMap<KaString, KaVideoPlayer*>::Iterator player = videoPlayers.last();
    player.value()->attachExitButton(button);
    // For a player named "intro" the button is found as "intro.exitButton".
    KaString name(player.key());
    name.append(".exitButton");
    // This map is responsible for the button; the player only keeps a pointer to it. currentKind
    // is not touched, so settings that follow still go to the object that was current before.
    spriteButtons.pushBack(name, button);
}

// Widgets are hidden before deleteLater, so that they vanish at once even if the objects live on
// for a while. Emptying the maps and resetting currentKind makes the object ready for the next
// Load.
void KaXMLGUI::clear()
{
    for (KaMap<KaString, KaSprite*>::Iterator it = sprites.begin(); it != sprites.end(); ++it) {
        it.value()->visible = false;
        it.value()->deleteLater();
    }
    sprites.clear();
    for (KaMap<KaString, KaButton*>::Iterator it = buttons.begin(); it != buttons.end(); ++it) {
        it.value()->setVisible(false);
        it.value()->deleteLater();
    }
    buttons.clear();
    for (KaMap<KaString, KaSpriteButton*>::Iterator it = spriteButtons.begin();
         it != spriteButtons.end(); ++it) {
        it.value()->setVisible(false);
        it.value()->deleteLater();
    }
    spriteButtons.clear();
    for (KaMap<KaString, KaSpriteButton2*>::Iterator it = spriteButtons2.begin();
         it != spriteButtons2.end(); ++it) {
        it.value()->setVisible(false);
        it.value()->deleteLater();
    }
    spriteButtons2.clear();
    for (KaMap<KaString, KaCheckBox*>::Iterator it = checkBoxes.begin(); it != checkBoxes.end();
         ++it) {
        it.value()->button.setVisible(false);
        // Called after the button is hidden, so that the sprites are refreshed against the new
        // state.
        it.value()->refreshSprites();
        it.value()->deleteLater();
    }
    checkBoxes.clear();
    queueAll(musics);
    queueAll(sfxs);
    // Plain strings with no deferred deletion, so they are freed here; pointers obtained from
    // value() end with them.
    for (KaMap<KaString, KaString*>::Iterator it = values.begin(); it != values.end(); ++it)
        delete it.value();
    values.clear();
    queueAll(movements2);
    queueAll(movements3);
    queueAll(videoPlayers);
    queueAll(soundPlayers);
    images.clear();
    currentKind = KindNone;
}

// Takes the full dotted name, such as "menu.title", and gives null when there is none. The string
// stays owned by the map, so the pointer must not be deleted or kept across a Load or clear.
KaString* KaXMLGUI::value(const KaString& name)
{
    const KaMap<KaString, KaString*>::Iterator it = values.find(name);
    return it != values.end() ? it.value() : nullptr;
}
