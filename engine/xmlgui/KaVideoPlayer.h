#pragma once
// A video with a separate sound track and a button over the picture: each
// click toggles playing and paused for picture and sound together. An exit
// button (not owned) can be attached; it stays just behind the player.
#include "Ka3DObject.h"
#include "KaButton.h"
#include "media/KaMusic.h"
#include "KaVideo.h"

class KaSpriteButton;

class KaVideoPlayer : public Ka3DObject
{
public:
    // The button stays hidden until a video is set.
    KaVideoPlayer();
    ~KaVideoPlayer() override;

    // Opens the video and waits, paused, on its first frame; the button
    // covers the picture.
    void setVideoFile(const KaString& path);
    // The sound track (looping, as musics do by default).
    void setAudioFile(const KaString& path);
    bool onButtonClick();
    // Stores the button and puts it at the player's z - 1.
    void attachExitButton(KaSpriteButton* button);

    // The picture and the button follow; an exit button keeps its x and y.
    void setPosition(const KaVector3f32& position) override;
    // The picture and the button scale from their corner; the exit button
    // is not scaled.
    void setScale(const KaVector3f32& scale) override;

    KaVideo video;
    KaMusic audio;
    KaButton button;
    KaSpriteButton* exitButton;

private:
    void placeExitButton();
};
