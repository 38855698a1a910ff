#include "KaIVideoCodec.h"

#include <iterator>

#include "KaBmp.h"
#include "KaImagesSequence.h"
#include "KaJpeg.h"
#include "core/KaPackage.h"
#include "KaPng.h"
#include "KaPvr.h"
#include "KaTga.h"
#include "KaTheora.h"
#include "KaTheoraWithAlpha.h"
#include "KaVideoWithAlpha.h"

// Three rules choose a decoder from a name, one per kind of caller; they
// differ because their files do:
//  - create, for files on disk: every kind, the extension lower-cased, the
//    alpha companions looked for on disk, "pvr" read as version 3.
//  - createForImage, for KaImage::load: still pictures only (no video, no
//    sequence, no companion), the extension lower-cased; it alone reads
//    zlib-wrapped JPEG, and "pvr" there is the legacy wrapped file.
//  - createForPackageEntry, for media stored in a package: the text after
//    the first "." as stored (the package's index is looked up exactly), the
//    companions looked for among the package's entries, the kinds a package
//    holds (Theora, JPEG, PVR version 3 plain or zlib-wrapped), and the
//    codec loaded from the entries' streams rather than from a path.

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

// ------------------------------------------------------- package entries

void oneEntry(const KaPath& name, KaPath& first, KaPath&)
{
    first = name;
}

// A Theora video and its ".alpha.ogv" companion.
void theoraPair(const KaPath& name, KaPath& first, KaPath& second)
{
    first = name;
    second = KaTheoraWithAlpha::alphaPath(name);
}

// "name.rgb.ext" and "name.alpha.ext" for "name.ext".
void colourAndAlpha(const KaPath& name, KaPath& first, KaPath& second)
{
    first = KaVideoWithAlpha::rgbPath(name);
    second = KaVideoWithAlpha::alphaPath(name);
}

bool loadOne(KaIVideoCodec& codec, KaStream* first, KaStream*)
{
    return codec.load(first);
}

// The line's constructor made a T.
template <class T>
bool loadPair(KaIVideoCodec& codec, KaStream* first, KaStream* second)
{
    return static_cast<T&>(codec).loadStreams(first, second);
}

// A pair's line comes before the single kind of its extension, which takes
// the name when the companion is missing.
const KaPackageCodecEntry g_package[] = {
    {"ogv", &make<KaTheoraWithAlpha>, &theoraPair, &loadPair<KaTheoraWithAlpha>},
    {"ogv", &make<KaTheora>, &oneEntry, &loadOne},
    {"jpg", &make<KaVideoWithAlpha>, &colourAndAlpha, &loadPair<KaVideoWithAlpha>},
    {"jpg", &make<KaJpeg>, &oneEntry, &loadOne},
    {"pvr", &make<KaPVR3>, &oneEntry, &loadOne},
    {"pvr.zlib", &make<KaPVR3ZLib>, &oneEntry, &loadOne},
};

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

KaPackageMedium KaIVideoCodec::createForPackageEntry(const KaPackage& package, const KaPath& name)
{
    KaPackageMedium medium;
    const KaString extension = name.fullExtension();
    for (const KaPackageCodecEntry& e : g_package) {
        if (extension != e.fullExtension)
            continue;
        KaPath first;
        KaPath second;
        e.entryNames(name, first, second);
        if (!second.isEmpty() && !package.hasEntry(second))
            continue;
        medium.codec = e.make();
        medium.entries[0] = first;
        medium.entries[1] = second;
        medium.entryCount = second.isEmpty() ? 1 : 2;
        medium.line = &e;
        break;
    }
    return medium;
}

const KaPackageCodecEntry* KaIVideoCodec::packageTable(unsigned int& count)
{
    count = sizeof g_package / sizeof g_package[0];
    return g_package;
}

bool KaPackageMedium::load(KaStream* first, KaStream* second) const
{
    return codec && line && line->loadStreams(*codec, first, second);
}

KaString KaIVideoCodec::lowerExtension(const KaPath& path)
{
    return path.extension().lowerCased();
}

KaString KaIVideoCodec::lowerFullExtension(const KaPath& path)
{
    return path.fullExtension().lowerCased();
}
