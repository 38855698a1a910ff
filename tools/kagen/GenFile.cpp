// The .gen descriptions: each top-level statement writes one file (or one
// numbered series), the indented lines below it describe its content.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "Generator.h"
#include "Synth.h"
#include "katools/Description.h"
#include "katools/JpegWriter.h"
#include "katools/PackageWriter.h"
#include "katools/PngWriter.h"
#include "katools/SoundWriter.h"
#include "katools/TheoraWriter.h"

namespace kagen {

namespace {

using katools::Bytes;
using katools::DescriptionLine;
using katools::endsWith;
using katools::lowerCase;

// Bounds the coordinates and moves as written. A moved shape can still go beyond it, since render
// multiplies the move by the frame index; the canvas clips shapes, while a label outside the
// picture is an error.
const float coordinateLimit = 100000.0f;
const long sideLimit = 4096;
const float vorbisQuality = 0.4f;

// %g leaves out trailing zeros, so limits read naturally in messages: 0.001 and 3600 rather than
// 0.001000 and 3600.000000.
std::string shortNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The words of one statement, taken one after the other.
class Words
{
public:
    // The words are referred to, not copied, so the line must outlive this object. It must also
    // hold at least one word, because keyword() reads the first without a check.
    explicit Words(const DescriptionLine& line) : m_words(line.words) {}

    const std::string& keyword() const { return m_words[0]; }
    bool done() const { return m_at >= m_words.size(); }
    bool nextIs(const char* word) const { return !done() && m_words[m_at] == word; }
    // Whether the next word looks like a number.
    bool numberNext() const
    {
        if (done() || m_words[m_at].empty())
            return false;
        // Only the first character is looked at. A word such as "-x" passes here and is then
        // refused by the parser that takes it, with a proper message.
        const char c = m_words[m_at][0];
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
    }
    void skip() { ++m_at; }

    // The methods that take a word return false and set error on failure, so callers can chain
    // them with && and report the first thing that went wrong.
    bool word(std::string& value, const char* what)
    {
        if (done())
            return missing(what);
        value = m_words[m_at++];
        return true;
    }

    bool number(float& value, const char* what, float low, float high)
    {
        if (done())
            return missing(what);
        const std::string& w = m_words[m_at++];
        if (!katools::parseNumber(w, value, what, error))
            return false;
        // Both limits are allowed values. The word is quoted as it was written, not as the parsed
        // number.
        if (value < low || value > high) {
            error = std::string(what) + " " + w + " is not from " + shortNumber(low) + " to " + shortNumber(high);
            return false;
        }
        return true;
    }

    bool integer(long& value, const char* what, long low, long high)
    {
        if (done())
            return missing(what);
        return katools::parseInteger(m_words[m_at++], value, low, high, what, error);
    }

    // R G B, then A when a number follows (opaque without).
    bool color(Rgba& c, bool withAlpha = true)
    {
        // Callers pass withAlpha false where a number may follow that is no alpha. In "gradient 0
        // 0 0 255 255 255" the fourth number is the red of the second colour, and a label after a
        // text's colour may be "2024".
        long v[4] = {0, 0, 0, 255};
        const char* names[4] = {"R", "G", "B", "A"};
        for (int i = 0; i < 4; ++i) {
            if (i == 3 && !(withAlpha && numberNext()))
                break;
            if (!integer(v[i], names[i], 0, 255))
                return false;
        }
        // The colour is written after all its parts are valid, so a failure leaves the caller's
        // value as it was.
        c.r = uint8_t(v[0]);
        c.g = uint8_t(v[1]);
        c.b = uint8_t(v[2]);
        c.a = uint8_t(v[3]);
        return true;
    }

    // False when words are left over.
    bool end()
    {
        if (done())
            return true;
        error = "unexpected word after " + keyword() + ": " + m_words[m_at];
        return false;
    }

    std::string error;

private:
    bool missing(const char* what)
    {
        error = keyword() + " needs " + what;
        return false;
    }

