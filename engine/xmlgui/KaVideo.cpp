/*
 * Plays a Theora video by comparing elapsed time with the number of frames decoded. Bytes go from
 * the file into the Ogg sync layer, come out as pages, enter the stream state, leave it as packets
 * and reach the decoder; the resulting picture is converted into the image and loaded into the
 * sprite. Open must succeed before anything is decoded, and it leaves the stream just past the
 * headers. Stop rewinds and drops what was buffered, while close also frees the codec state. The
 * static list lets one call step the players that are loaded and playing.
 */
#include "KaVideo.h"

#include <cstddef>
#include <cstring>

#include "core/KaCore.h"
#include "foundation/KaLog.h"
#include "core/KaPathResolver.h"
#include "ui/KaScreen.h"
#include "codec/KaTheoraPicture.h"

// Holds plain pointers and owns none of them: the constructor adds the player and the destructor
// takes it out.
KaArray<KaVideo*> KaVideo::videoList;

namespace {

const uint32_t kReadSize = 4096;

// Integer BT.601 video range, coefficients scaled by 64, saturated through
// the player's table (indexed by value + 64).
struct VideoRgbPixel
{
    // Borrowed from the player; it must have 384 entries, for values from -64 to 319.
    const uint8_t* table;

    // The two tests keep the index inside the table: -64 reads entry 0 and 319 reads entry 383,
    // while anything beyond is answered without a lookup.
    uint8_t clamp(int v) const
    {
        if (v < -64)
            return 0;
        if (v > 319)
            return 255;
        return table[v + 64];
    }
    // The constants fold in the offsets of 16 for luma and 128 for chroma: 74 * 16 + 102 * 128 =
    // 14240 for red. Black (16, 128, 128) therefore gives 0 in all three channels, and white (235,
    // 128, 128) gives 16206 >> 6 = 253.
    void put(uint8_t* o, int y, int cb, int cr) const
    {
        const int luma = 74 * y;
        o[0] = clamp((luma + 102 * cr - 14240) >> 6);
        o[1] = clamp((luma - 25 * cb - 52 * cr + 8672) >> 6);
        o[2] = clamp((luma + 129 * cb - 17696) >> 6);
    }
    void one(uint8_t* row, uint32_t x, uint8_t y, uint8_t cb, uint8_t cr) const
    {
        put(row + size_t(x) * 3, y, cb, cr);
    }
    // Two neighbouring pixels that share one chroma sample.
    void pair(uint8_t* row, uint32_t x, uint8_t y0, uint8_t y1, uint8_t cb, uint8_t cr) const
    {
        put(row + size_t(x) * 3, y0, cb, cr);
        put(row + size_t(x + 1) * 3, y1, cb, cr);
    }
};

} // namespace

KaVideo::KaVideo()
    : loaded(false),
      playing(false),
      frameCounter(0),
      pictureWidth(0),
      pictureHeight(0),
      framesPerSecond(0.0),
      sprite(KaScreen::instance()),
      setup(nullptr),
      decoder(nullptr),
      bytesLastRead(0),
      dataStart(0),
      m_streamReady(false),
      m_headersReady(false)
{
    // The destructor and Open both call close, which clears the sync state without a flag to guard
    // it. Zeroed, it has no buffer to free, so close also works on a player that was never opened.
    std::memset(&syncState, 0, sizeof syncState);
    std::memset(&page, 0, sizeof page);
    std::memset(&streamState, 0, sizeof streamState);
    std::memset(&packet, 0, sizeof packet);
    std::memset(&info, 0, sizeof info);
    std::memset(&comment, 0, sizeof comment);
    // Entries 0 to 63 are 0, 64 to 319 count from 0 to 255, and 320 to 383 are 255. Entry 100, for
    // example, stands for the value 36.
    for (int i = 0; i < 384; ++i)
        clampTable[i] = uint8_t(i < 64 ? 0 : (i < 320 ? i - 64 : 255));
    videoList.pushBack(this);
}

