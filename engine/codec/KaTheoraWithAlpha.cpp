/*
 * Plays two Theora decoders as one RGBA video. Opening gives each decoder its own file or stream,
 * then checkPair decides whether the two belong together and closes both when they do not. Each
 * update then runs the decoders one after the other on the same caller's image, so nothing is
 * buffered here. Queries about the picture and its borders are answered by the colour decoder,
 * which the alpha decoder has been checked against.
 */
#include "KaTheoraWithAlpha.h"

#include "core/KaFile.h"
#include "KaImage.h"
#include "foundation/KaLog.h"

KaTheoraWithAlpha::KaTheoraWithAlpha()
{
    // Must be set before the first update: without it the second decoder would write its own
    // picture over the colours.
    m_alphaDecoder.setAlphaSource(true);
}

KaTheoraWithAlpha::~KaTheoraWithAlpha() {}

bool KaTheoraWithAlpha::load(KaStream*)
{
    KaLog("KaTheoraWithAlpha::load: a single stream cannot hold the colour and the alpha "
          "video\n");
    return false;
}

bool KaTheoraWithAlpha::open(const KaPath& path)
{
    const bool colourLoaded = m_colourDecoder.open(path);
    // Tried even when the colour video failed; checkPair turns the two results into one answer and
    // cleans up.
    const bool alphaLoaded = m_alphaDecoder.open(alphaPath(path));
    return checkPair(colourLoaded, alphaLoaded, path);
}

bool KaTheoraWithAlpha::loadStreams(KaStream* colourStream, KaStream* alphaStream)
{
    const bool colourLoaded = m_colourDecoder.load(colourStream);
    const bool alphaLoaded = m_alphaDecoder.load(alphaStream);
    return checkPair(colourLoaded, alphaLoaded, KaString());
}

bool KaTheoraWithAlpha::checkPair(bool colourLoaded, bool alphaLoaded, const KaString& name)
{
    KaTheora& c = m_colourDecoder;
    KaTheora& a = m_alphaDecoder;
    if (!colourLoaded || !alphaLoaded) {
        // When both videos failed, only the colour one is named.
        KaLog("KaTheoraWithAlpha::open: %s: the %s video could not be loaded\n", name.c_str(),
              colourLoaded ? "alpha" : "colour");
        c.close();
        a.close();
        return false;
    }
    // The alpha decoder writes where the colour decoder does: the pictures
    // and the frame sequences must be the same.
    const bool sameRate = uint64_t(c.frameRateNumerator()) * a.frameRateDenominator()
                          == uint64_t(a.frameRateNumerator()) * c.frameRateDenominator();
    // The rates are compared by cross-multiplying, so equal fractions match whatever their terms:
    // 30/1 and 30000/1000 both give 30000. The 64-bit products of 32-bit terms cannot overflow.
    if (c.width() != a.width() || c.height() != a.height() || c.totalFrames() != a.totalFrames()
        || !sameRate) {
        KaLog("KaTheoraWithAlpha::open: %s: the alpha video (%ux%u, %llu frames at %u/%u fps) "
              "does not match the colour video (%ux%u, %llu frames at %u/%u fps)\n",
              name.c_str(), unsigned(a.width()), unsigned(a.height()),
              (unsigned long long)a.totalFrames(), unsigned(a.frameRateNumerator()),
              unsigned(a.frameRateDenominator()), unsigned(c.width()), unsigned(c.height()),
              (unsigned long long)c.totalFrames(), unsigned(c.frameRateNumerator()),
              unsigned(c.frameRateDenominator()));
        c.close();
        a.close();
        return false;
    }
    return true;
}

int KaTheoraWithAlpha::format()
{
    return KaImage::RGBA;
}

void KaTheoraWithAlpha::setLeftBorder(int border)
{
    m_colourDecoder.setLeftBorder(border);
    m_alphaDecoder.setLeftBorder(border);
}

void KaTheoraWithAlpha::setRightBorder(int border)
{
    m_colourDecoder.setRightBorder(border);
    m_alphaDecoder.setRightBorder(border);
}

void KaTheoraWithAlpha::setBottomBorder(int border)
{
    m_colourDecoder.setBottomBorder(border);
    m_alphaDecoder.setBottomBorder(border);
}

void KaTheoraWithAlpha::setTopBorder(int border)
{
    m_colourDecoder.setTopBorder(border);
    m_alphaDecoder.setTopBorder(border);
}

bool KaTheoraWithAlpha::update(uint32_t frame, KaImage& image)
{
    if (image.format() != KaImage::RGBA) {
        // The companion would overwrite the colours of any other format.
        KaLog("KaTheoraWithAlpha::update: %s: the image is of format %d, not RGBA\n",
              m_colourDecoder.path().c_str(), int(image.format()));
        return false;
    }
    // The order matters. The colour decoder writes all four bytes with alpha 0, then the alpha
    // decoder fills in the alpha byte; the other way round the alpha would be wiped. Both run even
    // if the first fails, so a false result can leave the image partly updated.
    const bool colour = m_colourDecoder.Update(frame, image);
    const bool alpha = m_alphaDecoder.Update(frame, image);
    image.leftBorder = m_colourDecoder.leftBorder();
    image.rightBorder = m_colourDecoder.rightBorder();
    image.bottomBorder = m_colourDecoder.bottomBorder();
    image.topBorder = m_colourDecoder.topBorder();
    return colour && alpha;
}

bool KaTheoraWithAlpha::isAtEnd()
{
    return m_colourDecoder.isAtEnd() || m_alphaDecoder.isAtEnd();
}

bool KaTheoraWithAlpha::matchExtension(const KaPath& path)
{
    return lowerExtension(path) == "ogv" && KaBaseFile::fileExists(alphaPath(path));
}

KaPath KaTheoraWithAlpha::alphaPath(const KaPath& path)
{
    // The suffix is lower case whatever the case of the path's own extension: "clips/x.OGV" gives
    // "clips/x.alpha.ogv".
    KaPath companion(path);
    companion.removeExtension();
    companion.append(".alpha.ogv");
    return companion;
}
