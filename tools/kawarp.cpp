// kawarp: writes a panorama folder (the background package from six face
// pictures, further animation packages, the scene file) from a description.
#include <cstdio>
#include <cstring>
#include <string>

#include "katools/PanoramaWriter.h"

namespace {

// The caller picks the stream: help that was asked for goes to stdout, while a wrong call gets the
// same text on stderr.
void usage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: kawarp DESCRIPTION OUTPUT_FOLDER\n"
                 "Writes the panorama that DESCRIPTION describes under OUTPUT_FOLDER.\n\n%s",
                 katools::panoramaDescriptionHelp);
}

} // namespace

// Exits with 0 on success or help, 1 when reading or writing the panorama fails, and 2 for a wrong
// number of arguments.
int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        usage(stdout);
        return 0;
    }
    if (argc != 3) {
        usage(stderr);
        return 2;
    }
    katools::PanoramaDescription description;
    std::string error;
    // Writing starts only once the description has been read successfully; both steps report their
    // failure through the same error string.
    if (!katools::readPanoramaDescription(argv[1], description, error)) {
        std::fprintf(stderr, "kawarp: %s\n", error.c_str());
        return 1;
    }
    if (!katools::writePanorama(description, argv[2], error)) {
        std::fprintf(stderr, "kawarp: %s\n", error.c_str());
        return 1;
    }
    std::printf("kawarp: %s written under %s\n", description.warp.c_str(), argv[2]);
    return 0;
}
