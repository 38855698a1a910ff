/*
 * Plays one music and swaps two buttons to match its state. A click on the play button runs play,
 * which starts the music and shows the stop button. A click on the stop button and the music's own
 * onStop both reach onStopped, which stops the music and shows the play button again. Position and
 * scale are stored in the player and copied to both buttons.
 */
#include "KaSoundPlayer.h"

#include <tinyxml.h>

#include "KaXmlValue.h"

KaSoundPlayer::KaSoundPlayer()
{
    // The signals are given this object's address, so each connection made here has its removal in
    // the destructor.
    playButton.button.onClick.add(this, &KaSoundPlayer::onPlayClicked);
    stopButton.button.onClick.add(this, &KaSoundPlayer::onStopped);
    music.onStop.add(this, &KaSoundPlayer::onStopped);
}

KaSoundPlayer::~KaSoundPlayer()
{
    playButton.button.onClick.remove(this, &KaSoundPlayer::onPlayClicked);
    stopButton.button.onClick.remove(this, &KaSoundPlayer::onStopped);
    // The music stops as it goes; the buttons are gone by then.
    music.onStop.remove(this, &KaSoundPlayer::onStopped);
}

void KaSoundPlayer::setAudioFile(const KaString& path)
{
    music.setLoop(false);
    music.load(KaPath(path));
}

void KaSoundPlayer::showPlayButton()
{
    playButton.upSprite.visible = true;
    playButton.button.setVisible(true);
    stopButton.upSprite.visible = false;
    stopButton.button.setVisible(false);
    // The button that goes loses its down and disabled pictures too, while the one that comes gets
    // only its up picture back.
    stopButton.downSprite.visible = false;
    stopButton.disabledSprite.visible = false;
}

void KaSoundPlayer::showStopButton()
{
    playButton.upSprite.visible = false;
    playButton.button.setVisible(false);
    playButton.downSprite.visible = false;
    playButton.disabledSprite.visible = false;
    stopButton.upSprite.visible = true;
    stopButton.button.setVisible(true);
}

void KaSoundPlayer::play()
{
    music.play();
    showStopButton();
}

bool KaSoundPlayer::onPlayClicked()
{
    play();
    return false;
}

void KaSoundPlayer::stop()
{
    music.stop();
    showPlayButton();
}

bool KaSoundPlayer::onStopped()
{
    stop();
    return false;
}

void KaSoundPlayer::setPosition(const KaVector3f32& position)
{
    Ka3DObject::setPosition(position);
    playButton.setPosition(position);
    stopButton.setPosition(position);
}

void KaSoundPlayer::setScale(const KaVector3f32& scale)
{
    Ka3DObject::setScale(scale);
    playButton.setScale(scale);
    stopButton.setScale(scale);
}

void KaSoundPlayer::loadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        const KaString name = KaString(a->Name()).lowerCased();
        // Each of x, y and z changes one component of the current position: from the origin, x 10
        // and then y 20 give (10, 0, 0) and then (10, 20, 0).
        KaVector3f32 p = position();
        if (name == "audio_file") {
            setAudioFile(a->Value());
            continue;
        } else if (name == "x") {
            p.x = float(KaXmlReal(a->Value(), "x"));
        } else if (name == "y") {
            p.y = float(KaXmlReal(a->Value(), "y"));
        } else if (name == "z") {
            p.z = float(KaXmlReal(a->Value(), "z"));
        } else {
            continue;
        }
        setPosition(p);
    }
    for (const TiXmlElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const KaString tag(child->Value());
        if (tag == "PlayButton") {
            playButton.loadXml(child, KaString());
            // Needed when the element has no x, y or z, as no setPosition has then reached the
            // button during this load.
            playButton.setPosition(position());
        } else if (tag == "StopButton") {
            stopButton.loadXml(child, KaString());
            // The player begins in the stopped state, where only the play button shows.
            stopButton.setVisible(false);
            stopButton.setPosition(position());
        }
    }
}
