// Ogg Theora videos from a stream through KaTheora: the headers, the frame
// count from the last pages, then frames asked in and out of order (forward
// steps, seeks back and far ahead) into images of each format it writes:
// RGB in a buffer larger than the picture, RGBA while colour keying is on,
// grey and the alpha byte of RGBA as the alpha companion of a colour video.
// Mutations keep the pages' checksums right (KaFuzzOgg.h).
#include <cstdlib>

#include "KaFuzz.h"
#include "KaFuzzOgg.h"
#include "KaFuzzTheora.h"
#include "codec/KaImage.h"
#include "codec/KaTheora.h"

namespace {

// An image of the format for the picture, with a buffer 'extra' pixels
// wider and taller when that is allowed.
bool makeImage(KaImage& image, int format, uint32_t width, uint32_t height, uint32_t extra)
{
    return image.create(format, width, height, width + extra, height + extra)
           || image.create(format, width, height);
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    KaStream stream;
    kafuzz::fill(stream, data, size);
    KaTheora codec;
    if (!codec.load(&stream))
        return 0;
    const uint32_t width = codec.width();
    const uint32_t height = codec.height();
    const uint32_t count = uint32_t(codec.frameCount());
    const uint32_t last = count ? count - 1 : 0;

    KaImage rgb, rgba, grey, alpha;
    if (!makeImage(rgb, KaImage::RGB, width, height, 3) || !makeImage(rgba, KaImage::RGBA, width, height, 0))
        return 0;
    enum Kind { Colour, ColourKey, Grey, Alpha };
    const struct {
        uint32_t frame;
        Kind kind;
    } requests[] = {{0, Colour}, {1, Colour}, {last, Grey}, {last / 2, ColourKey},
                    {2, Alpha},  {0, Colour}, {last, Colour}};
    for (const auto& r : requests) {
        codec.setColorKeyEnabled(r.kind == ColourKey);
        codec.setAlphaSource(r.kind == Grey || r.kind == Alpha);
        KaImage* image = &rgb;
        if (r.kind == ColourKey || r.kind == Alpha)
            image = &rgba;
        else if (r.kind == Grey) {
            if (!grey.pixels() && !makeImage(grey, KaImage::Grey, width, height, 1))
                continue;
            image = &grey;
        }
        // A frame handed out is the one asked: the decoder stands after it.
        if (codec.Update(r.frame, *image) && codec.currentFrame() != r.frame + 1)
            std::abort();
    }
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    kafuzz::addTheoraSeeds(seeds);
}
