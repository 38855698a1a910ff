#include "KaIVideoCodec.h"

#include <type_traits>

#include "KaBmp.h"
#include "KaTga.h"

// The other still-image codecs of this folder join the table when their
// headers exist; a class that is only declared (its header is absent) is left
// out, so the folder builds whichever of them are there.
#if __has_include("KaPng.h")
#include "KaPng.h"
#endif
#if __has_include("KaJpeg.h")
#include "KaJpeg.h"
#endif
#if __has_include("KaJpegZLib.h")
#include "KaJpegZLib.h"
#endif
#if __has_include("KaPvr.h")
#include "KaPvr.h"
#endif
#if __has_include("KaPVR3.h")
#include "KaPVR3.h"
#endif
#if __has_include("KaPvr3.h")
#include "KaPvr3.h"
#endif
#if __has_include("KaImagesSequence.h")
#include "KaImagesSequence.h"
#endif

class KaPng;
class KaJpeg;
class KaJpegZLib;
class KaPvr;
class KaPVR3;
class KaPVR3ZLib;
class KaImagesSequence;

namespace {

const int g_kindCount = int(KaCodecKind::Count);
// The factory's tests, in order.
const int g_factoryKinds = int(KaCodecKind::Tga) + 1;

template <class T, class = void>
struct IsBuilt : std::false_type {};
template <class T>
struct IsBuilt<T, decltype(void(sizeof(T)))>
    : std::integral_constant<bool, std::is_base_of<KaIVideoCodec, T>::value
                                       && !std::is_abstract<T>::value
                                       && std::is_default_constructible<T>::value> {};

template <class T>
void addBuiltIn(KaCodecEntry* table, KaCodecKind kind)
{
    if constexpr (IsBuilt<T>::value)
        table[int(kind)] = KaIVideoCodec::entryFor<T>();
}

struct CodecTable
{
    KaCodecEntry entries[g_kindCount];

    CodecTable()
    {
        for (KaCodecEntry& e : entries)
            e = KaCodecEntry{nullptr, nullptr};
        addBuiltIn<KaPVR3ZLib>(entries, KaCodecKind::PVR3ZLib);
        addBuiltIn<KaPVR3>(entries, KaCodecKind::PVR3);
        addBuiltIn<KaPng>(entries, KaCodecKind::Png);
        addBuiltIn<KaJpeg>(entries, KaCodecKind::Jpeg);
        addBuiltIn<KaImagesSequence>(entries, KaCodecKind::ImagesSequence);
        addBuiltIn<KaBmp>(entries, KaCodecKind::Bmp);
        addBuiltIn<KaTga>(entries, KaCodecKind::Tga);
        addBuiltIn<KaJpegZLib>(entries, KaCodecKind::JpegZLib);
        addBuiltIn<KaPvr>(entries, KaCodecKind::Pvr);
    }
};

CodecTable& table()
{
    static CodecTable codecs;
    return codecs;
}

bool validKind(KaCodecKind kind)
{
    return int(kind) >= 0 && int(kind) < g_kindCount;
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
    const CodecTable& codecs = table();
    for (int i = 0; i < g_factoryKinds; ++i) {
        const KaCodecEntry& e = codecs.entries[i];
        if (e.matchExtension && e.make && e.matchExtension(path))
            return e.make();
    }
    return nullptr;
}

KaIVideoCodec* KaIVideoCodec::createCodec(KaCodecKind kind)
{
    if (!validKind(kind))
        return nullptr;
    const KaCodecEntry& e = table().entries[int(kind)];
    return e.make ? e.make() : nullptr;
}

KaCodecEntry KaIVideoCodec::codecEntry(KaCodecKind kind)
{
    if (!validKind(kind))
        return KaCodecEntry{nullptr, nullptr};
    return table().entries[int(kind)];
}

KaCodecEntry KaIVideoCodec::setCodecEntry(KaCodecKind kind, const KaCodecEntry& entry)
{
    if (!validKind(kind))
        return KaCodecEntry{nullptr, nullptr};
    KaCodecEntry& slot = table().entries[int(kind)];
    const KaCodecEntry previous = slot;
    slot = entry;
    return previous;
}

KaString KaIVideoCodec::lowerExtension(const KaPath& path)
{
    return path.extension().lowerCased();
}

KaString KaIVideoCodec::lowerFullExtension(const KaPath& path)
{
    return path.fullExtension().lowerCased();
}
