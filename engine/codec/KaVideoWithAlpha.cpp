/*
 * Merges the pictures of two independent codecs into one RGBA image. A load creates and loads both
 * codecs, checks that their formats, sizes, frame counts and rates allow a merge, and only then
 * allocates one intermediate image for each. An update decodes the same frame number into both
 * intermediate images and copies them pixel by pixel into the caller's image. The intermediate
 * images exist only after a successful load, which is how update knows that it may run.
 */
#include "KaVideoWithAlpha.h"

#include <new>

#include "core/KaFile.h"
#include "KaJpeg.h"
#include "foundation/KaLog.h"

KaVideoWithAlpha::KaVideoWithAlpha() : m_colourCodec(nullptr), m_alphaCodec(nullptr) {}

KaVideoWithAlpha::~KaVideoWithAlpha()
{
    close();
}

void KaVideoWithAlpha::close()
{
    // The codecs are owned through raw pointers, so they are deleted here and then nulled, which
    // makes a second close harmless. The images are released by their intrusive pointers.
    delete m_colourCodec;
    delete m_alphaCodec;
    m_colourCodec = nullptr;
    m_alphaCodec = nullptr;
    m_colourImage = nullptr;
    m_alphaImage = nullptr;
    m_path = KaPath();
}

bool KaVideoWithAlpha::load(KaStream*)
{
    KaLog("KaVideoWithAlpha::load: a single stream cannot hold the colour and the alpha file\n");
    return false;
}

bool KaVideoWithAlpha::loadFile(const KaPath& path)
{
    // Has to come before the path is stored, because close also clears m_path.
    close();
    m_path = path;

    const KaPath colourPath = rgbPath(path);
    m_colourCodec = KaIVideoCodec::create(colourPath);
    // A failed load returns without closing: codecs already made stay until the next load, close
    // or destruction. The images are still null then, so update refuses to run.
    if (!m_colourCodec) {
        KaLog("KaVideoWithAlpha::load: unknown format file %s\n", path.c_str());
        return false;
    }
    const bool colourLoaded = m_colourCodec->loadFile(colourPath);

    const KaPath companion = alphaPath(path);
    m_alphaCodec = KaIVideoCodec::create(companion);
    if (!m_alphaCodec) {
        KaLog("KaVideoWithAlpha::load: unknown format file %s\n", path.c_str());
        return false;
    }
    const bool alphaLoaded = m_alphaCodec->loadFile(companion);

    if (!colourLoaded || !alphaLoaded) {
        // Whatever a failed codec reports about its picture means nothing.
        KaLog("KaVideoWithAlpha::load: the %s file of %s could not be loaded\n",
              colourLoaded ? "alpha" : "RGB", path.c_str());
        return false;
    }
    return checkAndPrepare(path.c_str());
}

bool KaVideoWithAlpha::loadStreams(KaStream* colourStream, KaStream* alphaStream)
{
    // close clears the path, so it is carried across: merged images keep the name given to an
    // earlier loadFile.
    KaPath kept = m_path;
    close();
    m_path = kept;

    m_colourCodec = new (std::nothrow) KaJpeg();
    m_alphaCodec = new (std::nothrow) KaJpeg();
    // The non-throwing new gives null when memory runs out. If only one codec was made, the next
    // close still deletes it.
    if (!m_colourCodec || !m_alphaCodec) {
        KaLog("KaVideoWithAlpha::load: unknown format file\n");
        return false;
    }
    // A null stream counts as one that failed to load and never reaches the codec.
    const bool colourLoaded = colourStream && m_colourCodec->load(colourStream);
    const bool alphaLoaded = alphaStream && m_alphaCodec->load(alphaStream);
    if (!colourLoaded || !alphaLoaded) {
        KaLog("KaVideoWithAlpha::load: the %s stream could not be loaded\n",
              colourLoaded ? "alpha" : "RGB");
        return false;
    }
    return checkAndPrepare(nullptr);
}

