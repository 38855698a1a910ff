#pragma once
// A small screen of the older GUI built from an XML file: sprites, buttons,
// sprite buttons, check boxes, musics, sound effects, named values, images,
// movements, video players and sound players, each kept under a dotted name
// in a map of its kind. The GUI is the parent of the visual widgets it makes,
// so moving it moves them.
//
// The file is data: unknown elements and attributes are passed over, bad
// numbers read as 0, and an element that cannot be served is logged and
// skipped.
#include "Ka3DObject.h"
#include "codec/KaImage.h"
#include "foundation/KaIntrusivePtr.h"
#include "foundation/KaMap.h"
#include "foundation/KaString.h"

class KaButton;
class KaCheckBox;
class KaMovement2;
class KaMovement3;
class KaMusic;
class KaSFX;
class KaSoundPlayer;
class KaSprite;
class KaSpriteButton;
class KaSpriteButton2;
class KaVideoPlayer;
class TiXmlElement;
class TiXmlNode;

class KaXMLGUI : public Ka3DObject
{
public:
    // The kind of the last element read: the element that position, size,
    // scale, rotate, opacity and margin elements act on.
    enum Kind
    {
        KindNone = 0,
        KindSprite = 1,
        KindButton = 2,
        KindSpriteButton = 3,
        KindSpriteButton2 = 4,
        KindCheckBox = 5,
        KindMusic = 6,
        KindSfx = 7,
        KindValue = 8,
        KindImage = 9,
        KindVideoPlayer = 10,
        KindMovement2 = 11,
        KindMovement3 = 12,
        KindSoundPlayer = 13
    };

    KaXMLGUI();
    ~KaXMLGUI() override;

    // Clears the GUI, then reads the file (or its copy in the language
    // folder beside it, else in "en", while the core's variant search is
    // off). False, with the GUI empty, when it cannot be read or parsed.
    bool Load(const KaString& path);
    // Hides every widget and queues it for deletion after the frame; values
    // go at once. Every map ends empty.
    void clear();
    // The text of the first value element of that dotted name, or null.
    KaString* value(const KaString& name);

    int currentKind;
    KaMap<KaString, KaSprite*> sprites;
    KaMap<KaString, KaButton*> buttons;
    KaMap<KaString, KaSpriteButton*> spriteButtons;
    KaMap<KaString, KaSpriteButton2*> spriteButtons2;
    KaMap<KaString, KaCheckBox*> checkBoxes;
    KaMap<KaString, KaMusic*> musics;
    KaMap<KaString, KaSFX*> sfxs;
    KaMap<KaString, KaString*> values;
    KaMap<KaString, KaIntrusivePtr<KaImage>> images;
    KaMap<KaString, KaMovement2*> movements2;
    KaMap<KaString, KaMovement3*> movements3;
    KaMap<KaString, KaVideoPlayer*> videoPlayers;
    KaMap<KaString, KaSoundPlayer*> soundPlayers;
    KaString directory;

private:
    // Every node below the document, depth first in document order.
    void visit(const TiXmlNode* document);
    // Handles one element; its children's prefix. False when its subtree is
    // to be skipped. An unknown element is logged unless quiet (the root, and
    // the children of elements that read their own children); quietChildren
    // tells the same for its children.
    bool readElement(const TiXmlElement* element, const KaString& prefix, bool quiet,
                     KaString& childPrefix, bool& quietChildren);
    // The widget the modifiers act on, or null when the current kind is not
    // one of those the modifier serves.
    KaI3DObject* currentObject(bool rotateOrOpacity);
    void readVideoPlayerButton(const TiXmlElement* element);
};
