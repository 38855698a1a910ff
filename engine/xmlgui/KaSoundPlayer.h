#pragma once
// A music with a play button and a stop button, one of which shows at a
// time: the play button while stopped, the stop button while playing. The
// music's own end brings the play button back.
#include "Ka3DObject.h"
#include "media/KaMusic.h"
#include "KaSpriteButton.h"

class TiXmlElement;

class KaSoundPlayer : public Ka3DObject
{
public:
    KaSoundPlayer();
    ~KaSoundPlayer() override;

    // Plays once (no looping).
    void setAudioFile(const KaString& path);
    void play();
    void stop();
    bool onPlayClicked();
    bool onStopped();

    // Both buttons follow.
    void setPosition(const KaVector3f32& position) override;
    void setScale(const KaVector3f32& scale) override;

    // A "kasoundplayer" element: "audio_file", "x", "y", "z" attributes and
    // "PlayButton", "StopButton" children (sprite buttons).
    void loadXml(const TiXmlElement* element);

    KaMusic music;
    KaSpriteButton playButton;
    KaSpriteButton stopButton;

private:
    void showPlayButton();
    void showStopButton();
};
