#pragma once
// A self-paced Ogg Theora player: it reads the file itself, decodes with
// libtheora and shows each new picture through its own sprite. Its game-time
// timer decides how many frames should have been shown; each update decodes
// until the player has caught up and converts only the last new picture.
//
// Every player is listed in videoList from construction to destruction;
// updateAll steps the playing ones once per frame.
#include <cstdint>

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include "foundation/KaArray.h"
#include "core/KaFile.h"
#include "codec/KaImage.h"
#include "foundation/KaSignal.h"
#include "KaSprite.h"
#include "foundation/KaString.h"
#include "core/KaTimer.h"

class KaVideo
{
public:
    KaVideo();
    virtual ~KaVideo();

    // Opens the file (its copy in the folder of the current language beside
    // it, when there is one) and reads its headers; the player is then
    // loaded, paused on frame 0 with a black picture. False, logged, with
    // the player closed, when the file cannot be opened, its headers cannot
    // be read or describe a picture that cannot be shown, or no decoder can
    // be made.
    bool Open(const KaString& path);
    // The three Theora header packets.
    bool ReadHeaders();

    void play();
    // The file position and the decoder stay.
    void pause();
    // Back to frame 0 at the beginning of the file; onStop when it was
    // playing.
    void stop();
    // Frees the decoder and the file, empties the picture. Safe when closed.
    void close();

    // One pacing step: decodes the frames due by the timer.
    void update();
    // Decodes and shows the first frame of a loaded player that has shown
    // none yet, whatever the timer says.
    void showFirstFrame();
    static void updateAll();

    // The decoder's current picture into the image, bottom row first.
    void convertFrameToRgb();
    // Up to 4,096 bytes of the file into the Ogg sync layer; the count.
    int readData();

    // Removes the first occurrence of the player; false when not listed.
    static bool removeFromList(KaVideo* video);

    static KaArray<KaVideo*> videoList;

    bool loaded;
    bool playing;
    KaString path;
    KaTimer timer;
    uint32_t frameCounter;
    uint32_t pictureWidth;
    uint32_t pictureHeight;
    double framesPerSecond;
    KaSignal0Param mOnFinished;
    KaSignal0Param onStop;
    KaSprite sprite;
    KaImage image;
    KaBufferedFile file;
    ogg_sync_state syncState;
    ogg_page page;
    ogg_stream_state streamState;
    ogg_packet packet;
    th_info info;
    th_comment comment;
    th_setup_info* setup;
    th_dec_ctx* decoder;
    int bytesLastRead;
    int dataStart;
    uint8_t clampTable[384];

private:
    KaVideo(const KaVideo&) = delete;
    KaVideo& operator=(const KaVideo&) = delete;

    // Decodes until frameCounter reaches target. newFrame: a picture was
    // decoded; duplicate: a repeated one.
    void decodeUpTo(uint32_t target, bool& newFrame, bool& duplicate);
    // The image into the sprite's texture.
    void showImage();
    void pageInAll();

    bool m_streamReady;
    // info and comment hold what th_info_init / th_comment_init made.
    bool m_headersReady;
};
