#pragma once
// What every reader of Theora streams needs to know about a decoded picture:
// which headers describe a picture it can take, whether the decoder's planes
// hold the whole coded frame, and the walk over the picture region that
// hands each pixel's samples to a pixel writer, for the three chroma layouts
// (4:2:0, 4:2:2, 4:4:4) and any picture offset.
//
// A pixel writer has two members:
//   one(row, x, y, cb, cr)          writes pixel x of the output row;
//   pair(row, x, y0, y1, cb, cr)    writes pixels x and x + 1, which share
//                                   their chroma samples.
#include <cstddef>
#include <cstdint>

#include <theora/codec.h>

#include "KaImage.h"

// Largest coded frame a reader lets the decoder allocate for.
constexpr uint64_t kaTheoraMaxFramePixels = uint64_t(8192) * 8192;

// A known chroma layout and a picture that lies inside a frame of a size
// the decoder may allocate (and an image may hold).
inline bool kaTheoraPictureSupported(const th_info& i)
{
    const bool knownLayout =
        i.pixel_fmt == TH_PF_420 || i.pixel_fmt == TH_PF_422 || i.pixel_fmt == TH_PF_444;
    return knownLayout && i.pic_width > 0 && i.pic_height > 0
           && uint64_t(i.pic_x) + i.pic_width <= i.frame_width
           && uint64_t(i.pic_y) + i.pic_height <= i.frame_height
           && i.frame_width <= KaImage::maxSide && i.frame_height <= KaImage::maxSide
           && uint64_t(i.frame_width) * i.frame_height <= kaTheoraMaxFramePixels;
}

// Whether the planes of a decoded frame are as large as the headers said.
inline bool kaTheoraPlanesHoldFrame(const th_ycbcr_buffer planes, const th_info& info)
{
    const uint32_t chromaWidth = info.frame_width >> ((info.pixel_fmt & 1) ? 0 : 1);
    const uint32_t chromaHeight = info.frame_height >> ((info.pixel_fmt & 2) ? 0 : 1);
    return uint32_t(planes[0].width) >= info.frame_width
           && uint32_t(planes[0].height) >= info.frame_height
           && uint32_t(planes[1].width) >= chromaWidth && uint32_t(planes[1].height) >= chromaHeight
           && uint32_t(planes[2].width) >= chromaWidth && uint32_t(planes[2].height) >= chromaHeight;
}

// One picture row. ys points at the row's first picture sample; cbs and crs
// at the chroma samples of that first column. With horizontally halved
// chroma, a picture starting on an odd column shares its first chroma pair
// with the column before it.
template <class Pixel>
inline void kaTheoraConvertRow(const Pixel& pixel, const uint8_t* ys, const uint8_t* cbs,
                               const uint8_t* crs, uint8_t* out, uint32_t width, uint32_t picX,
                               bool halfWidthChroma)
{
    uint32_t x = 0;
    if (!halfWidthChroma) {
        for (; x < width; ++x)
            pixel.one(out, x, ys[x], cbs[x], crs[x]);
        return;
    }
    if (picX & 1) {
        pixel.one(out, 0, ys[0], *cbs++, *crs++);
        x = 1;
    }
    for (; x + 1 < width; x += 2)
        pixel.pair(out, x, ys[x], ys[x + 1], *cbs++, *crs++);
    if (x < width)
        pixel.one(out, x, ys[x], *cbs, *crs);
}

// The picture region, top row first: picture row r goes to
// destination + r * pitch (a negative pitch stores the rows bottom-up).
// The caller has checked the headers and the planes (above).
template <class Pixel>
void kaTheoraConvertPicture(const Pixel& pixel, const th_ycbcr_buffer planes, const th_info& info,
                            uint8_t* destination, ptrdiff_t pitch)
{
    // 4:2:0 halves both directions, 4:2:2 the width only.
    const int xShift = (info.pixel_fmt & 1) ? 0 : 1;
    const int yShift = (info.pixel_fmt & 2) ? 0 : 1;
    for (uint32_t row = 0; row < info.pic_height; ++row) {
        const uint32_t y = info.pic_y + row;
        const uint32_t cy = y >> yShift;
        const uint32_t cx = info.pic_x >> xShift;
        const uint8_t* ys = planes[0].data + ptrdiff_t(y) * planes[0].stride + info.pic_x;
        const uint8_t* cbs = planes[1].data + ptrdiff_t(cy) * planes[1].stride + cx;
        const uint8_t* crs = planes[2].data + ptrdiff_t(cy) * planes[2].stride + cx;
        kaTheoraConvertRow(pixel, ys, cbs, crs, destination + ptrdiff_t(row) * pitch,
                           info.pic_width, info.pic_x, xShift != 0);
    }
}