KaVideo::~KaVideo()
{
    // Leaves the list before close, because close can run onStop handlers and updateAll must no
    // longer find this player by then.
    removeFromList(this);
    close();
}

bool KaVideo::removeFromList(KaVideo* video)
{
    videoList.detach();
    return videoList.remove(video);
}

// Callers take 0 as the end of the data; a sync layer that gives no buffer looks the same to them.
int KaVideo::readData()
{
    char* buffer = ogg_sync_buffer(&syncState, long(kReadSize));
    if (!buffer)
        return 0;
    const uint32_t count = file.read(buffer, kReadSize);
    // Only a count that fits the requested buffer is reported to the sync layer.
    if (ogg_sync_check(&syncState) == 0 && count <= kReadSize)
        ogg_sync_wrote(&syncState, long(count));
    return int(count);
}

bool KaVideo::Open(const KaString& requested)
{
    close();

    const KaPath given(requested);
    const KaPath local =
        KaJoinPath(KaJoinPath(given.directory(), KaCore::instance()->language()), given.fileName());
    const KaPath chosen = KaBaseFile::fileExists(local) ? local : given;
    if (!file.open(chosen, KaBaseFile::Read)) {
        KaLog("[KaVideo::Open] Le fichier %s ne peux etre ouvert.\n", requested.c_str());
        close();
        return false;
    }

    path = requested;
    ogg_sync_init(&syncState);

    if (!ReadHeaders()) {
        KaLog("[KaVideo::Open] La lecture des headers du fichier %s a echoue.\n", requested.c_str());
        close();
        return false;
    }
    // The picture is checked before the decoder allocates for the frame.
    if (!kaTheoraPictureSupported(info)) {
        KaLog("[KaVideo::Open] %s: frame %ux%u, picture %ux%u at (%u, %u), pixel format %d not "
              "supported.\n",
              requested.c_str(), unsigned(info.frame_width), unsigned(info.frame_height),
              unsigned(info.pic_width), unsigned(info.pic_height), unsigned(info.pic_x),
              unsigned(info.pic_y), int(info.pixel_fmt));
        close();
        return false;
    }
    // Needs the info and setup filled in by ReadHeaders. The decoder keeps its own copy of the
    // tables, so the setup can be freed straight afterwards.
    decoder = th_decode_alloc(&info, setup);
    if (!decoder) {
        KaLog("[KaVideo::Open] th_decode_alloc => Invalid parameters.\n");
        close();
        return false;
    }
    th_setup_free(setup);
    setup = nullptr;

    // The visible picture, not the coded frame: Theora rounds frames up to multiples of 16, so a
    // picture 1080 high sits in a frame of 1088.
    pictureWidth = info.pic_width;
    pictureHeight = info.pic_height;
    const uint32_t numerator = info.fps_numerator;
    const uint32_t denominator = info.fps_denominator;
    // 30000 / 1001 gives about 29.97. A zero denominator gives a rate of 0, with which update
    // never finds a frame due.
    framesPerSecond = denominator ? double(numerator) / double(denominator) : 0.0;

    if (!image.create(KaImage::RGB, pictureWidth, pictureHeight)) {
        close();
        return false;
    }
    image.fill(0, 0, 0, 0);
    sprite.loadFromImage(image);

    frameCounter = 0;
    loaded = true;
    return true;
}

