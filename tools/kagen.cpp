// kagen: makes a data folder (pictures, sounds, videos, packages,
// panoramas, copies) from a folder of text descriptions.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kagen/Generator.h"
#include "katools/PanoramaWriter.h"

#ifndef KAGEN_FONT
#define KAGEN_FONT ""
#endif

namespace {

void usage(std::FILE* out)
{
    // The three %s after "DejaVu Sans" put the built-in path in parentheses, and all print as
    // nothing when KAGEN_FONT is empty, so the sentence still ends cleanly.
    std::fprintf(out,
                 "usage: kagen [--font FILE] SOURCE_FOLDER OUTPUT_FOLDER\n"
                 "Makes OUTPUT_FOLDER from the descriptions and files of SOURCE_FOLDER.\n"
                 "Texts are drawn in FILE, by default the build's DejaVu Sans%s%s%s.\n\n%s%s",
                 *KAGEN_FONT ? " (" : "", KAGEN_FONT, *KAGEN_FONT ? ")" : "", kagen::generatorHelp,
                 katools::panoramaDescriptionHelp);
}

} // namespace

int main(int argc, char** argv)
{
    std::string font = KAGEN_FONT;
    std::vector<std::string> folders;
    bool wrong = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            usage(stdout);
            return 0;
        }
        // A --font that is the last argument has no value to take. It then falls through to the
        // test for a leading '-' and counts as wrong, so argv is not read past its end.
        if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc)
            font = argv[++i];
        else if (argv[i][0] == '-')
            wrong = true;
        else
            folders.push_back(argv[i]);
    }
    // Wrong options are only remembered in the loop, so a later --help still prints the help and
    // returns 0. Bad usage returns 2, a failed generation 1.
    if (wrong || folders.size() != 2) {
        usage(stderr);
        return 2;
    }
    std::string error;
    if (!kagen::generate(folders[0], folders[1], font, error)) {
        std::fprintf(stderr, "kagen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