    const std::vector<std::string>& m_words;
    // The next word to take. It starts at 1 because word 0 is the keyword.
    size_t m_at = 1;
};

// A statement of the file: its first line, and the indented lines below.
struct Block
{
    // These point into the vector of lines that GenFile::run holds, so that vector must not change
    // while blocks are in use.
    const DescriptionLine* head = nullptr;
    std::vector<const DescriptionLine*> body;
};

// ------------------------------------------------------------ drawings

enum class ShapeKind
{
    Rect,
    Frame,
    Circle,
    Line,
    Arrow,
    Text,
    Gradient,
    Counter
};

// A shape is parsed once and then left alone: render works out the position for a frame from the
// start position and the shift, so frames can be drawn in any order.
struct Shape
{
    ShapeKind kind = ShapeKind::Rect;
    // Kept for errors that show up while drawing, such as a label that does not fit, when the
    // description line is no longer at hand.
    int line = 0;
    // x, y: position; w, h: size (w is the radius of a circle, the height of
    // an arrow, w and h the end of a line); t: a frame's or line's thickness.
    float x = 0, y = 0, w = 0, h = 0, t = 0;
    uint32_t size = 0;
    Rgba color, color2;
    std::string text;
    Align align = Align::Left;
    // Shift per frame index.
    float dx = 0, dy = 0;
};

// All that render needs besides the frame index and the font. The shapes are in the order of the
// description, and later ones cover earlier ones.
struct Drawing
{
    uint32_t width = 1, height = 1;
    Rgba background;
    std::vector<Shape> shapes;
};

// Used for the error message when one of these words is indented. It has to list the keywords that
// GenFile::statement accepts, or a new one would be reported here as an unknown drawing statement.
const std::set<std::string> g_topLevel = {"picture", "frames", "video", "tone",    "chord", "silence",
                                          "voice",   "noise",  "wav",   "package", "font"};

// A move adds to the running shift in moveX and moveY and makes no shape; any other statement
// makes one shape that copies the shift so far. With "move 2 0", a rect, "move 1 0" and a circle,
// the rect shifts by 2 a frame and the circle by 3.
bool parseShape(const DescriptionLine& line, bool animated, float& moveX, float& moveY, Drawing& drawing,
                std::string& error)
{
    Words w(line);
    const std::string& key = w.keyword();
    const float c = coordinateLimit;
    Shape s;
    s.line = line.number;
    s.dx = moveX;
    s.dy = moveY;
    bool ok = false;
    if (key == "move") {
        if (!animated) {
            error = "move belongs to frames or a video";
            return false;
        }
        float dx = 0, dy = 0;
        // The words are read into local values first, so a bad line does not change the running
        // shift.
        if (!w.number(dx, "DX", -c, c) || !w.number(dy, "DY", -c, c) || !w.end()) {
            error = w.error;
            return false;
        }
        moveX += dx;
        moveY += dy;
        return true;
    }
    if (key == "rect") {
        s.kind = ShapeKind::Rect;
        ok = w.number(s.x, "X", -c, c) && w.number(s.y, "Y", -c, c) && w.number(s.w, "W", 0, c) &&
             w.number(s.h, "H", 0, c) && w.color(s.color);
    } else if (key == "frame") {
        s.kind = ShapeKind::Frame;
        ok = w.number(s.x, "X", -c, c) && w.number(s.y, "Y", -c, c) && w.number(s.w, "W", 0, c) &&
             w.number(s.h, "H", 0, c) && w.number(s.t, "T", 0, c) && w.color(s.color);
    } else if (key == "circle") {
        s.kind = ShapeKind::Circle;
        ok = w.number(s.x, "CX", -c, c) && w.number(s.y, "CY", -c, c) && w.number(s.w, "RADIUS", 0, c) &&
             w.color(s.color);
    } else if (key == "line") {
        s.kind = ShapeKind::Line;
        ok = w.number(s.x, "X1", -c, c) && w.number(s.y, "Y1", -c, c) && w.number(s.w, "X2", -c, c) &&
             w.number(s.h, "Y2", -c, c) && w.number(s.t, "T", 0, c) && w.color(s.color);
    } else if (key == "arrow") {
        s.kind = ShapeKind::Arrow;
        // The lower limit of 1 also keeps the pointer's outline from shrinking to a point, which
        // the distance calculation in Canvas could not divide by.
        ok = w.number(s.x, "X", -c, c) && w.number(s.y, "Y", -c, c) && w.number(s.w, "SIZE", 1, sideLimit) &&
             w.color(s.color);
    } else if (key == "text" || key == "counter") {
        if (key == "counter" && !animated) {
            error = "counter belongs to frames or a video";
            return false;
        }
        s.kind = key == "text" ? ShapeKind::Text : ShapeKind::Counter;
        long size = 0;
        // A counter takes no text, since render puts the frame index there. The && order matters:
        // the text is read after the colour.
        ok = w.number(s.x, "X", -c, c) && w.number(s.y, "Y", -c, c) && w.integer(size, "SIZE", 1, 1000) &&
             w.color(s.color, false) && (s.kind == ShapeKind::Counter || w.word(s.text, "TEXT"));
        s.size = uint32_t(size);
        // The alignment is optional. As a word is left here, taking it cannot fail, and its result
        // is not tested.
        if (ok && !w.done()) {
            std::string align;
            w.word(align, "an alignment");
            if (align == "center")
                s.align = Align::Center;
            else if (align == "right")
                s.align = Align::Right;
            else if (align != "left") {
                error = "the alignment is left, center or right, not " + align;
                return false;
            }
        }
    } else if (key == "gradient") {
        s.kind = ShapeKind::Gradient;
        ok = w.color(s.color, false) && w.color(s.color2, false);
    } else if (g_topLevel.count(key)) {
        error = key + " starts a statement of its own: write it without indentation";
        return false;
    } else if (key == "entry") {
        error = "entry belongs to a package";
        return false;
    } else {
        error = "unknown drawing statement: " + key;
        return false;
    }
    // When ok is false, w.error is already set by the call that failed; otherwise end() sets it if
    // a word is left over.
    if (!ok || !w.end()) {
        error = w.error;
        return false;
    }
    drawing.shapes.push_back(s);
    return true;
}

// The running shift starts at zero for each statement, so a move does not reach into the next
// picture or video.
bool parseDrawing(const Block& block, bool animated, Drawing& drawing, int& errorLine, std::string& error)
{
    float moveX = 0, moveY = 0;
    for (const DescriptionLine* line : block.body) {
        if (!parseShape(*line, animated, moveX, moveY, drawing, error)) {
            errorLine = line->number;
            return false;
        }
    }
    return true;
}

// Draws frame 'index' of the drawing.
bool render(const Drawing& d, uint32_t index, FontSource& fonts, Canvas& canvas, int& errorLine, std::string& error)
{
    // Each frame starts on a fresh background, so nothing is left from the frame before and the
    // result depends on the index alone.
    canvas = Canvas(d.width, d.height, d.background);
    for (const Shape& s : d.shapes) {
        // A shape at x 10 with a shift of 2 stands at 20 in frame 5. Frame 0 is drawn at the
        // positions as written.
        const float x = s.x + s.dx * float(index), y = s.y + s.dy * float(index);
        switch (s.kind) {
        case ShapeKind::Rect:
            canvas.rect(x, y, s.w, s.h, s.color);
            break;
        case ShapeKind::Frame:
            canvas.frame(x, y, s.w, s.h, s.t, s.color);
            break;
        case ShapeKind::Circle:
            canvas.circle(x, y, s.w, s.color);
            break;
        case ShapeKind::Line:
            // For a line, w and h are its other end and not a size, so they take the shift too;
            // otherwise the line would stretch instead of move.
            canvas.line(x, y, s.w + s.dx * float(index), s.h + s.dy * float(index), s.t, s.color);
            break;
        case ShapeKind::Arrow:
            canvas.arrow(x, y, s.w, s.color);
            break;
        case ShapeKind::Gradient:
            canvas.gradient(s.color, s.color2);
            break;
        case ShapeKind::Text:
        case ShapeKind::Counter: {
            Font* font = nullptr;
            // The index counts from 0, so a counter shows 0 in the first frame.
            const std::string text = s.kind == ShapeKind::Text ? s.text : std::to_string(index);
            // The font is asked for when a label is to be drawn, so descriptions without labels
            // work without one.
            if (!fonts.get(font, error) || !canvas.text(*font, x, y, s.size, s.color, text, s.align, error)) {
                errorLine = s.line;
                return false;
            }
            break;
        }
        }
    }
    return true;
}

// ------------------------------------------------------------ the statements

class GenFile
{
public:
    // The output and the fonts are references and must outlive this object. The folder of the
    // description is kept for finding the files of package entries.
    GenFile(const std::string& file, Output& output, FontSource& fonts)
        : m_file(file), m_folder(std::filesystem::path(file).parent_path().string()), m_output(output),
          m_fonts(fonts)
    {
    }