bool KaVideoWithAlpha::checkAndPrepare(const char* file)
{
    KaIVideoCodec& c = *m_colourCodec;
    KaIVideoCodec& a = *m_alphaCodec;
    // The merge steps through the colour image three bytes at a time, so no other layout can be
    // accepted.
    if (c.format() != KaImage::RGB) {
        if (file)
            KaLog("KaVideoWithAlpha::load: RGB video is not RGB for file %s\n", file);
        else
            KaLog("KaVideoWithAlpha::load: RGB video is not RGB for file\n");
        return false;
    }
    // These are the two layouts the merge can read: one alpha byte every three bytes, or one every
    // byte.
    if (a.format() != KaImage::RGB && a.format() != KaImage::Grey) {
        if (file)
            KaLog("KaVideoWithAlpha::load: Alpha video is not RGB or 8 bits for file %s\n", file);
        else
            KaLog("KaVideoWithAlpha::load: Alpha video is not RGB or 8 bits for file\n");
        return false;
    }
    // update walks both images with the colour image's width and height, so a smaller alpha
    // picture would be read past its end.
    if (c.width() != a.width() || c.height() != a.height()) {
        if (file)
            KaLog("KaVideoWithAlpha::load: RGB video and Alpha video dont have the same "
                  "resolution for file %s\n",
                  file);
        else
            KaLog("KaVideoWithAlpha::load: RGB video and Alpha video dont have the same "
                  "resolution for file\n");
        return false;
    }
    if (c.frameCount() != a.frameCount()) {
        if (file)
            KaLog("KaVideoWithAlpha::load: RGB video and Alpha video dont have the same frame "
                  "number %s\n",
                  file);
        else
            KaLog("KaVideoWithAlpha::load: RGB video and Alpha video dont have the same frame "
                  "number\n");
        return false;
    }
    // The comparison is exact, with no tolerance: 29.97 against 30 is refused.
    if (double(c.frameRate()) != double(a.frameRate())) {
        if (file)
            KaLog("KaVideoWithAlpha::load: RGB video and Alpha video dont have the same framerate "
                  "%s\n",
                  file);
        else
            KaLog("KaVideoWithAlpha::load: RGB video and Alpha video dont have the same framerate"
                  "\n");
        return false;
    }

    // Made once per load and reused by every update. If either cannot be created both are dropped,
    // so update never sees just one.
    m_colourImage = new KaImage();
    m_alphaImage = new KaImage();
    if (!m_colourImage->create(c.format(), c.width(), c.height())
        || !m_alphaImage->create(a.format(), a.width(), a.height())) {
        // KaImage::create has logged why.
        m_colourImage = nullptr;
        m_alphaImage = nullptr;
        return false;
    }
    return true;
}

uint32_t KaVideoWithAlpha::width()
{
    return m_colourCodec ? m_colourCodec->width() : 0;
}

uint32_t KaVideoWithAlpha::height()
{
    // Asked of the alpha codec, while width asks the colour one; after a successful load the two
    // agree.
    return m_alphaCodec ? m_alphaCodec->height() : 0;
}

int KaVideoWithAlpha::frameCount()
{
    return m_colourCodec ? m_colourCodec->frameCount() : 0;
}

int KaVideoWithAlpha::format()
{
    return KaImage::RGBA;
}

void KaVideoWithAlpha::setLeftBorder(int border)
{
    // Each codec is tested separately because a load that stopped early may have left only the
    // colour one. Borders are stored in the codecs alone, so a value set before a load is not kept
    // for it.
    if (m_colourCodec)
        m_colourCodec->setLeftBorder(border);
    if (m_alphaCodec)
        m_alphaCodec->setLeftBorder(border);
}

int KaVideoWithAlpha::leftBorder()
{
    return m_colourCodec ? m_colourCodec->leftBorder() : 0;
}

void KaVideoWithAlpha::setRightBorder(int border)
{
    if (m_colourCodec)
        m_colourCodec->setRightBorder(border);
    if (m_alphaCodec)
        m_alphaCodec->setRightBorder(border);
}

int KaVideoWithAlpha::rightBorder()
{
    return m_colourCodec ? m_colourCodec->rightBorder() : 0;
}

void KaVideoWithAlpha::setBottomBorder(int border)
{
    if (m_colourCodec)
        m_colourCodec->setBottomBorder(border);
    if (m_alphaCodec)
        m_alphaCodec->setBottomBorder(border);
}

int KaVideoWithAlpha::bottomBorder()
{
    return m_colourCodec ? m_colourCodec->bottomBorder() : 0;
}

void KaVideoWithAlpha::setTopBorder(int border)
{
    if (m_colourCodec)
        m_colourCodec->setTopBorder(border);
    if (m_alphaCodec)
        m_alphaCodec->setTopBorder(border);
}

int KaVideoWithAlpha::topBorder()
{
    return m_colourCodec ? m_colourCodec->topBorder() : 0;
}

float KaVideoWithAlpha::frameRate()
{
    return m_colourCodec ? m_colourCodec->frameRate() : 0.0f;
}

