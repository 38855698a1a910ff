#include "VideoPlayer.h"

#include "base/GuiLookup.h"

VideoPlayer::VideoPlayer()
{
}

VideoPlayer::~VideoPlayer()
{
}

void VideoPlayer::load()
{
    if (gui.loaded)
        return;
    setName("VideoPlayer");
    setSizeType(Percent);
    setSize(KaVector3f32(1.01f, 1.01f, userSize().z));
    setVisible(false);
    gui.load("VideoPlayer/VideoPlayer.lua");
    if (KaLayout* background = guiNode(gui, "videoBackgroundButton")) {
        addChild(background);
        background->setVisible(false);
    }
    guiSetVisible(gui, "skipVideoButton", false);
    guiSetVisible(gui, "video", false);
    currentVideo = KaString();
    stoppedVideo = KaString();
}

void VideoPlayer::leave()
{
    if (!gui.loaded)
        return;
    gui.unload();
    setVisible(false);
}
