// Ogg Theora files through the self-paced video player (KaVideo::Open on a
// file): the headers, the first frame shown, a second of play on a driven
// clock, a stop, play again, and close. A player that does not open is
// closed; one that opens has a picture of the size it announces.
//
// Mutations keep the pages' checksums right (KaFuzzOgg.h); the bytes are
// mended again before the file is written, for inputs replayed as they are.
#include <cstdlib>

#include "../tests/engine/codec/KaTheoraEncoder.h"
#include "../tests/engine/scene/KaDrivenClock.h"
#include "KaFuzz.h"
#include "KaFuzzOgg.h"
#include "KaVideo.h"

KA_FUZZ_TARGET(data, size)
{
    // The engine clock never goes back: every input plays later than the
    // one before.
    static katest::DrivenClock* clock = new katest::DrivenClock();
    static int64_t at = 0;

    katest::Bytes bytes(data, data + size);
    kafuzz::setOggChecksums(bytes.data(), bytes.size());
    const std::string path = kafuzz::scratchFile(bytes.data(), bytes.size(), "ogv");
    KaVideo video;
    if (!video.Open(KaString(path.c_str()))) {
        if (video.loaded || video.decoder || video.image.pixels())
            std::abort(); // a player that does not open is closed
        return 0;
    }
    if (!video.loaded || video.image.width() != video.pictureWidth || video.image.height() != video.pictureHeight)
        std::abort();
    video.showFirstFrame();

    at += 2000;
    clock->frame(at * 1000);
    video.play();
    for (int64_t ms = 40; ms <= 1000 && video.playing; ms += 40) {
        clock->frame((at + ms) * 1000);
        KaVideo::updateAll();
    }
    at += 1000;
    video.stop();
    video.play();
    at += 500;
    clock->frame(at * 1000);
    KaVideo::updateAll();
    video.close();
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    using katest::TheoraVideo;
    TheoraVideo plain;
    plain.width = 32;
    plain.height = 16;
    plain.frames = 6;
    seeds.add("plain.ogv", katest::encodeTheora(plain));

    // Keyframes every 3, another stream before and after the video's, and
    // comments.
    TheoraVideo mixed = plain;
    mixed.keyframeInterval = 3;
    mixed.comments = {"TITLE=clip", "ARTIST=test"};
    mixed.foreignStream = true;
    mixed.foreignTailBytes = 3000;
    seeds.add("foreign-stream.ogv", katest::encodeTheora(mixed));

    // A picture inside a larger frame, chroma at half width only.
    TheoraVideo offset = plain;
    offset.width = 21;
    offset.height = 11;
    offset.picX = 3;
    offset.picY = 5;
    offset.pixelFormat = TH_PF_422;
    seeds.add("offset-422.ogv", katest::encodeTheora(offset));

    // Full chroma, pages filled up, an NTSC rate.
    TheoraVideo packed = plain;
    packed.pixelFormat = TH_PF_444;
    packed.pagePerFrame = false;
    packed.fpsNumerator = 30000;
    packed.fpsDenominator = 1001;
    seeds.add("444-packed-pages.ogv", katest::encodeTheora(packed));
}
