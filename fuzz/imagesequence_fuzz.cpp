// Image sequences: a folder "x.anim" of numbered pictures through
// KaImagesSequence. The first byte of the input chooses the kind (the
// extension) of the input's frame, its place, and the kind of a valid 5 x 4
// frame beside it: the input is the first frame "0-24.<kind>" before
// "1.<kind>", or the second frame "1.<kind>" after "0-24.<kind>". The rest
// is the input frame's file. Every frame is then decoded into the image
// made for the first one, through the codec made for the first one.
#include <cstdlib>

#include "KaFuzz.h"
#include "codec/KaImage.h"
#include "codec/KaImagesSequence.h"
#include "KaTestFiles.h"

namespace {

const char* const kinds[] = {"png", "jpg", "tga", "bmp", "pvr"};
const unsigned kindCount = sizeof kinds / sizeof kinds[0];

// A 5 x 4 picture of each kind (8 x 4 for the PVR blocks).
const katest::Bytes& validFrame(unsigned kind)
{
    static const std::vector<katest::Bytes> files = [] {
        std::vector<katest::Bytes> all;
        all.push_back(katest::patternPng(katest::PngLayout{5, 4, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false}));
        all.push_back(katest::makeJpeg(5, 4, 3, JCS_RGB, katest::patternPixels(5, 4, 3)));
        katest::TgaFile tga;
        tga.width = 5;
        tga.height = 4;
        tga.pixels = katest::patternPixels(5, 4, 3);
        all.push_back(tga.bytes());
        katest::BmpFile bmp;
        bmp.width = 5;
        bmp.height = 4;
        bmp.data = katest::BmpFile::padRows(std::vector<katest::Bytes>(4, katest::patternPixels(5, 1, 3)));
        all.push_back(bmp.bytes());
        katest::Pvr3File pvr;
        pvr.width = 8;
        pvr.height = 4;
        pvr.data = katest::patternPixels(16, 1, 1);
        all.push_back(pvr.bytes());
        return all;
    }();
    return files[kind % kindCount];
}

uint8_t choice(unsigned kind, bool second, unsigned companionKind)
{
    return uint8_t((second ? 1 : 0) | kind << 1 | companionKind << 4);
}

katest::Bytes withChoice(uint8_t choice, const katest::Bytes& file)
{
    katest::Bytes b(1, choice);
    b.insert(b.end(), file.begin(), file.end());
    return b;
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    if (size == 0)
        return 0;
    const bool second = data[0] & 1;
    const unsigned kind = ((data[0] >> 1) & 7) % kindCount;
    const unsigned companionKind = ((data[0] >> 4) & 7) % kindCount;
    const std::string folder = kafuzz::freshFolder("x.anim");
    const std::string input = std::string(second ? "1." : "0-24.") + kinds[kind];
    const std::string companion = std::string(second ? "0-24." : "1.") + kinds[companionKind];
    const katest::Bytes& valid = validFrame(companionKind);
    kafuzz::writeFile(folder + "/" + input, data + 1, size - 1);
    kafuzz::writeFile(folder + "/" + companion, valid.data(), valid.size());

    KaImagesSequence sequence;
    if (!sequence.loadFile(KaPath(folder.c_str())))
        return 0;
    KaImage image;
    if (!image.create(sequence.format(), sequence.width(), sequence.height()))
        return 0;
    const int format = image.format();
    const uint32_t width = image.width();
    const uint32_t height = image.height();
    for (uint32_t frame : {0u, 1u, 2u, 1u, 0u}) {
        sequence.update(frame, image);
        // Whatever a frame holds, the image stays the one made for the first.
        if (image.format() != format || image.width() != width || image.height() != height)
            std::abort();
    }
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    for (unsigned k = 0; k < kindCount; ++k) {
        seeds.add(std::string("first.") + kinds[k], withChoice(choice(k, false, k), validFrame(k)));
        seeds.add(std::string("second.") + kinds[k], withChoice(choice(k, true, k), validFrame(k)));
    }
    // A second frame of another size, of another format, of another kind.
    using katest::PngLayout;
    seeds.add("second-larger.png",
              withChoice(choice(0, true, 0),
                         katest::patternPng(PngLayout{7, 4, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false})));
    seeds.add("second-rgba.png",
              withChoice(choice(0, true, 0),
                         katest::patternPng(PngLayout{5, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, false})));
    seeds.add("second.jpg-after.png", withChoice(choice(1, true, 0), validFrame(1)));
}