bool KaVideo::ReadHeaders()
{
    th_info_init(&info);
    th_comment_init(&comment);
    // Set at once, so that close clears info and comment on the failure paths below as well.
    m_headersReady = true;
    int headers = 0;
    for (;;) {
        if (readData() == 0) {
            close();
            return false;
        }
        while (ogg_sync_pageout(&syncState, &page) > 0) {
            if (ogg_page_bos(&page)) {
                // Only the first Theora stream is read; other streams are
                // passed over.
                if (m_streamReady)
                    continue;
                // A trial stream for this page's serial number. If its first packet is a Theora
                // header, the structure is copied into streamState, which then owns its buffers;
                // otherwise it is cleared here. Doing both would free them twice.
                ogg_stream_state candidate;
                if (ogg_stream_init(&candidate, ogg_page_serialno(&page)) != 0)
                    continue;
                ogg_stream_pagein(&candidate, &page);
                ogg_packet first;
                if (ogg_stream_packetout(&candidate, &first) > 0
                    && th_decode_headerin(&info, &comment, &setup, &first) >= 0) {
                    headers = 1;
                    streamState = candidate;
                    m_streamReady = true;
                } else {
                    ogg_stream_clear(&candidate);
                }
                continue;
            }
            if (!m_streamReady)
                continue;
            // libogg refuses pages with another serial number, so audio pages interleaved with the
            // video drop out here.
            ogg_stream_pagein(&streamState, &page);
            while (headers < 3) {
                const int got = ogg_stream_packetout(&streamState, &packet);
                // No whole packet yet: use a page already buffered, and read the file only when
                // there is none. Running out of data before the third header is a failure.
                if (got == 0) {
                    if (ogg_sync_pageout(&syncState, &page) > 0) {
                        ogg_stream_pagein(&streamState, &page);
                    } else if (readData() == 0) {
                        close();
                        return false;
                    }
                    continue;
                }
                if (got < 0 || th_decode_headerin(&info, &comment, &setup, &packet) < 0) {
                    close();
                    KaLog("[KaVideo::ReadHeaders] File corrupted.\n");
                    return false;
                }
                ++headers;
            }
            return true;
        }
    }
}

void KaVideo::play()
{
    playing = true;
    // Without a loaded file, stop fires onStop and playing is then set again. The flag still
    // toggles for callers that test it, while update does nothing because loaded is false.
    if (!loaded)
        stop();
    playing = true;
    // Any value but 0 will do: a 0 left from an earlier run would look like the end of the file to
    // update.
    bytesLastRead = 1;
    timer.start();
}

void KaVideo::pause()
{
    playing = false;
    timer.pause();
}

void KaVideo::stop()
{
    frameCounter = 0;
    if (file.isOpen())
        file.seek(uint32_t(dataStart));
    // What was read ahead belongs to the old position: the next play must
    // start with the file's first frame, not with stale packets.
    if (loaded) {
        ogg_sync_reset(&syncState);
        if (m_streamReady)
            ogg_stream_reset(&streamState);
    }
    timer.stop();
    // Cleared before the call, so handlers see a stopped player and a nested stop does not signal
    // again.
    if (playing) {
        playing = false;
        onStop.call();
    }
}

void KaVideo::close()
{
    // Comes first, while the file, sync and stream states that it rewinds and resets still exist.
    // It can also fire onStop.
    stop();
    if (m_streamReady) {
        ogg_stream_clear(&streamState);
        m_streamReady = false;
    }
    ogg_sync_clear(&syncState);
    th_setup_free(setup);
    setup = nullptr;
    th_decode_free(decoder);
    decoder = nullptr;
    if (m_headersReady) {
        th_comment_clear(&comment);
        th_info_clear(&info);
        m_headersReady = false;
    }
    file.close();
    sprite.unload();
    image.clear();
    loaded = false;
}

void KaVideo::pageInAll()
{
    while (ogg_sync_pageout(&syncState, &page) > 0) {
        if (m_streamReady)
            ogg_stream_pagein(&streamState, &page);
    }
}

void KaVideo::decodeUpTo(uint32_t target, bool& newFrame, bool& duplicate)
{
    // Inter frames build on earlier ones, so frames that are due go through the decoder even when
    // they will not be shown. From 10 to a target of 13, three packets are counted.
    while (frameCounter < target) {
        if (m_streamReady && ogg_stream_packetout(&streamState, &packet) > 0) {
            // Packets the decoder refuses (headers after a rewind, damage)
            // are not counted.
            const int result = th_decode_packetin(decoder, &packet, nullptr);
            if (result == 0) {
                ++frameCounter;
                newFrame = true;
            } else if (result == TH_DUPFRAME) {
                ++frameCounter;
                duplicate = true;
            }
            continue;
        }
        // Pages already read go in before the file is read again: once the
        // file has been read to its end they are all that is left, and the
        // frames in them must not be lost.
        if (ogg_sync_pageout(&syncState, &page) > 0) {
            if (m_streamReady)
                ogg_stream_pagein(&streamState, &page);
            continue;
        }
        bytesLastRead = readData();
        if (bytesLastRead == 0)
            break;
        pageInAll();
    }
}

