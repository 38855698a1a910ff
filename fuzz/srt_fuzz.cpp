// SRT subtitle files through KaSubtitles, read and played.
#include "KaFuzz.h"
#include "KaFuzzSubtitles.h"
#include "KaTestSubtitles.h"

KA_FUZZ_TARGET(data, size)
{
    // The player is handed a path, so the bytes go to a scratch file first. No video name is
    // passed, unlike for the XML sets.
    kafuzz::playSubtitles(kafuzz::scratchFile(data, size, "srt"));
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("two-blocks.srt", std::string(katest::subtitles::twoBlocksSrt));
    seeds.add("overlapping.srt", std::string(katest::subtitles::overlappingSrt));
    seeds.add("untidy.srt", std::string(katest::subtitles::untidySrt));
}