bool KaVideoWithAlpha::update(uint32_t frame, KaImage& image)
{
    if (!m_colourCodec || !m_alphaCodec || !m_colourImage.get() || !m_alphaImage.get())
        return false;
    KaImage& colour = *m_colourImage;
    KaImage& alpha = *m_alphaImage;
    const uint32_t w = colour.width();
    const uint32_t h = colour.height();
    // The size must match exactly, since the loops below write w by h pixels without further
    // checks.
    if (image.format() != KaImage::RGBA || image.width() != w || image.height() != h
        || !image.pixels()) {
        KaLog("KaVideoWithAlpha::update: %s: an image of format %d and size %ux%u cannot take "
              "the %ux%u RGBA picture\n",
              m_path.c_str(), int(image.format()), unsigned(image.width()),
              unsigned(image.height()), unsigned(w), unsigned(h));
        return false;
    }
    // Both codecs are asked for the frame before either result is tested, so a failure in one does
    // not make the other skip it. The caller's image is still untouched if this fails.
    const bool colourDecoded = m_colourCodec->update(frame, colour);
    const bool alphaDecoded = m_alphaCodec->update(frame, alpha);
    if (!colourDecoded || !alphaDecoded)
        return false;

    // Row by row: each image has its own buffer width.
    const bool greyAlpha = alpha.format() == KaImage::Grey;
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* out = image.pixelAddress(0, y);
        const uint8_t* rgb = colour.pixelAddress(0, y);
        const uint8_t* a = alpha.pixelAddress(0, y);
        if (greyAlpha) {
            // Grey alpha has one byte per pixel and is indexed by x: for x = 2 the output is at
            // byte 8, the colour at byte 6 and the alpha at byte 2 of their rows.
            for (uint32_t x = 0; x < w; ++x, out += 4, rgb += 3) {
                out[0] = rgb[0];
                out[1] = rgb[1];
                out[2] = rgb[2];
                out[3] = a[x];
            }
        } else {
            // RGB alpha advances three bytes per pixel and only its first is used: colour (10, 20,
            // 30) with alpha (200, 90, 90) gives (10, 20, 30, 200).
            for (uint32_t x = 0; x < w; ++x, out += 4, rgb += 3, a += 3) {
                out[0] = rgb[0];
                out[1] = rgb[1];
                out[2] = rgb[2];
                out[3] = a[0];
            }
        }
    }
    // Must follow the merge, because it repeats the last merged column and row into the rest of
    // the buffer.
    image.extendEdges(w, h);
    image.setChanged(true);
    image.leftBorder = colour.leftBorder;
    image.rightBorder = colour.rightBorder;
    image.bottomBorder = colour.bottomBorder;
    image.topBorder = colour.topBorder;
    // Rows were copied in their stored order, so the colour image's flip flag has to travel with
    // them.
    image.verticalFlip = colour.verticalFlip;
    // The codecs only saw the intermediate images, so the caller's image gets its name here.
    image.setPath(m_path);
    return true;
}

bool KaVideoWithAlpha::isAtEnd()
{
    // With nothing loaded the answer is true, so a loop that plays until the end stops at once.
    if (!m_colourCodec || !m_alphaCodec)
        return true;
    return m_colourCodec->isAtEnd() || m_alphaCodec->isAtEnd();
}

KaSignal0Param& KaVideoWithAlpha::onFinished()
{
    // The signal returned changes once a colour codec exists; connections made to m_idleFinished
    // are not carried over to it.
    return m_colourCodec ? m_colourCodec->onFinished() : m_idleFinished;
}

bool KaVideoWithAlpha::matchExtension(const KaPath& path)
{
    // Only the alpha file is looked for; a missing colour file shows up when loadFile runs. A pair
    // "x.ogv" and "x.alpha.ogv" passes this test as well as the one in KaTheoraWithAlpha.
    return KaBaseFile::fileExists(alphaPath(path));
}

KaPath KaVideoWithAlpha::companionPath(const KaPath& path, const char* kind)
{
    KaPath companion(path);
    companion.removeExtension();
    companion.append(".");
    companion.append(kind);
    companion.append(".");
    // Taken from the original path, since the copy has lost its extension: "a/b.png" with "rgb"
    // becomes "a/b", then "a/b.rgb.png".
    companion.append(path.extension());
    return companion;
}

KaPath KaVideoWithAlpha::alphaPath(const KaPath& path)
{
    return companionPath(path, "alpha");
}

KaPath KaVideoWithAlpha::rgbPath(const KaPath& path)
{
    return companionPath(path, "rgb");
}
