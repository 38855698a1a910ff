#include "KaIVideoCodec.h"

#include <iterator>

#include "KaBmp.h"
#include "KaImagesSequence.h"
#include "KaJpeg.h"
#include "KaPng.h"
#include "KaPvr.h"
#include "KaTga.h"
#include "KaTheora.h"
#include "KaTheoraWithAlpha.h"
#include "KaVideoWithAlpha.h"

// Two rules choose a decoder from a name, one per kind of caller; they
// differ because their files do:
//  - create, for files on disk: every kind, the extension lower-cased, the
//    alpha companions looked for on disk, "pvr" read as version 3.
//  - createForImage, for KaImage::load: still pictures only (no video, no
//    sequence, no companion), the extension lower-cased; it alone reads
//    zlib-wrapped JPEG, and "pvr" there is the legacy wrapped file.

namespace {

template <class T>
KaIVideoCodec* make()
{
    return new T();
}

// ----------------------------------------------------------- files on disk

// The factory's tests, in the order it runs them. Each codec enters its line
// at its place: PVR version 3 (zlib-wrapped, then plain), Theora with an alpha
// companion, any video with an alpha companion, PNG, JPEG, image sequences,
// Theora, BMP, TGA.
const KaCodecEntry g_factory[] = {
    {&KaPVR3ZLib::matchExtension, &make<KaPVR3ZLib>},
    {&KaPVR3::matchExtension, &make<KaPVR3>},
    {&KaTheoraWithAlpha::matchExtension, &make<KaTheoraWithAlpha>},
    {&KaVideoWithAlpha::matchExtension, &make<KaVideoWithAlpha>},
    {&KaPng::matchExtension, &make<KaPng>},
    {&KaJpeg::matchExtension, &make<KaJpeg>},
    {&KaImagesSequence::matchExtension, &make<KaImagesSequence>},
    {&KaTheora::matchExtension, &make<KaTheora>},
    {&KaBmp::matchExtension, &make<KaBmp>},
    {&KaTga::matchExtension, &make<KaTga>},
};

// ------------------------------------------------------ pictures of KaImage

bool isZLibJpeg(const KaPath& path)
{
    const KaString full = KaIVideoCodec::lowerFullExtension(path);
    return full == "jpg.zlib" || full == "jpeg.zlib";
}

// KaImage::load's tests, in its order.
const KaCodecEntry g_image[] = {
    {&KaBmp::matchExtension, &make<KaBmp>},
    {&KaTga::matchExtension, &make<KaTga>},
    {&KaPng::matchExtension, &make<KaPng>},
    {&KaJpeg::matchExtension, &make<KaJpeg>},
    {&isZLibJpeg, &make<KaJpegZLib>},
    // The "pvr" test of the factory, read by the legacy decoder.
    {&KaPVR3::matchExtension, &make<KaPvr>},
};

const KaCodecEntry* firstMatch(const KaCodecEntry* begin, const KaCodecEntry* end,
                               const KaPath& path)
{
    for (const KaCodecEntry* e = begin; e != end; ++e)
        if (e->matchExtension(path))
            return e;
    return nullptr;
}

} // namespace

KaIVideoCodec::~KaIVideoCodec() {}

int KaIVideoCodec::frameCount() { return 1; }
void KaIVideoCodec::setLeftBorder(int) {}
int KaIVideoCodec::leftBorder() { return 0; }
void KaIVideoCodec::setRightBorder(int) {}
int KaIVideoCodec::rightBorder() { return 0; }
void KaIVideoCodec::setBottomBorder(int) {}
int KaIVideoCodec::bottomBorder() { return 0; }
void KaIVideoCodec::setTopBorder(int) {}
int KaIVideoCodec::topBorder() { return 0; }
float KaIVideoCodec::frameRate() { return 0.0f; }
void KaIVideoCodec::setColorKeyEnabled(bool) {}
void KaIVideoCodec::setColorKey(const KaColor&) {}
void KaIVideoCodec::setColorKeyTolerance(float) {}

KaIVideoCodec* KaIVideoCodec::create(const KaPath& path)
{
    const KaCodecEntry* e = firstMatch(std::begin(g_factory), std::end(g_factory), path);
    return e ? e->make() : nullptr;
}

const KaCodecEntry* KaIVideoCodec::factoryTable(unsigned int& count)
{
    count = sizeof g_factory / sizeof g_factory[0];
    return g_factory;
}

KaIVideoCodec* KaIVideoCodec::createForImage(const KaPath& path)
{
    const KaCodecEntry* e = firstMatch(std::begin(g_image), std::end(g_image), path);
    return e ? e->make() : nullptr;
}

bool KaIVideoCodec::hasImageCodec(const KaPath& path)
{
    return firstMatch(std::begin(g_image), std::end(g_image), path) != nullptr;
}

const KaCodecEntry* KaIVideoCodec::imageTable(unsigned int& count)
{
    count = sizeof g_image / sizeof g_image[0];
    return g_image;
}

KaString KaIVideoCodec::lowerExtension(const KaPath& path)
{
    return path.extension().lowerCased();
}

KaString KaIVideoCodec::lowerFullExtension(const KaPath& path)
{
    return path.fullExtension().lowerCased();
}
