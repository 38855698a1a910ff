// XML subtitle sets through KaSubtitles, read and played: the set named
// "intro" (named after a video "intro.ogv").
#include "KaFuzz.h"
#include "KaFuzzSubtitles.h"
#include "KaTestSubtitles.h"

KA_FUZZ_TARGET(data, size)
{
    kafuzz::playSubtitles(kafuzz::scratchFile(data, size, "xml"), KaString("Videos/intro.ogv"));
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("sets.xml", std::string(katest::subtitles::setsXml));
}
