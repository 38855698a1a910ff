#include "KaVideoPlayer.h"

#include "foundation/KaPath.h"
#include "KaSpriteButton.h"

KaVideoPlayer::KaVideoPlayer() : exitButton(nullptr)
{
}

KaVideoPlayer::~KaVideoPlayer()
{
    button.onClick.remove(this, &KaVideoPlayer::onButtonClick);
}

void KaVideoPlayer::setVideoFile(const KaString& path)
{
    video.Open(KaPath(path));
    button.setSize(KaVector3f32(float(video.pictureWidth), float(video.pictureHeight), 0.0f));
    // Once, however many videos are set.
    button.onClick.remove(this, &KaVideoPlayer::onButtonClick);
    button.onClick.add(this, &KaVideoPlayer::onButtonClick);
    button.setEnabled(true);
    button.setVisible(true);
    // At elapsed time 0 no frame is due yet: the first one is decoded
    // explicitly so that the paused player shows it.
    video.play();
    video.showFirstFrame();
    video.pause();
}

void KaVideoPlayer::setAudioFile(const KaString& path)
{
    audio.load(KaPath(path));
}

bool KaVideoPlayer::onButtonClick()
{
    if (video.playing) {
        video.pause();
        audio.pause();
    } else {
        video.play();
        // A paused music counts as playing: play alone would leave it
        // paused.
        if (audio.isPlaying())
            audio.resume();
        else
            audio.play();
    }
    return false;
}

void KaVideoPlayer::placeExitButton()
{
    if (!exitButton)
        return;
    const KaVector3f32 p = exitButton->position();
    exitButton->setPosition(KaVector3f32(p.x, p.y, position().z - 1.0f));
}

void KaVideoPlayer::attachExitButton(KaSpriteButton* spriteButton)
{
    exitButton = spriteButton;
    placeExitButton();
}

void KaVideoPlayer::setPosition(const KaVector3f32& position)
{
    Ka3DObject::setPosition(position);
    video.sprite.setPosition(position);
    button.setPosition(position);
    placeExitButton();
}

void KaVideoPlayer::setScale(const KaVector3f32& scale)
{
    Ka3DObject::setScale(scale);
    video.sprite.setScaleCenter(KaVector3f32(0.0f, 0.0f, 0.0f));
    video.sprite.setScale(scale);
    // The button scales from the same corner, so that it keeps covering the
    // picture.
    button.setScaleCenter(KaVector3f32(0.0f, 0.0f, 0.0f));
    button.setScale(scale);
}
