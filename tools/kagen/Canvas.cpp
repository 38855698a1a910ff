/*
 * Shapes and glyphs are rasterised in software into one flat byte array, four bytes a pixel.
 * Shapes and text work out which pixels they touch and how strongly, then hand these to blend,
 * which mixes them with what is there; gradient instead overwrites the pixels directly. So the
 * order of calls decides what ends up on top. Text needs a Font that load has filled before, and
 * turns its bytes into code points with decodeText. Failures come back as false with a message,
 * and text checks that it fits before it changes a pixel.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace kagen {

// The face belongs to the library, so it has to be released before the library is.
Font::~Font()
{
    if (m_face)
        FT_Done_Face(m_face);
    if (m_library)
        FT_Done_FreeType(m_library);
}

bool Font::load(const std::string& path, std::string& error)
{
    // The library is started once and kept for later loads. The pointer goes back to null on
    // failure, so the destructor does not release something that never started.
    if (!m_library && FT_Init_FreeType(&m_library) != 0) {
        m_library = nullptr;
        error = "FreeType does not start";
        return false;
    }
    // The old face goes before the new one is tried, so a failed load leaves the object without a
    // font and loaded() false.
    if (m_face) {
        FT_Done_Face(m_face);
        m_face = nullptr;
    }
    if (path.empty() || FT_New_Face(m_library, path.c_str(), 0, &m_face) != 0) {
        m_face = nullptr;
        error = "cannot load the font \"" + path + "\" (give one with --font FILE)";
        return false;
    }
    m_path = path;
    return true;
}

// The lead byte gives the number of bytes that follow, and each of those adds six bits. Bytes C3
// A9: C3 & 1F is 3, then 3 << 6 | 29 is E9, the letter é. A lone E9 at the end of the text lacks
// its two followers, so the text is read as Latin-1, which gives E9 as well.
std::vector<uint32_t> decodeText(const std::string& text)
{
    std::vector<uint32_t> codes;
    const size_t n = text.size();
    bool valid = true;
    for (size_t i = 0; i < n && valid;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t code = c;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07u;
        } else if (c >= 0x80) {
            valid = false;
            break;
        }
        // A sequence cut off by the end of the text is refused here, before the loop below would
        // read past it.
        if (i + extra >= n && extra > 0) {
            valid = false;
            break;
        }
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char d = static_cast<unsigned char>(text[i + k]);
            valid = valid && (d & 0xC0) == 0x80;
            code = (code << 6) | (d & 0x3Fu);
        }
        // Overlong forms and surrogates are no valid UTF-8 either.
        static const uint32_t least[4] = {0, 0x80, 0x800, 0x10000};
        // The least value depends on the length: C0 80 decodes to 0, which is below 0x80 for two
        // bytes, so it is refused.
        valid = valid && code >= least[extra] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        codes.push_back(code);
        i += extra + 1;
    }
    if (valid)
        return codes;
    // One bad sequence makes the whole text Latin-1, so the codes found so far are dropped. The
    // cast matters where char is signed: without it byte E9 would become a huge code instead of
    // 233.
    codes.clear();
    for (char c : text)
        codes.push_back(static_cast<unsigned char>(c));
    return codes;
}

Canvas::Canvas(uint32_t width, uint32_t height, Rgba background)
    : m_width(width), m_height(height), m_pixels(size_t(width) * height * 4)
{
    for (size_t i = 0; i < m_pixels.size(); i += 4) {
        m_pixels[i] = background.r;
        m_pixels[i + 1] = background.g;
        m_pixels[i + 2] = background.b;
        m_pixels[i + 3] = background.a;
    }
}

// Nothing checks the range here: x must be below the width and y below the height, so callers with
// free coordinates clamp them first.
Rgba Canvas::pixel(uint32_t x, uint32_t y) const
{
    const uint8_t* p = &m_pixels[(size_t(y) * m_width + x) * 4];
    Rgba c;
    c.r = p[0];
    c.g = p[1];
    c.b = p[2];
    c.a = p[3];
    return c;
}

bool Canvas::opaque() const
{
    for (size_t i = 3; i < m_pixels.size(); i += 4)
        if (m_pixels[i] != 255)
            return false;
    return true;
}

std::vector<uint8_t> Canvas::rgb() const
{
    // The alpha is dropped, not applied: a fully transparent pixel still gives its stored colour.
    std::vector<uint8_t> out;
    out.reserve(size_t(m_width) * m_height * 3);
    for (size_t i = 0; i < m_pixels.size(); i += 4)
        out.insert(out.end(), m_pixels.begin() + long(i), m_pixels.begin() + long(i) + 3);
    return out;
}

// The stored colours are not multiplied by their alpha, so the weighted sum is divided by the
// resulting alpha. Red with alpha 128 over opaque white: sa is 0.502, oa is 1, green becomes 255 *
// 0.498 = 127, and the pixel ends as 255 127 127 with alpha 255.
void Canvas::blend(int x, int y, Rgba color, float coverage)
{
    if (x < 0 || y < 0 || uint32_t(x) >= m_width || uint32_t(y) >= m_height || coverage <= 0.0f)
        return;
    uint8_t* p = &m_pixels[(size_t(y) * m_width + uint32_t(x)) * 4];
    const double sa = color.a / 255.0 * std::min(1.0, double(coverage));
    const double da = p[3] / 255.0;
    const double oa = sa + da * (1.0 - sa);
    // Both the source and the pixel are fully transparent here, and the division below would be by
    // zero.
    if (oa <= 0.0)
        return;
    const uint8_t source[3] = {color.r, color.g, color.b};
    for (int i = 0; i < 3; ++i)
        p[i] = uint8_t(std::lround((source[i] * sa + p[i] * da * (1.0 - sa)) / oa));
    p[3] = uint8_t(std::lround(oa * 255.0));
}

// The two edges are rounded, not the size. Rectangles that share an edge therefore meet without a
// gap or a double row: 0 to 1.5 and 1.5 to 3 both put the common edge at 2.
void Canvas::rect(float x, float y, float w, float h, Rgba color)
{
    const long x0 = std::max(0L, std::lround(x));
    const long y0 = std::max(0L, std::lround(y));
    const long x1 = std::min(long(m_width), std::lround(x + w));
    const long y1 = std::min(long(m_height), std::lround(y + h));
    for (long py = y0; py < y1; ++py)
        for (long px = x0; px < x1; ++px)
            blend(int(px), int(py), color);
}

void Canvas::frame(float x, float y, float w, float h, float t, Rgba color)
{
    // Opposite sides must not cross. For a frame of 10 by 4 with t 5, t becomes 2: top and bottom
    // fill it, and the side pieces have height 0.
    t = std::min(t, std::min(w, h) / 2.0f);
    // Four pieces that do not overlap, so a translucent outline is even.
    rect(x, y, w, t, color);
    rect(x, y + h - t, w, t, color);
    rect(x, y + t, t, h - 2 * t, color);
    rect(x + w - t, y + t, t, h - 2 * t, color);
}

// Coverage comes from the distance between the pixel's centre and the disc's, and fades over one
// pixel around the edge. With radius 5, a distance of 4.5 gives 1, 5 gives 0.5 and 5.5 gives 0.
void Canvas::circle(float cx, float cy, float radius, Rgba color)
{
    // The box is a pixel larger than the radius on each side to take in the soft edge, and is
    // clipped to the picture so that a huge or distant disc costs no useless steps.
    const long x0 = std::max(0L, long(std::floor(cx - radius - 1)));
    const long y0 = std::max(0L, long(std::floor(cy - radius - 1)));
    const long x1 = std::min(long(m_width), long(std::ceil(cx + radius + 1)));
    const long y1 = std::min(long(m_height), long(std::ceil(cy + radius + 1)));
    for (long py = y0; py < y1; ++py)
        for (long px = x0; px < x1; ++px) {
            const double d = std::hypot(px + 0.5 - cx, py + 0.5 - cy);
            blend(int(px), int(py), color, float(std::clamp(radius - d + 0.5, 0.0, 1.0)));
        }
}

void Canvas::line(float x1, float y1, float x2, float y2, float t, Rgba color)
{
    const double r = t / 2.0;
    const long px0 = std::max(0L, long(std::floor(std::min(x1, x2) - r - 1)));
    const long py0 = std::max(0L, long(std::floor(std::min(y1, y2) - r - 1)));
    const long px1 = std::min(long(m_width), long(std::ceil(std::max(x1, x2) + r + 1)));
    const long py1 = std::min(long(m_height), long(std::ceil(std::max(y1, y2) + r + 1)));
    const double dx = x2 - x1, dy = y2 - y1;
    // The squared length is enough for the projection below. When both ends are the same point it
    // is 0, u stays 0, and the segment becomes a disc of diameter t.
    const double length2 = dx * dx + dy * dy;
    for (long py = py0; py < py1; ++py)
        for (long px = px0; px < px1; ++px) {
            const double cx = px + 0.5 - x1, cy = py + 0.5 - y1;
            // The nearest point of the segment.
            const double u = length2 > 0.0 ? std::clamp((cx * dx + cy * dy) / length2, 0.0, 1.0) : 0.0;
            const double d = std::hypot(cx - u * dx, cy - u * dy);
            blend(int(px), int(py), color, float(std::clamp(r - d + 0.5, 0.0, 1.0)));
        }
}

namespace {

long floorDiv64(long value)
{
    // Plain division rounds towards zero, which would shift negative positions by a pixel. Here -1
    // gives -1 and -64 gives -1, while 63 gives 0.
    return value >= 0 ? value / 64 : -((-value + 63) / 64);
}

struct Point
{
    double x, y;
};

// A ray to the right of the point flips the result at each edge it crosses. Comparing with > on
// both ends counts a shared corner once and skips horizontal edges, so b.y - a.y is not 0 in the
// division.
bool inside(const std::vector<Point>& polygon, double x, double y)
{
    bool in = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// The point is projected on each edge and held between its ends, starting with the closing edge
// from the last corner to the first. The edges need a length above 0, or the division fails.
double edgeDistance(const std::vector<Point>& polygon, double x, double y)
{
    double best = 1e30;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point& a = polygon[j];
        const Point& b = polygon[i];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        best = std::min(best, std::hypot(a.x + t * dx - x, a.y + t * dy - y));
    }
    return best;
}

} // namespace

void Canvas::arrow(float x, float y, float size, Rgba color)
{
    // The usual pointer on a grid 19 high: the left edge, the notch, the
    // tail, and back to the tip along the slanted edge.
    static const Point shape[] = {{0, 0}, {0, 17}, {4, 13}, {7, 19}, {9.5, 18}, {6.5, 12}, {12, 12}};
    const double scale = size / 19.0;
    std::vector<Point> polygon;
    for (const Point& p : shape)
        polygon.push_back({x + p.x * scale, y + p.y * scale});
    // The outline lies inside the shape, so it does not enlarge the pointer. It is at least one
    // pixel wide; size 32 gives 2.
    const double edge = std::max(1.0, size / 16.0);
    Rgba outline;
    // The weights add up to 1000, so this asks whether the brightness is below 64. Pure blue gives
    // 29070 and gets a white edge, pure red gives 76245 and a black one.
    const bool dark = color.r * 299 + color.g * 587 + color.b * 114 < 64 * 1000;
    outline.r = outline.g = outline.b = dark ? 255 : 0;
    outline.a = color.a;

    const long x0 = std::max(0L, long(std::floor(x)) - 1);
    const long y0 = std::max(0L, long(std::floor(y)) - 1);
    const long x1 = std::min(long(m_width), long(std::ceil(x + 12 * scale)) + 1);
    const long y1 = std::min(long(m_height), long(std::ceil(y + 19 * scale)) + 1);
    // Four by four samples a pixel.
    for (long py = y0; py < y1; ++py)
        for (long px = x0; px < x1; ++px) {
            int fill = 0, edged = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double qx = px + (sx + 0.5) / 4.0, qy = py + (sy + 0.5) / 4.0;
                    if (!inside(polygon, qx, qy))
                        continue;
                    if (edgeDistance(polygon, qx, qy) < edge)
                        ++edged;
                    else
                        ++fill;
                }
            if (fill + edged == 0)
                continue;
            // The colour is averaged over the samples inside the shape only, and the share of
            // those among the 16 becomes the coverage. Four fill and four edge samples give an
            // even mix at coverage 0.5.
            Rgba mixed = color;
            mixed.r = uint8_t((color.r * fill + outline.r * edged) / (fill + edged));
            mixed.g = uint8_t((color.g * fill + outline.g * edged) / (fill + edged));
            mixed.b = uint8_t((color.b * fill + outline.b * edged) / (fill + edged));
            blend(int(px), int(py), mixed, float(fill + edged) / 16.0f);
        }
}

// This replaces the pixels, alpha included, so whatever was drawn before is lost. A picture one
// pixel high takes the top colour.
void Canvas::gradient(Rgba top, Rgba bottom)
{
    for (uint32_t y = 0; y < m_height; ++y) {
        const double t = m_height > 1 ? double(y) / (m_height - 1) : 0.0;
        const uint8_t c[4] = {uint8_t(std::lround(top.r + (bottom.r - top.r) * t)),
                              uint8_t(std::lround(top.g + (bottom.g - top.g) * t)),
                              uint8_t(std::lround(top.b + (bottom.b - top.b) * t)),
                              uint8_t(std::lround(top.a + (bottom.a - top.a) * t))};
        for (uint32_t x = 0; x < m_width; ++x)
            std::copy(c, c + 4, &m_pixels[(size_t(y) * m_width + x) * 4]);
    }
}

// There are two passes over the glyphs. The first adds up kerning and advances to get the width,
// which the alignment and the fit test need; the second renders and blends.
bool Canvas::text(Font& font, float x, float y, uint32_t size, Rgba color, const std::string& text, Align align,
                  std::string& error)
{
    FT_Face face = font.m_face;
    if (!face) {
        error = "no font for the text (give one with --font FILE)";
        return false;
    }
    if (FT_Set_Pixel_Sizes(face, 0, size) != 0) {
        error = "the font has no size " + std::to_string(size);
        return false;
    }
    const std::vector<uint32_t> codes = decodeText(text);
    // The pen's positions in 26.6 fixed point, then the width of the box.
    std::vector<FT_UInt> glyphs;
    std::vector<long> pens;
    long pen = 0;
    FT_UInt previous = 0;
    for (uint32_t code : codes) {
        const FT_UInt glyph = FT_Get_Char_Index(face, code);
        // Glyph 0 stands for a character the font does not have, so no kerning is asked for next
        // to it.
        if (previous && glyph && FT_HAS_KERNING(face)) {
            FT_Vector kerning;
            if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kerning) == 0)
                pen += kerning.x;
        }
        // The face has one glyph slot that the next load overwrites, so the advance is taken from
        // it at once, and the second pass has to load the glyphs again.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0) {
            error = "the font cannot draw character " + std::to_string(code);
            return false;
        }
        glyphs.push_back(glyph);
        pens.push_back(pen);
        pen += face->glyph->advance.x;
        previous = glyph;
    }
    const double width = pen / 64.0;
    const double left = align == Align::Left ? x : align == Align::Center ? x - width / 2.0 : x - width;
    // A text cut by the picture's edge shows on screen as a mistake.
    if (left < 0.0 || left + width > double(m_width) || y < 0.0f || y + float(size) > float(m_height)) {
        error = "the text \"" + text + "\" runs out of the picture";
        return false;
    }
    const long originX = std::lround(left * 64.0);
    // The ascender is rounded up to whole pixels: 700 units are 10.9 pixels and put the baseline
    // 11 below the top.
    const long baseline = std::lround(y) + floorDiv64(face->size->metrics.ascender + 63);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (FT_Load_Glyph(face, glyphs[i], FT_LOAD_RENDER) != 0) {
            error = "the font cannot draw character " + std::to_string(codes[i]);
            return false;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            continue;
        // Adding 32, half a pixel, rounds the pen to the nearest pixel: 100 units are 1.56 pixels
        // and give 2.
        const long gx = floorDiv64(originX + pens[i] + 32) + slot->bitmap_left;
        const long gy = baseline - slot->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column) {
                // The pitch is the step from one row to the next in bytes and can be larger than
                // the width, so rows are not assumed to be packed.
                const unsigned char level = bitmap.buffer[long(row) * bitmap.pitch + long(column)];
                if (level)
                    blend(int(gx + long(column)), int(gy + long(row)), color,
                          float(level) / float(bitmap.num_grays - 1));
            }
    }
    return true;
}

} // namespace kagen
