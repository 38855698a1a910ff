#include "KaIVideoCodec.h"

#include "KaBmp.h"
#include "KaImagesSequence.h"
#include "KaJpeg.h"
#include "KaPng.h"
#include "KaPvr.h"
#include "KaTga.h"
#include "KaTheora.h"
#include "KaTheoraWithAlpha.h"
#include "KaVideoWithAlpha.h"

namespace {

template <class T>
KaIVideoCodec* make()
{
    return new T();
}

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
    for (const KaCodecEntry& e : g_factory)
        if (e.matchExtension(path))
            return e.make();
    return nullptr;
}

const KaCodecEntry* KaIVideoCodec::factoryTable(unsigned int& count)
{
    count = sizeof g_factory / sizeof g_factory[0];
    return g_factory;
}

KaString KaIVideoCodec::lowerExtension(const KaPath& path)
{
    return path.extension().lowerCased();
}

KaString KaIVideoCodec::lowerFullExtension(const KaPath& path)
{
    return path.fullExtension().lowerCased();
}
