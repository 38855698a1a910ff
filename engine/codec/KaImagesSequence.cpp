/*
 * Plays a folder of numbered pictures as if it were a video. load lists the folder, reads a number
 * from each usable file name, and opens a first picture whose codec, size and format then stand
 * for the whole sequence. update looks a frame up by its number, not its position, and reloads
 * that one codec with the file found. m_currentIndex remembers the last decoded entry so that the
 * next search starts there.
 */
#include "KaImagesSequence.h"

#include <climits>
#include <cmath>

#include "KaImage.h"
#include "foundation/KaLog.h"

KaImagesSequence::KaImagesSequence()
    : m_currentIndex(0),
      m_lastFrame(0),
      m_loaded(false),
      m_ended(false),
      m_format(KaImage::None),
      m_width(0),
      m_height(0),
      m_frameRate(defaultFrameRate),
      m_codec(nullptr)
{
}

KaImagesSequence::~KaImagesSequence()
{
    reset();
}

bool KaImagesSequence::matchExtension(const KaPath& path)
{
    return lowerExtension(path) == "anim";
}

// Shared by the destructor and load, so a second load starts without the files or codec of the
// first. The codec is owned here.
void KaImagesSequence::reset()
{
    m_files.clear();
    m_frames.clear();
    m_folder.clear();
    m_currentIndex = 0;
    m_lastFrame = 0;
    m_loaded = false;
    m_ended = false;
    m_format = KaImage::None;
    m_width = 0;
    m_height = 0;
    delete m_codec;
    m_codec = nullptr;
}

// A sequence is a folder of files, which a single stream does not supply; loadFile is the way in.
bool KaImagesSequence::load(KaStream*)
{
    return false;
}

bool KaImagesSequence::loadFile(const KaPath& path)
{
    return load(path);
}

bool KaImagesSequence::load(const KaPath& folder)
{
    reset();

    KaFileList listed;
    KaDirectory::getFilesList(folder, listed, false, KaString());
    for (KaFileList::Iterator it = listed.begin(); it != listed.end(); ++it) {
        if (!KaImage::isExtensionSupported(it->name))
            continue;
        m_files.pushBack(*it);
        Frame frame;
        frame.fullPath = it->fullPath;
        frame.name = it->name;
        // The number is the one the name starts with: "012-25.png" gives 12. A name without one
        // stays in the list but cannot be asked for by update.
        frame.numbered = it->name.scanf("%d", &frame.number) == 1;
        m_frames.pushBack(frame);
    }
    if (m_frames.isEmpty()) {
        KaLog("[KaImagesSequence::load] Warning : any images found in sequence %s\n",
              folder.c_str());
        return false;
    }

    // Frame 0 when there is one, else the smallest number (the first of equals).
    int first = -1;
    // Unnumbered files are given this same value and so fail the strict comparison below. Numbers
    // 5, 3, 3 choose the first 3; a folder with no numbered file leaves first at -1 and load
    // fails.
    int smallest = noFrameNumber;
    for (unsigned int i = 0; i < m_frames.size(); ++i) {
        const int number = m_frames[i].numbered ? m_frames[i].number : noFrameNumber;
        if (number == 0) {
            first = int(i);
            break;
        }
        if (number < smallest) {
            smallest = number;
            first = int(i);
        }
    }
    if (first < 0)
        return false;
    m_currentIndex = first;
    const Frame& firstFrame = m_frames[unsigned(first)];

    // From here a failure leaves the lists filled but m_loaded false, which makes update refuse
    // until a later load succeeds.
    m_codec = KaIVideoCodec::create(firstFrame.fullPath);
    if (!m_codec)
        return false;
    if (!m_codec->loadFile(firstFrame.fullPath))
        return false;
    m_folder = folder;

    m_lastFrame = 0;
    // The highest number counts, not the number of files: pictures 0, 5 and 10 give a last frame
    // of 10.
    for (unsigned int i = 0; i < m_frames.size(); ++i) {
        const int number = m_frames[i].numbered ? m_frames[i].number : -1;
        if (number > m_lastFrame)
            m_lastFrame = number;
    }

    int number = 0;
    float rate = 0.0f;
    // Only the first frame's name can carry the rate: "0-12.5.png" means 12.5.
    if (firstFrame.name.scanf("%d-%f", &number, &rate) == 2) {
        // A rate nothing can be played at is no rate.
        if (std::isfinite(rate) && rate > 0.0f)
            m_frameRate = rate;
        else
            KaLog("[KaImagesSequence::load] Frame rate %g of %s ignored\n", double(rate),
                  firstFrame.name.c_str());
    }

    m_width = m_codec->width();
    m_height = m_codec->height();
    m_format = m_codec->format();
    m_loaded = true;
    return true;
}

bool KaImagesSequence::update(uint32_t frame, KaImage& image)
{
    if (!m_loaded)
        return false;
    // Only a frame past the highest number marks the end. A gap in the numbering also returns
    // false, but leaves m_ended alone.
    if (frame > uint32_t(m_lastFrame)) {
        m_ended = true;
        return false;
    }

    // From the frame decoded last to the end, then from the start: frames
    // played in order are found in a step or two.
    const int wanted = int(frame);
    const int count = int(m_frames.size());
    int found = -1;
    // With 5 entries and m_currentIndex 3, the order tried is 3, 4, 0, 1, 2. A loaded sequence has
    // at least one entry, so the modulo does not divide by zero.
    for (int step = 0; step < count && found < 0; ++step) {
        const int i = (m_currentIndex + step) % count;
        const Frame& candidate = m_frames[unsigned(i)];
        if (candidate.numbered && candidate.number == wanted)
            found = i;
    }
    if (found < 0)
        return false;

    const Frame& entry = m_frames[unsigned(found)];
    if (!m_codec->loadFile(entry.fullPath))
        return false;
    // The image was made for the first image: a frame of another size or
    // format would be decoded past it or into the wrong layout.
    if (m_codec->width() != m_width || m_codec->height() != m_height
        || m_codec->format() != m_format) {
        KaLog("[KaImagesSequence::update] %s is %ux%u of format %d, the sequence %ux%u of "
              "format %d\n",
              entry.fullPath.c_str(), unsigned(m_codec->width()), unsigned(m_codec->height()),
              m_codec->format(), unsigned(m_width), unsigned(m_height), m_format);
        return false;
    }
    if (!m_codec->update(0, image))
        return false;
    // Moved only after a successful decode, so a failed frame does not shift where the next search
    // starts.
    m_currentIndex = found;
    return true;
}
