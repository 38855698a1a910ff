/*
 * Plays the Theora video stream of an Ogg file, delivering any requested frame as pixels. Bytes go
 * from the stream into m_sync, come out as pages, are queued in m_streamState when their serial
 * number matches, and leave as packets for the decoder. Loading reads the headers, creates the
 * decoder and scans the file's tail for the frame count, which leaves the stream at its end; the
 * first Update therefore seeks. m_currentFrame is the number of the next packet's frame, and
 * seeking, skipping and decoding must all keep it in step with the packets taken.
 */
#include "KaTheora.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "KaImage.h"
#include "foundation/KaLog.h"

namespace {

// Bytes read from the stream at a time.
const uint32_t g_readSize = 4096;
// Frames ahead that are decoded forward rather than sought.
const uint32_t g_forwardFrames = 20;

// Y'CbCr to RGB, table-driven. The alpha and grey outputs use the red
// channel of the BT.601 conversion in whole units, as the alpha videos were
// made with; colours use 16.16 fixed point.
struct ConversionTables
{
    // luma and redFromCr hold whole units and serve RedPixel; the other tables hold 16.16 fixed
    // point and serve ColourPixel. The two sets have different scales, so their values cannot be
    // mixed in one sum.
    int32_t luma[256];
    int32_t redFromCr[256];
    int32_t y[256];
    int32_t crR[256];
    int32_t cbG[256];
    int32_t crG[256];
    int32_t cbB[256];

