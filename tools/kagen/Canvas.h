#pragma once
// The pictures kagen draws: RGBA pixels, top row first, on which shapes and
// labels are blended with their alpha ("over"), and the font the labels
// are drawn in.
#include <cstdint>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace kagen {

struct Rgba
{
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A TrueType font through FreeType.
class Font
{
public:
    Font() = default;
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // False with the reason in error.
    bool load(const std::string& path, std::string& error);
    bool loaded() const { return m_face != nullptr; }
    const std::string& path() const { return m_path; }

private:
    friend class Canvas;

    FT_LibraryRec_* m_library = nullptr;
    FT_FaceRec_* m_face = nullptr;
    std::string m_path;
};

enum class Align
{
    Left,
    Center,
    Right
};

// The code points of a text: UTF-8, or Latin-1 when it is no valid UTF-8.
std::vector<uint32_t> decodeText(const std::string& text);

class Canvas
{
public:
    Canvas(uint32_t width, uint32_t height, Rgba background);

    uint32_t width() const { return m_width; }
    uint32_t height() const { return m_height; }
    // width x height x 4 bytes.
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    Rgba pixel(uint32_t x, uint32_t y) const;
    // Whether every pixel is opaque.
    bool opaque() const;
    // The pixels without their alpha, three bytes each.
    std::vector<uint8_t> rgb() const;

    // Blends the colour over pixel (x, y) at the given coverage (0-1);
    // nothing outside the picture.
    void blend(int x, int y, Rgba color, float coverage = 1.0f);

    // Pixel edges are rounded to whole pixels.
    void rect(float x, float y, float w, float h, Rgba color);
    // The outline of thickness t inside the rectangle.
    void frame(float x, float y, float w, float h, float t, Rgba color);
    // Anti-aliased disc.
    void circle(float cx, float cy, float radius, Rgba color);
    // Anti-aliased segment of thickness t with round ends.
    void line(float x1, float y1, float x2, float y2, float t, Rgba color);
    // A mouse pointer of 'size' pixels high, tip at (x, y), pointing up and
    // left: filled with the colour and edged with black (white when the
    // colour is dark).
    void arrow(float x, float y, float size, Rgba color);
    // Every pixel, row y from top to bottom.
    void gradient(Rgba top, Rgba bottom);
    // A label in the font at 'size' pixels: its box (the advance width, and
    // the line from the font's ascender to its descender) has its top at y
    // and its left edge, centre or right edge at x. False with the reason.
    bool text(Font& font, float x, float y, uint32_t size, Rgba color, const std::string& text, Align align,
              std::string& error);

private:
    uint32_t m_width;
    uint32_t m_height;
    std::vector<uint8_t> m_pixels;
};

} // namespace kagen