void KaVideo::showImage()
{
    sprite.unload();
    sprite.loadFromImage(image);
}

void KaVideo::update()
{
    if (!playing || !loaded)
        return;

    // The timer counts microseconds: 500,000 at 25 frames per second makes 12.5, so 12 frames are
    // due.
    double due = timer.timeElapsed() / 1000000.0 * framesPerSecond;
    // Written as a negation so that a NaN also becomes 0. With the upper cap, this keeps the
    // conversion to uint32_t within range, outside which it would be undefined.
    if (!(due > 0.0))
        due = 0.0;
    if (due > 4294967295.0)
        due = 4294967295.0;
    const uint32_t target = uint32_t(due);

    // Taken before decoding, so below it means that nothing was due on this update. When the last
    // frames arrive together with the end of the file, they are shown first and the finish follows
    // on a later update.
    const bool caughtUp = frameCounter >= target;
    bool newFrame = false;
    bool duplicate = false;
    if (!caughtUp)
        decodeUpTo(target, newFrame, duplicate);

    if (newFrame && !caughtUp) {
        // Only the last of the frames due is converted.
        convertFrameToRgb();
        showImage();
    } else if (bytesLastRead == 0 && !caughtUp && !duplicate) {
        // The end of the file: the last picture stays on screen.
        playing = false;
        // Since playing is already false, this rewinds without firing onStop; a natural end is
        // told through mOnFinished alone.
        stop();
        KaLog("[KaVideo] update - mOnFinished called\n");
        mOnFinished.call();
        // The handlers may have closed or reopened the player.
        return;
    }

    // Reads ahead by one block and one page per update, so that later frames tend to find their
    // data waiting. After a read of 0 it stops asking.
    if (bytesLastRead != 0)
        bytesLastRead = readData();
    if (ogg_sync_pageout(&syncState, &page) > 0 && m_streamReady)
        ogg_stream_pagein(&streamState, &page);
}

void KaVideo::showFirstFrame()
{
    if (!loaded || frameCounter != 0)
        return;
    bool newFrame = false;
    bool duplicate = false;
    // Counts the frame as well, so update does not decode it a second time once the timer reaches
    // it.
    decodeUpTo(1, newFrame, duplicate);
    if (newFrame) {
        convertFrameToRgb();
        showImage();
    }
}

void KaVideo::updateAll()
{
    // The size is read again on each round, because handlers run by update may create or destroy
    // players.
    for (unsigned int i = 0; i < videoList.size(); ++i) {
        videoList.detach();
        KaVideo* video = videoList[i];
        if (video->playing && video->loaded)
            video->update();
    }
}

void KaVideo::convertFrameToRgb()
{
    // A height of 0 would wrap around in the subtraction below.
    if (!decoder || !image.pixels() || pictureHeight == 0)
        return;
    // The planes point into the decoder's own memory and hold only until the next packet is
    // decoded, so they are converted at once.
    th_ycbcr_buffer planes;
    if (th_decode_ycbcr_out(decoder, planes) != 0 || !kaTheoraPlanesHoldFrame(planes, info))
        return;
    // The image stores the bottom row first.
    const ptrdiff_t pitch = ptrdiff_t(image.rowPitch());
    // Starts at the last stored row and walks back with a negative pitch: for a height of 240, the
    // top of the picture goes to row 239.
    uint8_t* topRow = image.pixels() + ptrdiff_t(pictureHeight - 1) * pitch;
    kaTheoraConvertPicture(VideoRgbPixel{clampTable}, planes, info, topRow, -pitch);
    image.setChanged(true);
}
