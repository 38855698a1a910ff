// Ogg Theora files through the self-paced video player (KaVideo::Open on a
// file): the headers, the first frame shown, a second of play on a driven
// clock, a stop, play again, and close. A player that does not open is
// closed; one that opens has a picture of the size it announces.
//
// Mutations keep the pages' checksums right (KaFuzzOgg.h); the bytes are
// mended again before the file is written, for inputs replayed as they are.
#include <cstdlib>

#include "KaDrivenAnimationClock.h"
#include "KaFuzz.h"
#include "KaFuzzOgg.h"
#include "KaFuzzTheora.h"
#include "xmlgui/KaVideo.h"

KA_FUZZ_TARGET(data, size)
{
    // The engine clock never goes back: every input plays later than the
    // one before.
    static katest::DrivenAnimationClock* clock = new katest::DrivenAnimationClock();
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
    kafuzz::addTheoraSeeds(seeds);
}
