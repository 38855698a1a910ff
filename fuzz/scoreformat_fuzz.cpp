// Score lines from data: any bytes as the format of the two integers.
#include <string>

#include "KaFuzz.h"
#include "base/GameFormat.h"

KA_FUZZ_TARGET(data, size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const KaString format(text.c_str());
    const bool valid = isTwoIntegerFormat(format);
    const KaString out = fillTwoIntegers(format, -2147483647 - 1, 2147483647);
    // A rejected format shows the numbers alone.
    if (!valid && out != KaString("-2147483648 2147483647"))
        __builtin_trap();
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    const char* const formats[] = {"%d/%d", "%d %s", "%n", "%%%d%d", "%5d%d", "", "Score: %d points, %d trophies",
                                   "%d%%%d%%"};
    int index = 0;
    for (const char* format : formats)
        seeds.add("format" + std::to_string(index++) + ".txt", std::string(format));
}