    bool run(const std::string& text, std::string& error);

private:
    bool statement(const Block& block);
    bool fail(const std::string& why)
    {
        m_error = why;
        return false;
    }
    bool failWith(const Words& w) { return fail(w.error); }
    // Names the statement as the writer of a file, so that a later claim on the same path can say
    // where the first one was.
    std::string by() const { return m_file + ":" + std::to_string(m_line); }
    bool outputPath(const std::string& path, std::string& normal);
    bool write(const std::string& path, const Bytes& bytes) { return m_output.write(path, bytes, by(), m_error); }
    bool noBody(const Block& block);

    bool picture(const Block& block, bool series);
    bool video(const Block& block);
    bool sound(const Block& block);
    bool package(const Block& block);
    bool font(const Block& block);

    std::string m_file;
    std::string m_folder;
    Output& m_output;
    FontSource& m_fonts;
    // The line that run puts before an error message. Methods set it to the indented line at fault
    // before they fail, and run sets it back to the head for the next statement.
    int m_line = 0;
    std::string m_error;
};

// Lines are grouped into blocks first, so bad indentation is reported before anything is written.
// The blocks then run from top to bottom up to the first failure; files written by then stay.
bool GenFile::run(const std::string& text, std::string& error)
{
    std::vector<DescriptionLine> lines;
    int errorLine = 0;
    if (!katools::splitDescription(text, lines, errorLine, error)) {
        error = m_file + ":" + std::to_string(errorLine) + ": " + error;
        return false;
    }
    // The blocks hold pointers to elements of lines, which is why lines is filled completely
    // before and not touched afterwards.
    std::vector<Block> blocks;
    for (const DescriptionLine& line : lines) {
        if (!line.indented) {
            blocks.push_back(Block());
            blocks.back().head = &line;
        } else if (blocks.empty()) {
            error = m_file + ":" + std::to_string(line.number) +
                    ": an indented line belongs to the statement above, and there is none";
            return false;
        } else {
            blocks.back().body.push_back(&line);
        }
    }
    for (const Block& block : blocks) {
        m_line = block.head->number;
        if (!statement(block)) {
            error = m_file + ":" + std::to_string(m_line) + ": " + m_error;
            return false;
        }
    }
    return true;
}

bool GenFile::statement(const Block& block)
{
    const std::string& key = block.head->words[0];
    if (key == "picture" || key == "frames")
        return picture(block, key == "frames");
    if (key == "video")
        return video(block);
    if (key == "tone" || key == "chord" || key == "silence" || key == "voice" || key == "noise" || key == "wav")
        return sound(block);
    if (key == "package")
        return package(block);
    if (key == "font")
        return font(block);
    if (key == "entry")
        return fail("entry belongs to a package: indent it under one");
    // These words are known but out of place, so the message tells where they belong instead of
    // calling them unknown.
    if (key == "rect" || key == "frame" || key == "circle" || key == "line" || key == "arrow" || key == "text" ||
        key == "gradient" || key == "move" || key == "counter")
        return fail(key + " draws in a picture, frames or a video: indent it under one");
    return fail("unknown statement: " + key);
}

// The parts are compared with ".." as a whole, so a name like "a..b.png" is allowed while
// "a/../b.png" is not.
bool GenFile::outputPath(const std::string& path, std::string& normal)
{
    const std::filesystem::path p(path);
    bool up = false;
    for (const auto& part : p)
        up = up || part == "..";
    if (path.empty() || p.is_absolute() || up || path.find('\\') != std::string::npos || path.back() == '/')
        return fail("an output is a relative file path with \"/\" separators and no \"..\": " + path);
    // Output::claim compares paths as text, so different spellings must become one: "a/./b.png"
    // and "a//b.png" both give "a/b.png".
    normal = p.lexically_normal().generic_string();
    return true;
}

bool GenFile::noBody(const Block& block)
{
    if (block.body.empty())
        return true;
    // The error should point to the line that does not belong there, not to the statement above
    // it.
    m_line = block.body.front()->number;
    return fail(block.body.front()->words[0] + " does not belong to " + block.head->words[0]);
}

// The pattern's one number field (%d, %4d or %04d) filled with the index.
bool fillPattern(const std::string& pattern, long index, std::string& out)
{
    // With index 7, "shot%04d.png" gives "shot0007.png", "shot%4d.png" pads with spaces, and
    // "shot%d.png" gives "shot7.png". A number longer than the width is kept whole.
    const size_t at = pattern.find('%');
    if (at == std::string::npos)
        return false;
    size_t i = at + 1;
    const bool zeros = i < pattern.size() && pattern[i] == '0';
    if (zeros)
        ++i;
    int width = 0;
    // Reading stops once the width reaches 100, so a long row of digits cannot overflow it. Such a
    // pattern is then refused below, as is any width over 20.
    while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9' && width < 100)
        width = width * 10 + (pattern[i++] - '0');
    if (i >= pattern.size() || pattern[i] != 'd' || width > 20 || pattern.find('%', i) != std::string::npos)
        return false;
    std::string number = std::to_string(index);
    // Padding goes in front of the digits, which is right because the callers count from 0 and
    // there is no minus sign.
    while (int(number.size()) < width)
        number.insert(number.begin(), zeros ? '0' : ' ');
    out = pattern.substr(0, at) + number + pattern.substr(i + 1);
    return true;
}

// The first picture of a series named for the engine's image sequences,
// which read "NUMBER-RATE" from it: "-RATE" before the extension.
std::string withRate(const std::string& name, long rate)
{
    // A dot counts as the start of the extension only after the last slash. "clip/s000.png" at
    // rate 25 gives "clip/s000-25.png", while "a.b/s000" gives "a.b/s000-25".
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    const size_t at = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : name.size();
    return name.substr(0, at) + "-" + std::to_string(rate) + name.substr(at);
}

// A single picture is handled as a series of one: count stays 1, the path is used without a
// pattern, and "rate" is not accepted.
bool GenFile::picture(const Block& block, bool series)
{
    Words w(*block.head);
    std::string path;
    // A rate of 0 means that none was given, since the option itself starts at 1. The quality is
    // used for JPEG alone.
    long count = 1, width = 0, height = 0, quality = 90, rate = 0;
    if (!w.word(path, series ? "PATH_PATTERN" : "PATH") ||
        (series && !w.integer(count, "COUNT", 1, 100000)) || !w.integer(width, "WIDTH", 1, sideLimit) ||
        !w.integer(height, "HEIGHT", 1, sideLimit))
        return failWith(w);
    Drawing drawing;
    drawing.width = uint32_t(width);
    drawing.height = uint32_t(height);
    bool colorGiven = false;
    while (!w.done()) {
        if (w.nextIs("color")) {
            w.skip();
            if (!w.color(drawing.background))
                return failWith(w);
            colorGiven = true;
        } else if (w.nextIs("quality")) {
            w.skip();
            if (!w.integer(quality, "quality", 1, 100))
                return failWith(w);
        } else if (series && w.nextIs("rate")) {
            w.skip();
            if (!w.integer(rate, "rate", 1, 1000))
                return failWith(w);
        } else if (!w.end()) {
            // A word is left at this point, so end() fails and names it; the loop cannot go round
            // without taking a word.
            return failWith(w);
        }
    }
    std::vector<std::string> files;
    // The names are all worked out and checked before the first picture is drawn, so a bad pattern
    // or path leaves no half of a series behind.
    for (long k = 0; k < count; ++k) {
        std::string name = path, normal;
        if (series && !fillPattern(path, k, name))
            return fail("the pattern needs one number field (%d, %4d or %04d) and no other '%': " + path);
        // Only the first name carries the rate; the others keep the plain number.
        if (k == 0 && rate > 0)
            name = withRate(name, rate);
        if (!outputPath(name, normal))
            return false;
        files.push_back(normal);
    }
    const std::string low = lowerCase(path);
    const bool png = endsWith(low, ".png");
    if (!png && !endsWith(low, ".jpg") && !endsWith(low, ".jpeg"))
        return fail("a picture is a .png or a .jpg file: " + path);
    if (!colorGiven) {
        // Transparent where PNG can be, black otherwise.
        drawing.background = Rgba();
        drawing.background.a = png ? 0 : 255;
    }
    int errorLine = 0;
    // The series flag allows move and counter; in a single picture, where they would have no
    // effect over time, they are errors.
    if (!parseDrawing(block, series, drawing, errorLine, m_error)) {
        m_line = errorLine;
        return false;
    }
    Canvas canvas(1, 1, Rgba());
    // The engine plays a series only when every picture has the first one's
    // format: RGBA for all of them as soon as one is transparent.
    bool opaque = true;
    // This pass draws the frames just to look at their alpha and stops at the first one that is
    // not opaque. If frame 3 of 10 is, all ten are written as RGBA, also the opaque ones. JPEG has
    // no alpha and skips it.
    for (size_t k = 0; png && opaque && k < files.size(); ++k) {
        if (!render(drawing, uint32_t(k), m_fonts, canvas, errorLine, m_error)) {
            m_line = errorLine;
            return false;
        }
        opaque = canvas.opaque();
    }
    for (size_t k = 0; k < files.size(); ++k) {
        // The canvas holds one frame at a time, so the frames are drawn again here rather than all
        // kept in memory.
        if (!render(drawing, uint32_t(k), m_fonts, canvas, errorLine, m_error)) {
            m_line = errorLine;
            return false;
        }
        Bytes bytes;
        if (png) {
            bytes = opaque ? katools::encodePng(canvas.width(), canvas.height(), canvas.rgb().data(), false)
                           : katools::encodePng(canvas.width(), canvas.height(), canvas.pixels().data(), true);
        } else {
            // The alpha is left out without blending on anything: a translucent background colour
            // is stored at its full strength.
            bytes = katools::encodeJpeg(canvas.width(), canvas.height(), canvas.rgb().data(), int(quality));
        }
        // Empty bytes are taken as a refusal by the encoder, so no empty file is written.
        if (bytes.empty())
            return fail("cannot encode " + files[k]);
        if (!write(files[k], bytes))
            return false;
    }
    return true;
}

// The companion of a transparent video, where the engine looks for it: the
// extension replaced by ".alpha.ogv".
std::string alphaCompanion(const std::string& path)
{
    // "clip/intro.ogv" gives "clip/intro.alpha.ogv". A dot in a folder's name does not count as an
    // extension.
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + ".alpha.ogv";
}

// The colour stream is encoded and written first. With alpha, the same settings are used again
// with another sampler for the companion file, so size, rate and number of frames agree.
bool GenFile::video(const Block& block)
{
    Words w(*block.head);
    std::string path, normal;
    long width = 0, height = 0, fps = 0, frames = 0, quality = 48;
    if (!w.word(path, "PATH") || !w.integer(width, "WIDTH", 1, sideLimit) ||
        !w.integer(height, "HEIGHT", 1, sideLimit) || !w.integer(fps, "FPS", 1, 120) ||
        !w.integer(frames, "FRAMES", 1, 100000))
        return failWith(w);
    Drawing drawing;
    drawing.width = uint32_t(width);
    drawing.height = uint32_t(height);
    bool alpha = false, colorGiven = false;
    while (!w.done()) {
        if (w.nextIs("alpha")) {
            w.skip();
            alpha = true;
        } else if (w.nextIs("quality")) {
            w.skip();
            if (!w.integer(quality, "quality", 0, 63))
                return failWith(w);
        } else if (w.nextIs("color")) {
            w.skip();
            if (!w.color(drawing.background))
                return failWith(w);
            colorGiven = true;
        } else if (!w.end()) {
            return failWith(w);
        }
    }
    if (!outputPath(path, normal))
        return false;
    if (!endsWith(lowerCase(path), ".ogv"))
        return fail("a video is a .ogv file: " + path);
    // The background is black when no colour is given. It starts transparent for a video with
    // alpha, so that only the shapes show.
    if (!colorGiven)
        drawing.background.a = alpha ? 0 : 255;
    int errorLine = 0;
    if (!parseDrawing(block, true, drawing, errorLine, m_error)) {
        m_line = errorLine;
        return false;
    }
    // The frames are drawn as the encoder asks for them; a label that
    // cannot be drawn fails on the first one already.
    struct Cache
    {
        // No frame has index -1, so an unused cache cannot be mistaken for a drawn frame.
        long index = -1;
        Canvas canvas{1, 1, Rgba()};
    };
    // The samplers below hold copies of pixelAt, and the shared pointer makes these copies work on
    // one canvas instead of each having its own.
    auto cache = std::make_shared<Cache>();
    // The first frame is drawn here because the sampler returns nothing but a colour and has no
    // way to pass an error and its line back.
    if (!render(drawing, 0, m_fonts, cache->canvas, errorLine, m_error)) {
        m_line = errorLine;
        return false;
    }
    cache->index = 0;
    FontSource& fonts = m_fonts;
    // The drawing is copied into the lambda while the font source is referred to, so the lambda
    // must not outlive the font source. It is used within this call.
    auto pixelAt = [cache, drawing, &fonts](uint32_t k, int x, int y) {
        // The frame is redrawn when the index changes, so samples of one frame share one drawing.
        // Asking for frames in turn is cheap; jumping back, as the alpha pass does to frame 0,
        // just draws again.
        if (cache->index != long(k)) {
            int line = 0;
            std::string ignored;
            render(drawing, k, fonts, cache->canvas, line, ignored);
            cache->index = long(k);
        }
        const Canvas& c = cache->canvas;
        // Coordinates outside the picture repeat its nearest edge pixel. Canvas::pixel does not
        // check them itself.
        x = std::clamp(x, 0, int(c.width()) - 1);
        y = std::clamp(y, 0, int(c.height()) - 1);
        return c.pixel(uint32_t(x), uint32_t(y));
    };
    katools::TheoraVideo v;
    v.width = uint32_t(width);
    v.height = uint32_t(height);
    v.fpsNumerator = uint32_t(fps);
    v.fpsDenominator = 1;
    v.quality = int(quality);
    v.frames = uint32_t(frames);
    // The alpha plays no part here: a translucent pixel gives its stored colour, and its
    // transparency goes into the companion alone.
    v.sample = [pixelAt](uint32_t k, int x, int y) {
        const Rgba p = pixelAt(k, x, y);
        return katools::toYCbCr(katools::Rgb{p.r, p.g, p.b});
    };
    const Bytes colour = katools::encodeTheora(v);
    if (colour.empty())
        return fail("the Theora encoder refuses " + path);
    if (!write(normal, colour))
        return false;
    if (!alpha)
        return true;
    // The companion's picture is the alpha, in video range (16 transparent,
    // 235 opaque), as the engine reads it.
    v.serial = 0x616C;
    v.sample = [pixelAt](uint32_t k, int x, int y) {
        const Rgba p = pixelAt(k, x, y);
        // Adding 127 rounds the division to the nearest value. Alpha 0 gives 16, 128 gives 16 +
        // 28159 / 255 = 126, and 255 gives 235. The two 128s mean no colour, so the picture is
        // grey.
        return katools::YCbCr{uint8_t(16 + (p.a * 219 + 127) / 255), 128, 128};
    };
    const Bytes alphaBytes = katools::encodeTheora(v);
    if (alphaBytes.empty())
        return fail("the Theora encoder refuses the alpha of " + path);
    // The companion goes through write as well, so a statement that makes a file of the same name
    // is reported as a conflict.
    return write(alphaCompanion(normal), alphaBytes);
}

// The whole statement is read and checked before any sound is computed. Then a mono signal is
// made, spread over the channels, and encoded as PCM for wav or as Vorbis for the others.
bool GenFile::sound(const Block& block)
{
    Words w(*block.head);
    const std::string key = w.keyword();
    std::string path, normal;
    SoundShape shape;
    std::vector<float> frequencies;
    if (!w.word(path, "PATH") || !w.number(shape.seconds, "SECONDS", 0.001f, 3600.0f))
        return failWith(w);
    if (key == "tone" || key == "wav" || key == "chord") {
        // A tone or a wav takes exactly one frequency. A chord goes on while the next word looks
        // like a number, so the first option name ends the list.
        do {
            float f = 0;
            if (!w.number(f, "FREQUENCY", 1.0f, 100000.0f))
                return failWith(w);
            frequencies.push_back(f);
        } while (key == "chord" && w.numberNext());
    }
    // Options: a name and its value each.
    std::set<std::string> allowed = {"volume", "rate", "channels", "fade"};
    // Silence replaces the list instead of adding to it: a volume or a fade would change nothing
    // in it, so they are refused.
    if (key == "silence")
        allowed = {"rate", "channels"};
    if (key == "voice")
        allowed.insert({"pitch", "seed"});
    if (key == "noise")
        allowed.insert({"cutoff", "decay", "seed"});
    long rate = 44100, channels = 1, seed = 1;
    float pitch = 120.0f, cutoff = 1000.0f, decay = 0.0f;
    while (!w.done()) {
        std::string option;
        w.word(option, "an option");
        // The names are checked against the set for this keyword first, so the chain below need
        // not ask whether an option fits the sound.
        if (!allowed.count(option)) {
            std::string list;
            for (const std::string& a : allowed)
                list += (list.empty() ? "" : ", ") + a;
            return fail("unknown option for " + key + ": " + option + " (" + list + ")");
        }
        bool ok = true;
        if (option == "volume")
            ok = w.number(shape.volume, "volume", 0.0f, 1.0f);
        else if (option == "rate")
            ok = w.integer(rate, "rate", 8000, 96000);
        else if (option == "channels")
            ok = w.integer(channels, "channels", 1, 2);
        else if (option == "fade")
            ok = w.number(shape.fadeMs, "fade", 0.0f, 60000.0f);
        else if (option == "pitch")
            ok = w.number(pitch, "pitch", 40.0f, 1000.0f);
        else if (option == "seed")
            ok = w.integer(seed, "seed", 0, 2147483647);
        else if (option == "cutoff")
            ok = w.number(cutoff, "cutoff", 1.0f, 100000.0f);
        else if (option == "decay")
            ok = w.number(decay, "decay", 0.0f, 3600.0f);
        if (!ok)
            return failWith(w);
    }
    shape.rate = uint32_t(rate);
    // This has to wait until the options are read, because the rate comes after the frequencies.
    // At 44100 a frequency of 22050 is refused already: a sampled tone must lie below half the
    // rate.
    for (float f : frequencies)
        if (f >= rate / 2.0f)
            return fail("FREQUENCY " + shortNumber(f) + " is not below half the rate (" + std::to_string(rate) +
                        ")");
    if (!outputPath(path, normal) || !noBody(block))
        return false;
    const std::string extension = key == "wav" ? ".wav" : ".ogg";
    if (!endsWith(lowerCase(path), extension))
        return fail("a " + key + " is a " + extension + " file: " + path);

    std::vector<float> mono;
    // At least one sample is made, so rounding cannot give an empty signal. Half a second at 8000
    // gives 4000 zeros.
    if (key == "silence")
        mono.assign(size_t(std::max(1.0, std::round(double(shape.seconds) * rate))), 0.0f);
    else if (key == "voice")
        mono = voice(pitch, uint32_t(seed), shape);
    else if (key == "noise")
        mono = noise(cutoff, decay, uint32_t(seed), shape);
    else
        mono = notes(frequencies, key != "wav", shape);
    const std::vector<float> samples = interleave(mono, int(channels));
    Bytes bytes;
    if (key == "wav") {
        std::vector<int16_t> pcm(samples.size());
        // Clamping comes before the scaling, since a value beyond 1 would not fit 16 bits: 1.5
        // gives 32767, and -1 gives -32767.
        for (size_t i = 0; i < samples.size(); ++i)
            pcm[i] = int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        bytes = katools::pcmWave(int(channels), uint32_t(rate), pcm);
    } else {
        bytes = katools::encodeVorbis(int(channels), rate, samples, vorbisQuality);
        if (bytes.empty())
            return fail("the Vorbis encoder refuses " + std::to_string(channels) + " channels at " +
                        std::to_string(rate) + " Hz");
    }
    return write(normal, bytes);
}

// The entries are gathered in memory and the package is written once at the end, so a missing file
// or a repeated name leaves no partial package.
bool GenFile::package(const Block& block)
{
    Words w(*block.head);
    std::string path, normal;
    if (!w.word(path, "PATH") || !w.end())
        return failWith(w);
    if (!outputPath(path, normal))
        return false;
    katools::PackageWriter package;
    for (const DescriptionLine* line : block.body) {
        // Errors from here on point to the entry's own line.
        m_line = line->number;
        Words e(*line);
        std::string name, file;
        if (e.keyword() != "entry")
            return fail(e.keyword() + " does not belong to a package (entry NAME FILE)");
        if (!e.word(name, "NAME FILE"))
            return failWith(e);
        // With a single word, the entry has the same name in the package as the file it is read
        // from.
        if (e.done())
            file = name;
        else if (!e.word(file, "FILE") || !e.end())
            return failWith(e);
        // Names must differ within one package. This is tested before the file is looked for, so a
        // repeated name is reported even if its file is missing.
        if (package.has(name))
            return fail("the package has an entry " + name + " already");
        // What the build made first, then the description's neighbours.
        const std::filesystem::path p(file);
        // The first place that has the file wins. Statements run from top to bottom, so one that
        // makes a file for the package belongs above it. An absolute path is taken as it is and
        // has no second place.
        std::vector<std::string> places;
        if (p.is_absolute()) {
            places.push_back(file);
        } else {
            places.push_back(m_output.path(file));
            places.push_back((std::filesystem::path(m_folder) / p).string());
        }
        bool found = false;
        Bytes bytes;
        for (const std::string& place : places) {
            // With an error code the test does not throw; a place that cannot be examined counts
            // as not having the file.
            std::error_code ec;
            if (std::filesystem::is_regular_file(place, ec)) {
                // A file that is there but cannot be read ends the search, so that another file
                // from the second place does not silently take its position.
                if (!katools::readFile(place, bytes))
                    return fail("cannot read " + place);
                found = true;
                break;
            }
        }
        if (!found) {
            std::string list;
            for (const std::string& place : places)
                list += (list.empty() ? "" : " nor ") + place;
            return fail("no file " + file + ": neither " + list);
        }
        package.add(name, bytes);
    }
    // Back to the statement's own line, because write records it as the origin of the package and
    // run reports it if writing fails.
    m_line = block.head->number;
    return write(normal, package.bytes());
}

bool GenFile::font(const Block& block)
{
    Words w(*block.head);
    std::string path, normal;
    if (!w.word(path, "PATH") || !w.end())
        return failWith(w);
    if (!outputPath(path, normal) || !noBody(block))
        return false;
    Font* loaded = nullptr;
    // Loading the font shows that FreeType accepts it before it is copied. The file is then read
    // as plain bytes, so the output is the same file and not something made from the loaded face.
    if (!m_fonts.get(loaded, m_error))
        return false;
    Bytes bytes;
    if (!katools::readFile(m_fonts.path(), bytes))
        return fail("cannot read the font " + m_fonts.path());
    return write(normal, bytes);
}

} // namespace

std::string Output::path(const std::string& relative) const
{
    // The argument has to be relative: joining an absolute path with "/" drops the root and gives
    // that path alone.
    return (std::filesystem::path(m_root) / relative).string();
}

// Each path may be written once. If shots.gen:3 made "a.png", a second statement for it fails with
// "a.png is written by shots.gen:3 already". Paths must come in normal form, as the comparison is
// by text.
bool Output::claim(const std::string& relative, const std::string& by, std::string& error)
{
    const auto found = m_claims.find(relative);
    if (found != m_claims.end()) {
        error = relative + " is written by " + found->second + " already";
        return false;
    }
    m_claims[relative] = by;
    return true;
}

bool Output::write(const std::string& relative, const Bytes& bytes, const std::string& by, std::string& error)
{
    // The claim comes before anything touches the disk, so a conflict leaves the first statement's
    // file as it is.
    if (!claim(relative, by, error))
        return false;
    const std::filesystem::path target(path(relative));
    std::error_code ec;
    // Folders that exist already are no error here, so files can share them in any order.
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec || !katools::updateFile(target.string(), bytes)) {
        error = "cannot write " + target.string();
        return false;
    }
    return true;
}

// The font is loaded at the first call that needs it and kept for the later ones; after a failure
// the next call tries again. The pointer handed out belongs to this object and must not be
// deleted.
bool FontSource::get(Font*& font, std::string& error)
{
    if (!m_font.loaded() && !m_font.load(m_path, error))
        return false;
    font = &m_font;
    return true;
}

bool runGenFile(const std::string& file, Output& output, FontSource& fonts, std::string& error)
{
    Bytes bytes;
    if (!katools::readFile(file, bytes)) {
        error = file + ": cannot read it";
        return false;
    }
    // The object lives for one description, while the claims in output and the loaded font stay
    // with the caller. Passing the same ones for several descriptions therefore finds conflicts
    // between them and loads the font once.
    GenFile gen(file, output, fonts);
    return gen.run(std::string(bytes.begin(), bytes.end()), error);
}

} // namespace kagen