    ConversionTables()
    {
        for (int v = 0; v < 256; ++v) {
            // 4640 is 16 * 298 less 128, the half that rounds the shift: 16 gives 128 >> 8 = 0 and
            // 235 gives 65390 >> 8 = 255. Values below 16 come out negative and are clamped later,
            // once red has been added.
            luma[v] = (298 * v - 4640) >> 8;
            redFromCr[v] = (409 * v - 52352) >> 8;
            // The rounding half is folded into the luma term.
            y[v] = int32_t(std::lround(1.164 * (v - 16) * 65536.0)) + 32768;
            crR[v] = int32_t(std::lround(1.596 * (v - 128) * 65536.0));
            cbG[v] = int32_t(std::lround(-0.391 * (v - 128) * 65536.0));
            crG[v] = int32_t(std::lround(-0.813 * (v - 128) * 65536.0));
            cbB[v] = int32_t(std::lround(2.018 * (v - 128) * 65536.0));
        }
    }
};

// Built on the first frame extraction.
const ConversionTables& conversionTables()
{
    // A function-local static is constructed once, even when several threads arrive together, and
    // later calls just return it.
    static const ConversionTables tables;
    return tables;
}

inline uint8_t clampByte(int32_t v)
{
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Pixel writers: one pixel, or two that share their chroma samples.
template <int Bytes>
struct ColourPixel
{
    const ConversionTables& t;

    // The sums still carry 16 fraction bits and can leave the byte range, so each is shifted and
    // then clamped. Luma 235 with neutral chroma 128 gives 255.4, stored as 255 in all three
    // channels; with a Cr of 240 red would be about 434 and is cut to 255. Four-byte pixels get
    // alpha 0, so an alpha picture has to be written after the colour picture, not before.
    void put(uint8_t* o, int32_t y, int32_t r, int32_t g, int32_t b) const
    {
        o[0] = clampByte((y + r) >> 16);
        o[1] = clampByte((y + g) >> 16);
        o[2] = clampByte((y + b) >> 16);
        if (Bytes == 4)
            o[3] = 0;
    }
    void one(uint8_t* out, uint32_t x, uint8_t y, uint8_t cb, uint8_t cr) const
    {
        put(out + size_t(x) * Bytes, t.y[y], t.crR[cr], t.cbG[cb] + t.crG[cr], t.cbB[cb]);
    }
    void pair(uint8_t* out, uint32_t x, uint8_t y0, uint8_t y1, uint8_t cb, uint8_t cr) const
    {
        // The chroma terms are looked up once and used for both pixels; only the luma differs.
        const int32_t r = t.crR[cr];
        const int32_t g = t.cbG[cb] + t.crG[cr];
        const int32_t b = t.cbB[cb];
        uint8_t* o = out + size_t(x) * Bytes;
        put(o, t.y[y0], r, g, b);
        put(o + Bytes, t.y[y1], r, g, b);
    }
};

// The red channel (or the luma itself for full-range streams) into one byte
// of each pixel: the alpha byte of RGBA, or the grey byte.
template <int Bytes, int Offset>
struct RedPixel
{
    const ConversionTables& t;
    // True when the luma already spans 0 to 255: it is then copied unchanged and Cr is ignored.
    // Otherwise video range is expanded to full range first.
    bool fullRange;

    uint8_t value(uint8_t y, uint8_t cr) const
    {
        return fullRange ? y : clampByte(t.luma[y] + t.redFromCr[cr]);
    }
    void one(uint8_t* out, uint32_t x, uint8_t y, uint8_t, uint8_t cr) const
    {
        // Just the byte at Offset is written. In an RGBA image the red, green and blue already
        // there survive.
        out[size_t(x) * Bytes + Offset] = value(y, cr);
    }
    void pair(uint8_t* out, uint32_t x, uint8_t y0, uint8_t y1, uint8_t, uint8_t cr) const
    {
        out[size_t(x) * Bytes + Offset] = value(y0, cr);
        out[size_t(x + 1) * Bytes + Offset] = value(y1, cr);
    }
};

bool isHeaderPacket(const ogg_packet& packet)
{
    // The length is tested first because seven bytes are examined: a type byte with its top bit
    // set, then the six letters. Video packets have that top bit clear.
    return packet.bytes >= 7 && (packet.packet[0] & 0x80)
           && std::memcmp(packet.packet + 1, "theora", 6) == 0;
}

} // namespace

KaTheora::KaTheora()
    : m_ended(true),
      m_currentFrame(0),
      m_stream(nullptr),
      m_streamStateReady(false),
      m_setup(nullptr),
      m_decoder(nullptr),
      m_bytesLastRead(0),
      m_dataStart(0),
      m_waitingForKeyframe(false),
      m_hasPicture(false),
      m_format(KaImage::RGB),
      m_frameCount(0),
      m_colorKeyEnabled(false),
      m_colorKey(0, 0, 0, 255),
      m_colorKeyTolerance(0.0f),
      m_leftBorder(0),
      m_rightBorder(0),
      m_bottomBorder(0),
      m_topBorder(0),
      m_fullRange(false),
      m_alphaSource(false)
{
    // The destructor runs close even if nothing was opened, so the library structures start
    // zeroed, a state their clear functions accept.
    std::memset(&m_sync, 0, sizeof m_sync);
    std::memset(&m_page, 0, sizeof m_page);
    std::memset(&m_streamState, 0, sizeof m_streamState);
    std::memset(&m_packet, 0, sizeof m_packet);
    std::memset(&m_info, 0, sizeof m_info);
    std::memset(&m_comment, 0, sizeof m_comment);
}

KaTheora::~KaTheora()
{
    close();
}

bool KaTheora::matchExtension(const KaPath& path)
{
    return lowerExtension(path) == "ogv";
}

// Frees the Ogg and Theora state but leaves the file, the path and m_stream alone, so load can
// call it on a file that open has just opened. Pointers are nulled and structures zeroed, which
// makes repeated calls harmless.
void KaTheora::releaseDecoding()
{
    if (m_streamStateReady)
        ogg_stream_clear(&m_streamState);
    std::memset(&m_streamState, 0, sizeof m_streamState);
    m_streamStateReady = false;
    ogg_sync_clear(&m_sync);
    std::memset(&m_page, 0, sizeof m_page);
    std::memset(&m_packet, 0, sizeof m_packet);
    th_info_clear(&m_info);
    th_comment_clear(&m_comment);
    if (m_setup)
        th_setup_free(m_setup);
    m_setup = nullptr;
    if (m_decoder)
        th_decode_free(m_decoder);
    m_decoder = nullptr;
    m_hasPicture = false;
}

void KaTheora::close()
{
    // Also reached from inside the packet readers when a page cannot be queued, so after a failed
    // read the decoder and the stream may be gone. A stream handed to load is only forgotten here,
    // not deleted; m_file is the one closed.
    releaseDecoding();
    m_file.close();
    m_stream = nullptr;
    m_path = KaPath();
    m_currentFrame = 0;
    m_dataStart = 0;
    m_frameCount = 0;
    m_ended = true;
}

bool KaTheora::open(const KaPath& path)
{
    close();
    m_path = path;
    m_ended = false;
    if (!m_file.open(path, KaBaseFile::Read)) {
        KaLog("[KaTheora::open] Le fichier %s ne peut etre ouvert.\n", path.c_str());
        close();
        return false;
    }
    return load(&m_file);
}

uint32_t KaTheora::width()
{
    // The visible picture, not the coded frame, whose sides are multiples of 16 and may be larger.
    return m_info.pic_width;
}

uint32_t KaTheora::height()
{
    return m_info.pic_height;
}

int KaTheora::frameCount()
{
    // Callers take the count as a signed number.
    return m_frameCount > uint64_t(INT32_MAX) ? INT32_MAX : int(m_frameCount);
}

float KaTheora::frameRate()
{
    // Zero stands for an unknown rate, and load refuses such a file.
    if (m_info.fps_denominator == 0)
        return 0.0f;
    return float(double(m_info.fps_numerator) / double(m_info.fps_denominator));
}

void KaTheora::setColorKeyEnabled(bool enabled)
{
    m_colorKeyEnabled = enabled;
    // Changes the format this codec announces. The conversion itself follows the format of the
    // image passed to Update, so an image created earlier keeps its own.
    m_format = enabled ? KaImage::RGBA : KaImage::RGB;
}

// ------------------------------------------------------------------ reading

int KaTheora::readStream(uint32_t byteCount)
{
    // libogg owns this buffer and may move it when it grows, so it is requested anew for each
    // read. The number of bytes really received must then be reported with ogg_sync_wrote. A
    // result of 0 means the end of the data or an error; callers treat both as the end.
    char* buffer = ogg_sync_buffer(&m_sync, long(byteCount));
    if (!buffer) {
        KaLog("[KaTheora::readStream] %s ogg_sync_buffer error\n", m_path.c_str());
        return 0;
    }
    const uint32_t got = m_stream ? m_stream->read(buffer, byteCount) : 0;
    if (got > byteCount || ogg_sync_wrote(&m_sync, long(got)) != 0) {
        KaLog("[KaTheora::readStream] %s ogg_sync_wrote error\n", m_path.c_str());
        return 0;
    }
    return int(got);
}

bool KaTheora::readPage()
{
    for (;;) {
        // 1 is a complete page, 0 asks for more bytes, and -1 reports that bytes were skipped to
        // find a page start, after which the search goes on. The page points into m_sync and stays
        // valid until that is next used.
        const int result = ogg_sync_pageout(&m_sync, &m_page);
        if (result == 1)
            return true;
        if (result == 0) {
            m_bytesLastRead = readStream(g_readSize);
            if (m_bytesLastRead == 0) {
                m_ended = true;
                return false;
            }
        } else if (result == -1) {
            KaLog("KaTheora::readPage: ogg_sync_pageout warning, byte skipped\n");
        } else {
            KaLog("KaTheora::readPage: ogg_sync_pageout unknown error\n");
            return false;
        }
    }
}

// Takes the next packet of the Theora stream, fetching pages until one is complete, since a packet
// can span several pages. Pages with another serial number, such as sound, are read and dropped.
// The packet's data belongs to m_streamState, so it must be used before the next read.
bool KaTheora::readPacket(ogg_packet& packet)
{
    while (m_streamStateReady) {
        const int result = ogg_stream_packetout(&m_streamState, &packet);
        if (result == 1)
            return true;
        if (result == -1) {
            KaLog("KaTheora::readPacket: ogg_stream_packetout warning, out of sync or there is a "
                  "gap in the data\n");
            continue;
        }
        if (result != 0) {
            KaLog("KaTheora::readPacket: ogg_stream_packetout unknown error\n");
            return false;
        }
        if (!readPage())
            return false;
        if (ogg_page_serialno(&m_page) == m_streamState.serialno
            && ogg_stream_pagein(&m_streamState, &m_page) != 0) {
            KaLog("KaTheora::readPacket: %s ogg_stream_pagein error!\n", m_path.c_str());
            close();
            return false;
        }
    }
    return false;
}

// Works like readPacket but leaves the packet in the queue, so the next readPacket returns the
// same one.
bool KaTheora::peakPacket(ogg_packet& packet)
{
    while (m_streamStateReady) {
        const int result = ogg_stream_packetpeek(&m_streamState, &packet);
        if (result == 1)
            return true;
        if (result == -1) {
            // libogg has stepped over the gap: peek again.
            KaLog("KaTheora::peakPacket: ogg_stream_packetpeek warning, out of sync or there is a "
                  "gap in the data\n");
            continue;
        }
        if (!readPage())
            return false;
        if (ogg_page_serialno(&m_page) == m_streamState.serialno
            && ogg_stream_pagein(&m_streamState, &m_page) != 0) {
            KaLog("KaTheora::peakPacket: %s ogg_stream_pagein error!\n", m_path.c_str());
            close();
            return false;
        }
    }
    return false;
}

void KaTheora::logHeaderError(int result) const
{
    switch (result) {
    case TH_EFAULT:
        KaLog("KaTheora::readHeaders: th_decode_headerin error, One of _info, _tc, or _setup was "
              "NULL\n");
        break;
    case TH_EBADHEADER:
        KaLog("KaTheora::readHeaders: th_decode_headerin error, _op was NULL, the packet was not "
              "the next header packet in the expected sequence, or the format of the header data "
              "was invalid. \n");
        break;
    case TH_EVERSION:
        KaLog("KaTheora::readHeaders: th_decode_headerin error, _op was NULL, The packet data was "
              "a Theora info header, but for a bitstream version not decodable with this version "
              "of libtheoradec. \n");
        break;
    default:
        break;
    }
}

bool KaTheora::readHeaders()
{
    th_info_init(&m_info);
    th_comment_init(&m_comment);
    m_fullRange = false;

    // The beginning-of-stream page whose first packet is a Theora info header.
    while (!m_streamStateReady) {
        if (!readPage())
            return false;
        if (!ogg_page_bos(&m_page))
            continue;
        // Each stream in the file opens with its own beginning page, so every one is tried in a
        // temporary state. A sound stream is turned down with TH_ENOTFORMAT, which logHeaderError
        // passes over silently, and the search continues.
        ogg_stream_state candidate;
        if (ogg_stream_init(&candidate, ogg_page_serialno(&m_page)) != 0)
            return false;
        ogg_packet first;
        int result = TH_ENOTFORMAT;
        if (ogg_stream_pagein(&candidate, &m_page) == 0
            && ogg_stream_packetout(&candidate, &first) == 1)
            result = th_decode_headerin(&m_info, &m_comment, &m_setup, &first);
        if (result >= 0) {
            // The plain copy hands the candidate's buffers to m_streamState. The candidate must
            // not be cleared on this path, or m_streamState would point to freed memory.
            m_streamState = candidate;
            m_streamStateReady = true;
        } else {
            ogg_stream_clear(&candidate);
            logHeaderError(result);
        }
    }

    // The comment and setup headers; the first video packet stays queued.
    for (;;) {
        if (!peakPacket(m_packet))
            return false;
        // A positive result means a header was accepted, 0 that the packet is already video.
        // Because the packet was only peeked at, the video packet is still queued when the loop
        // ends; a header, or a packet that failed, is removed by readPacket below.
        const int result = th_decode_headerin(&m_info, &m_comment, &m_setup, &m_packet);
        if (result == 0)
            break;
        logHeaderError(result);
        if (!readPacket(m_packet))
            return false;
    }

    for (int i = 0; i < m_comment.comments; ++i) {
        const char* text = m_comment.user_comments ? m_comment.user_comments[i] : nullptr;
        const int length = m_comment.comment_lengths ? m_comment.comment_lengths[i] : 0;
        if (!text || length < 10 || std::memcmp(text, "ColorRange", 10) != 0)
            continue;
        static const char fullRange[] = "FullRange";
        const size_t wanted = sizeof fullRange - 1;
        // Comments are searched by their stated length, not up to a terminator. In
        // "ColorRange=FullRange", 20 bytes long, the match is at 11, the last start allowed, since
        // 11 + 9 = 20.
        for (size_t at = 0; at + wanted <= size_t(length); ++at) {
            if (std::memcmp(text + at, fullRange, wanted) == 0) {
                m_fullRange = true;
                break;
            }
        }
    }
    return true;
}

bool KaTheora::checkPicture()
{
    const th_info& i = m_info;
    if (kaTheoraPictureSupported(i))
        return true;
    KaLog("[KaTheora::open] %s: frame %ux%u, picture %ux%u at (%u, %u), pixel format %d not "
          "supported.\n",
          m_path.c_str(), unsigned(i.frame_width), unsigned(i.frame_height),
          unsigned(i.pic_width), unsigned(i.pic_height), unsigned(i.pic_x), unsigned(i.pic_y),
          int(i.pixel_fmt));
    return false;
}

bool KaTheora::load(KaStream* stream)
{
    // The stream is borrowed and must stay valid until close or the next load. Every failure from
    // here on ends in close, so a false result leaves nothing half open.
    releaseDecoding();
    m_stream = stream;
    if (!m_stream) {
        KaLog("[KaTheora::open] %s: no stream.\n", m_path.c_str());
        close();
        return false;
    }
    ogg_sync_init(&m_sync);

    if (!readHeaders()) {
        KaLog("[KaTheora::open] La lecture des headers du fichier %s a echoue.\n", m_path.c_str());
        close();
        return false;
    }
    if (!checkPicture()) {
        close();
        return false;
    }
    // Needs the info and setup data from all three headers. It comes before findFrameCount, which
    // uses the decoder to turn granule positions into frame numbers.
    m_decoder = th_decode_alloc(&m_info, m_setup);
    if (!m_decoder) {
        KaLog("[KaTheora::open] th_decode_alloc => Invalid parameters.\n");
        close();
        return false;
    }
    th_setup_free(m_setup);
    m_setup = nullptr;

    if (frameRate() == 0.0f) {
        KaLog("KaTheora::load: %s framerate == 0!\n", m_path.c_str());
        close();
        return false;
    }
    // It has already closed everything when it returns false.
    if (!findFrameCount())
        return false;

    // Larger than any frame Update accepts, so the first Update goes through seek, which also
    // brings the stream back from the end of the file.
    m_currentFrame = UINT32_MAX;
    m_waitingForKeyframe = false;
    m_ended = false;
    return true;
}

bool KaTheora::findFrameCount()
{
    m_frameCount = 0;
    const uint64_t size = m_stream->size();
    bool found = false;
    // Each pass reads from its position to the end, so the last Theora page
    // in it is the last of the file. The window doubles: a long tail without
    // Theora pages costs a few passes, never a read per 4 KB of it.
    for (uint64_t window = g_readSize;; window *= 2) {
        // For a file of 10000 bytes the passes start at 5904, then 1808, then 0. The sync state is
        // reset before each one so that leftover bytes are not joined to data from elsewhere.
        const uint64_t position = size > window ? size - window : 0;
        ogg_sync_reset(&m_sync);
        if (!m_stream->seek(uint32_t(position))) {
            KaLog("KaTheora::load: %s seek error!\n", m_path.c_str());
            close();
            return false;
        }
        for (;;) {
            ogg_page page;
            const int result = ogg_sync_pageout(&m_sync, &page);
            if (result < 0)
                continue;
            if (result == 0) {
                m_bytesLastRead = readStream(g_readSize);
                if (m_bytesLastRead == 0)
                    break;
                continue;
            }
            if (ogg_page_serialno(&page) != m_streamState.serialno)
                continue;
            const ogg_int64_t granule = ogg_page_granulepos(&page);
            // A granule position of -1 marks a page on which no packet ends, so it tells nothing
            // about the frame.
            if (granule < 0)
                continue;
            const ogg_int64_t last = th_granule_frame(m_decoder, granule);
            if (last < 0)
                continue;
            // Frame numbers are 32-bit; a count beyond them is a broken file.
            m_frameCount = last >= ogg_int64_t(UINT32_MAX) ? uint64_t(UINT32_MAX) : uint64_t(last) + 1;
            found = true;
        }
        if (found || position == 0)
            break;
    }
    // Not treated as a failure: the count stays 0, and Update then refuses every frame.
    if (!found)
        KaLog("KaTheora::load: %s unable to determine file duration!\n", m_path.c_str());
    return true;
}

// ------------------------------------------------------------------ seeking

void KaTheora::seek(uint32_t frame)
{
    // Queued packets and any partly received one belong to the old position and would be counted
    // as frames of the new one.
    if (m_streamStateReady && ogg_stream_reset(&m_streamState) != 0)
        KaLog("KaTheora::_seek: ogg_stream_reset error\n");
    // Without this, a packet that repeats the previous picture could show one from before the
    // jump.
    m_hasPicture = false;

    // The shift limits how far apart keyframes can be. With a shift of 6 and frame 500, the span
    // is 64, so the keyframe is at 436 or later.
    const uint64_t span = uint64_t(1) << m_info.keyframe_granule_shift;
    // The earliest frame that can hold the keyframe the frame depends on.
    const uint32_t first = frame > span ? uint32_t(frame - span) : 0;
    const uint32_t earliest = first - g_forwardFrames; // wraps below 20: nothing matches
    uint64_t low = 0;
    uint64_t high = m_stream ? m_stream->size() : 0;

    // A binary search over byte positions: each pass jumps to the middle, looks for the next
    // Theora page that carries a granule position, and halves the range. It stops once the range
    // is no larger than one read.
    while (m_stream && m_streamStateReady && high - low > g_readSize) {
        const uint64_t middle = (low + high) / 2;
        ogg_sync_reset(&m_sync);
        std::memset(&m_page, 0, sizeof m_page);
        if (!m_stream->seek(uint32_t(middle))) {
            high = middle;
            continue;
        }
        bool found = false;
        for (;;) {
            const int result = ogg_sync_pageout(&m_sync, &m_page);
            if (result < 0)
                continue;
            if (result == 0) {
                m_bytesLastRead = readStream(g_readSize);
                if (m_bytesLastRead == 0)
                    break;
                continue;
            }
            if (ogg_page_bos(&m_page) || ogg_page_serialno(&m_page) != m_streamState.serialno
                || ogg_page_granulepos(&m_page) < 0)
                continue;
            found = true;
            break;
        }
        // No usable page between the middle and the end of the file, so the target lies earlier.
        if (!found) {
            high = middle;
            continue;
        }
        // The first frame that starts after this page.
        const ogg_int64_t end = th_granule_frame(m_decoder, ogg_page_granulepos(&m_page)) + 1;
        // Accepts a page that ends shortly before the first useful frame. For frame 500, first is
        // 436 and earliest 416, so the next frame must be 417 to 436. Decoding can then start
        // without missing the keyframe.
        if (end > ogg_int64_t(earliest) && end <= ogg_int64_t(first)) {
            if (ogg_stream_pagein(&m_streamState, &m_page) != 0)
                KaLog("KaTheora::seek: %s ogg_stream_pagein error!\n", m_path.c_str());
            // Packets that end on this page belong to frames before 'end'.
            ogg_packet dropped;
            // Emptying the queue keeps the count right, as the next packet taken must be frame
            // end. A packet that merely begins on this page stays in the stream state and is
            // completed by the next page.
            for (;;) {
                const int result = ogg_stream_packetout(&m_streamState, &dropped);
                if (result == 0)
                    break;
                if (result == -1) {
                    KaLog("KaTheora::seek: ogg_stream_packetout warning, out of sync or there is "
                          "a gap in the data\n");
                    continue;
                }
                if (result != 1) {
                    KaLog("KaTheora::seek: ogg_stream_packetout unknown error\n");
                    break;
                }
            }
            m_currentFrame = uint32_t(end);
            m_ended = false;
            m_waitingForKeyframe = true;
            return;
        }
        if (end >= ogg_int64_t(first))
            high = middle;
        else
            low = middle;
    }

    // No page in the window: read again from the beginning.
    m_ended = false;
    // Packet counting restarts at 0. The headers met again on the way are left out of the count by
    // Update.
    m_currentFrame = 0;
    m_waitingForKeyframe = true;
    if (m_stream)
        m_stream->seek(m_dataStart);
    ogg_sync_reset(&m_sync);
}

// ------------------------------------------------------------------ decoding

bool KaTheora::imageFits(const KaImage& image) const
{
    // The buffer may be larger than the picture but not smaller, because the conversion writes the
    // full picture width and height.
    const int format = image.format();
    const bool known = format == KaImage::RGB || format == KaImage::RGBA || format == KaImage::Grey;
    if (known && image.pixels() && image.bufferWidth() >= m_info.pic_width
        && image.bufferHeight() >= m_info.pic_height)
        return true;
    KaLog("[KaTheora::Update] %s: an image of format %d with a %ux%u buffer cannot take the "
          "%ux%u picture\n",
          m_path.c_str(), format, unsigned(image.bufferWidth()), unsigned(image.bufferHeight()),
          unsigned(m_info.pic_width), unsigned(m_info.pic_height));
    return false;
}

bool KaTheora::Update(uint32_t frame, KaImage& image)
{
    // A file whose duration could not be found has a count of 0 and stops here.
    if (!m_decoder || frame >= m_frameCount)
        return false;
    if (!imageFits(image))
        return false;

    // m_currentFrame is already one past the last frame delivered, so asking for the same frame
    // again also seeks. Going ahead by up to 19 frames decodes straight through; 20 or more seeks.
    // The subtraction cannot wrap, as the first test has excluded smaller frames.
    if (frame < m_currentFrame
        || (!m_waitingForKeyframe && frame - m_currentFrame >= g_forwardFrames))
        seek(frame);

    const uint64_t span = uint64_t(1) << m_info.keyframe_granule_shift;
    const uint64_t skipBefore = frame > span ? frame - span : 0;
    bool delivered = false;

    // frame < m_frameCount <= UINT32_MAX, so the count never wraps.
    while (m_decoder && m_currentFrame <= frame) {
        if (!readPacket(m_packet))
            return false;
        // Headers come again after a rewind to the beginning.
        if (isHeaderPacket(m_packet))
            continue;
        // These frames lie too far back to affect the requested one, so they are counted without
        // being decoded. With a span of 64 and frame 100, that covers frames below 36. The
        // decoder's reference picture is then out of date, hence the wait for a keyframe.
        if (m_currentFrame < skipBefore) {
            ++m_currentFrame;
            m_waitingForKeyframe = true;
            continue;
        }
        if (m_waitingForKeyframe) {
            // An empty packet repeats the previous picture, and the second highest bit marks a
            // frame that depends on others. Neither can start decoding, so both are counted and
            // passed over. The length is tested before the first byte is touched.
            if (m_packet.bytes == 0 || (m_packet.packet[0] & 0xC0) != 0) {
                ++m_currentFrame;
                continue;
            }
            m_waitingForKeyframe = false;
        }

        const int result = th_decode_packetin(m_decoder, &m_packet, nullptr);
        if (result == 0) {
            m_hasPicture = true;
            // Frames on the way are decoded because later ones build on them, but only the
            // requested one is converted.
            if (m_currentFrame == frame) {
                extractFrame(image);
                KaString name;
                // Frame 7 of intro.ogv is named "intro.ogv-0007.tt".
                name.format("%s-%04d.tt", m_path.c_str(), int(m_currentFrame));
                image.setPath(name);
                delivered = true;
            }
            ++m_currentFrame;
        } else if (result == TH_DUPFRAME) {
            // The packet carries no change. On the way to the target it is just counted; at the
            // target the decoder's current picture is converted again.
            if (m_currentFrame != frame) {
                ++m_currentFrame;
                continue;
            }
            ++m_currentFrame;
            // There is nothing to repeat yet, so the loop ends and the frame is reported as not
            // decoded.
            if (!m_hasPicture)
                break;
            // The repeated picture keeps the name of the frame it repeats.
            extractFrame(image);
            return true;
        } else if (result == TH_EFAULT) {
            KaLog("[KaTheora::Update] Theora : An invalid pointer was provided.\n");
            ++m_currentFrame;
        } else {
            switch (result) {
            case TH_EINVAL:
                KaLog("[KaTheora::Update] Theora : An invalid argument was provided.\n");
                break;
            case TH_EBADHEADER:
                KaLog("[KaTheora::Update] Theora : The contents of the header were incomplete, "
                      "invalid, or unexpected.\n");
                break;
            case TH_ENOTFORMAT:
                KaLog("[KaTheora::Update] Theora : The header does not belong to a Theora "
                      "stream.\n");
                break;
            case TH_EVERSION:
                KaLog("[KaTheora::Update] Theora : The bitstream version is too high.\n");
                break;
            case TH_EIMPL:
                KaLog("[KaTheora::Update] Theora : The specified function is not implemented.\n");
                break;
            case TH_EBADPACKET:
                KaLog("[KaTheora::Update] Theora : There were errors in the video data packet.\n");
                break;
            default:
                KaLog("[KaTheora::Update] Theora : Unknown error.\n");
                break;
            }
        }
    }
    if (!delivered) {
        // The packets of the frame were skipped or broken: the image does not
        // hold it.
        KaLog("[KaTheora::Update] %s: frame %u could not be decoded.\n", m_path.c_str(),
              unsigned(frame));
        return false;
    }
    return true;
}

void KaTheora::extractFrame(KaImage& image)
{
    th_ycbcr_buffer planes;
    if (th_decode_ycbcr_out(m_decoder, planes) != 0)
        return;
    const th_info& info = m_info;
    // libtheora gives planes of the coded frame; the picture lies inside.
    if (!kaTheoraPlanesHoldFrame(planes, info))
        return;

    const ConversionTables& t = conversionTables();
    uint8_t* pixels = image.pixels();
    const uint32_t pitch = image.rowPitch();
    // The image's own format selects the writer. The templates fix the pixel size at compile time,
    // so the same conversion routine serves all the layouts without a test per pixel.
    switch (image.format()) {
    case KaImage::RGB:
        kaTheoraConvertPicture(ColourPixel<3>{t}, planes, info, pixels, pitch);
        break;
    case KaImage::RGBA:
        // An alpha source fills just the fourth byte, so two videos can share one image: the
        // colour video is extracted first, then the alpha video over it.
        if (m_alphaSource)
            kaTheoraConvertPicture(RedPixel<4, 3>{t, m_fullRange}, planes, info, pixels, pitch);
        else
            kaTheoraConvertPicture(ColourPixel<4>{t}, planes, info, pixels, pitch);
        break;
    case KaImage::Grey:
        kaTheoraConvertPicture(RedPixel<1, 0>{t, m_fullRange}, planes, info, pixels, pitch);
        break;
    default:
        KaLog("KaTheora::extractFrame: Wrong format\n");
        return;
    }
    image.extendEdges(info.pic_width, info.pic_height);
    image.setChanged(true);
    // The picture lies top row first, unlike the engine's bottom-up
    // images: its textures turn it over.
    image.verticalFlip = true;
    image.leftBorder = m_leftBorder;
    image.rightBorder = m_rightBorder;
    image.bottomBorder = m_bottomBorder;
    image.topBorder = m_topBorder;
}
