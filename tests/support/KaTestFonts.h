#pragma once
// TrueType fonts for the font tests and the font fuzz target's seeds: a
// small font written table by table, and damaged copies of a well-formed
// font (the tests' DejaVu Sans), made by reading its own tables.
#include <cstdint>
#include <string>
#include <vector>

namespace katest {

// The big-endian number of 'bytes' bytes at 'at'.
inline uint32_t readBig(const std::string& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | static_cast<unsigned char>(b.at(at + size_t(i)));
    return v;
}

// The font with every two-byte coordinate delta of one simple glyph set
// to the largest there is: an outline thousands of pixels across. Empty
// when the glyph is not a simple one with such deltas.
inline std::string withHugeGlyph(std::string font, unsigned int glyph)
{
    size_t head = 0, loca = 0, glyf = 0;
    const uint32_t tables = readBig(font, 4, 2);
    for (uint32_t t = 0; t < tables; ++t) {
        const size_t record = 12 + 16 * size_t(t);
        const std::string tag = font.substr(record, 4);
        const size_t offset = readBig(font, record + 8, 4);
        if (tag == "head")
            head = offset;
        else if (tag == "loca")
            loca = offset;
        else if (tag == "glyf")
            glyf = offset;
    }
    const bool longOffsets = readBig(font, head + 50, 2) != 0;
    size_t p = glyf + (longOffsets ? readBig(font, loca + 4 * glyph, 4) : 2 * readBig(font, loca + 2 * glyph, 2));
    const uint32_t contours = readBig(font, p, 2);
    if (contours == 0 || contours >= 0x8000)
        return std::string();
    p += 10;
    const uint32_t points = readBig(font, p + 2 * (contours - 1), 2) + 1;
    p += 2 * contours;
    p += 2 + readBig(font, p, 2);
    std::vector<uint8_t> flags;
    while (flags.size() < points) {
        const uint8_t f = static_cast<uint8_t>(font.at(p++));
        flags.push_back(f);
        if (f & 8) {
            for (uint8_t r = static_cast<uint8_t>(font.at(p++)); r > 0; --r)
                flags.push_back(f);
        }
    }
    int changed = 0;
    // The x deltas, then the y deltas: one byte, none (same), or two.
    const uint8_t shortBit[2] = {0x02, 0x04};
    const uint8_t sameBit[2] = {0x10, 0x20};
    for (int axis = 0; axis < 2; ++axis) {
        for (size_t i = 0; i < points; ++i) {
            if (flags[i] & shortBit[axis]) {
                p += 1;
            } else if (!(flags[i] & sameBit[axis])) {
                font[p] = 0x7F;
                font[p + 1] = char(0xFF);
                p += 2;
                ++changed;
            }
        }
    }
    return changed >= 4 ? font : std::string();
}

// ------------------------------------------------------------ small font

namespace fontdetail {

inline void be16(std::string& b, int v)
{
    b.push_back(char((v >> 8) & 0xFF));
    b.push_back(char(v & 0xFF));
}

inline void be32(std::string& b, uint32_t v)
{
    be16(b, int(v >> 16));
    be16(b, int(v & 0xFFFF));
}

inline void pad4(std::string& b)
{
    while (b.size() % 4)
        b.push_back('\0');
}

struct Point
{
    int x, y;
    bool onCurve;
};

typedef std::vector<Point> Contour;

// Clockwise (an outer contour), or counter-clockwise (a hole).
inline Contour box(int x0, int y0, int x1, int y1, bool hole = false)
{
    if (hole)
        return {{x0, y0, true}, {x1, y0, true}, {x1, y1, true}, {x0, y1, true}};
    return {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}};
}

struct Glyph
{
    int advance;
    std::vector<Contour> contours;
    // A composite glyph: these glyphs, each moved by its offset.
    std::vector<std::pair<int, std::pair<int, int>>> components;
};

// Powers of two for the binary-search fields of cmap, kern and the table
// directory: (searchRange, entrySelector, rangeShift) for n items of
// 'unit' bytes.
inline void searchFields(std::string& b, int n, int unit)
{
    int power = 1, log = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++log;
    }
    be16(b, power * unit);
    be16(b, log);
    be16(b, n * unit - power * unit);
}

} // namespace fontdetail

// A TrueType font of eleven glyphs drawn in straight lines and quadratic
// curves, a few kilobytes: an empty glyph (space), outlines with holes, a
// glyph below the baseline mapped from two characters ('g' and 'j'), a glyph
// wider than its em square ('W'), one taller than it ('|'), a composite one
// ('\xe9' made of 'e' and an accent), U+0152, and kerning pairs for ('A', 'W'), ('W', 'A') and ('@',
// 'A'). Its tables: cmap (format 4), glyf, head, hhea, hmtx, kern, loca,
// maxp.
inline std::string smallTrueTypeFont()
{
    using namespace fontdetail;
    const Contour at = {{400, 0, true},   {0, 0, false},   {0, 400, true},   {0, 800, false},
                        {400, 800, true}, {800, 800, false}, {800, 400, true}, {800, 0, false}};
    const Contour a = {{0, 0, true}, {300, 700, true}, {600, 0, true}, {300, 200, false}};
    const std::vector<Glyph> glyphs = {
        {500, {box(50, 0, 450, 700), box(100, 50, 400, 650, true)}, {}}, // .notdef
        {600, {a}, {}},                                                 // A
        {500, {box(50, -200, 450, 500)}, {}},                           // g, j
        {1400, {box(0, 0, 1400, 700)}, {}},                             // W
        {800, {at, box(300, 300, 500, 500, true)}, {}},                 // @
        {500, {box(50, 0, 450, 500), box(150, 100, 350, 400, true)}, {}}, // e
        {500, {box(200, 600, 300, 750)}, {}},                           // acute
        {500, {}, {{5, {0, 0}}, {6, {0, 50}}}},                         // e acute
        {300, {}, {}},                                                  // space
        {1000, {box(0, 0, 1000, 700)}, {}},                             // OE
        {300, {box(100, -400, 200, 1400)}, {}},                         // |
    };
    // Character to glyph, by character.
    const std::vector<std::pair<int, int>> characters = {{0x20, 8}, {'@', 4}, {'A', 1}, {'W', 3}, {'e', 5},
                                                         {'g', 2},  {'j', 2}, {'|', 10}, {0xE9, 7}, {0x152, 9}};
    // Kerning pairs of glyphs, ordered by left then right glyph.
    const int kerning[][3] = {{1, 3, -80}, {3, 1, -120}, {4, 1, 50}};

    // glyf and loca (long offsets); the bounds of every glyph.
    std::string glyf, loca;
    std::vector<std::vector<int>> bounds;
    int maxPoints = 0, maxContours = 0;
    for (const Glyph& g : glyphs) {
        be32(loca, uint32_t(glyf.size()));
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool first = true;
        for (const Contour& c : g.contours)
            for (const Point& p : c) {
                x0 = first || p.x < x0 ? p.x : x0;
                y0 = first || p.y < y0 ? p.y : y0;
                x1 = first || p.x > x1 ? p.x : x1;
                y1 = first || p.y > y1 ? p.y : y1;
                first = false;
            }
        for (const auto& component : g.components) {
            const std::vector<int>& b = bounds[size_t(component.first)];
            const int dx = component.second.first, dy = component.second.second;
            x0 = first || b[0] + dx < x0 ? b[0] + dx : x0;
            y0 = first || b[1] + dy < y0 ? b[1] + dy : y0;
            x1 = first || b[2] + dx > x1 ? b[2] + dx : x1;
            y1 = first || b[3] + dy > y1 ? b[3] + dy : y1;
            first = false;
        }
        bounds.push_back({x0, y0, x1, y1});
        if (g.contours.empty() && g.components.empty())
            continue; // no outline: no bytes
        be16(glyf, g.components.empty() ? int(g.contours.size()) : -1);
        be16(glyf, x0);
        be16(glyf, y0);
        be16(glyf, x1);
        be16(glyf, y1);
        if (!g.components.empty()) {
            for (size_t k = 0; k < g.components.size(); ++k) {
                // Word arguments, x and y offsets, more components to come.
                be16(glyf, 0x0001 | 0x0002 | (k + 1 < g.components.size() ? 0x0020 : 0));
                be16(glyf, g.components[k].first);
                be16(glyf, g.components[k].second.first);
                be16(glyf, g.components[k].second.second);
            }
        } else {
            int points = 0;
            for (const Contour& c : g.contours) {
                points += int(c.size());
                be16(glyf, points - 1);
            }
            maxPoints = points > maxPoints ? points : maxPoints;
            maxContours = int(g.contours.size()) > maxContours ? int(g.contours.size()) : maxContours;
            be16(glyf, 0); // no instructions
            for (const Contour& c : g.contours)
                for (const Point& p : c)
                    glyf.push_back(char(p.onCurve ? 1 : 0));
            // Coordinates as two-byte deltas, x then y.
            for (int axis = 0; axis < 2; ++axis) {
                int last = 0;
                for (const Contour& c : g.contours)
                    for (const Point& p : c) {
                        const int v = axis == 0 ? p.x : p.y;
                        be16(glyf, v - last);
                        last = v;
                    }
            }
        }
        pad4(glyf);
    }
    be32(loca, uint32_t(glyf.size()));
    const int count = int(glyphs.size());

    std::string head;
    be32(head, 0x00010000);
    be32(head, 0x00010000);
    be32(head, 0); // checksum adjustment
    be32(head, 0x5F0F3CF5);
    be16(head, 0x000B);
    be16(head, 1000); // units per em
    head.append(16, '\0'); // created, modified
    be16(head, 0);
    be16(head, -400);
    be16(head, 1400);
    be16(head, 1400);
    be16(head, 0); // style
    be16(head, 8); // smallest readable size
    be16(head, 2);
    be16(head, 1); // long loca offsets
    be16(head, 0);

    std::string hhea;
    be32(hhea, 0x00010000);
    be16(hhea, 800);
    be16(hhea, -200);
    be16(hhea, 90); // line gap
    be16(hhea, 1400);
    be16(hhea, 0);
    be16(hhea, 0);
    be16(hhea, 1400);
    be16(hhea, 1); // caret slope
    be16(hhea, 0);
    be16(hhea, 0);
    hhea.append(8, '\0');
    be16(hhea, 0);
    be16(hhea, count);

    std::string hmtx;
    for (int g = 0; g < count; ++g) {
        be16(hmtx, glyphs[size_t(g)].advance);
        be16(hmtx, bounds[size_t(g)][0]);
    }

    std::string maxp;
    be32(maxp, 0x00010000);
    be16(maxp, count);
    be16(maxp, maxPoints);
    be16(maxp, maxContours);
    be16(maxp, maxPoints); // composite points
    be16(maxp, maxContours);
    be16(maxp, 2); // zones
    maxp.append(12, '\0'); // twilight points, storage, definitions, stack, instructions
    be16(maxp, 2); // components
    be16(maxp, 1); // depth

    // cmap: one Windows Unicode subtable, format 4, one segment a character
    // and the closing one.
    const int segments = int(characters.size()) + 1;
    std::string format4;
    be16(format4, 4);
    be16(format4, 16 + 8 * segments);
    be16(format4, 0);
    be16(format4, 2 * segments);
    searchFields(format4, segments, 2);
    for (const auto& c : characters)
        be16(format4, c.first);
    be16(format4, 0xFFFF);
    be16(format4, 0);
    for (const auto& c : characters)
        be16(format4, c.first);
    be16(format4, 0xFFFF);
    for (const auto& c : characters)
        be16(format4, (c.second - c.first) & 0xFFFF);
    be16(format4, 1);
    format4.append(size_t(2 * segments), '\0'); // no range offsets
    std::string cmap;
    be16(cmap, 0);
    be16(cmap, 1);
    be16(cmap, 3);
    be16(cmap, 1);
    be32(cmap, 12);
    cmap += format4;

    const int pairs = int(sizeof kerning / sizeof kerning[0]);
    std::string kern;
    be16(kern, 0);
    be16(kern, 1);
    be16(kern, 0);
    be16(kern, 14 + 6 * pairs);
    be16(kern, 0x0001); // horizontal, format 0
    be16(kern, pairs);
    searchFields(kern, pairs, 6);
    for (const auto& k : kerning) {
        be16(kern, k[0]);
        be16(kern, k[1]);
        be16(kern, k[2]);
    }

    // The table directory, tags in order, then the tables.
    const std::vector<std::pair<const char*, const std::string*>> tables = {
        {"cmap", &cmap}, {"glyf", &glyf}, {"head", &head}, {"hhea", &hhea},
        {"hmtx", &hmtx}, {"kern", &kern}, {"loca", &loca}, {"maxp", &maxp}};
    std::string font;
    be32(font, 0x00010000);
    be16(font, int(tables.size()));
    searchFields(font, int(tables.size()), 16);
    std::string body;
    uint32_t offset = uint32_t(12 + 16 * tables.size());
    for (const auto& t : tables) {
        std::string table = *t.second;
        pad4(table);
        uint32_t sum = 0;
        for (size_t i = 0; i < table.size(); i += 4)
            sum += readBig(table, i, 4);
        font.append(t.first, 4);
        be32(font, sum);
        be32(font, offset);
        be32(font, uint32_t(t.second->size()));
        body += table;
        offset += uint32_t(table.size());
    }
    return font + body;
}

} // namespace katest
