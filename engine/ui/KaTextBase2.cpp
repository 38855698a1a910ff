/*
 * Breaks a byte string into lines and writes a textured quad for each byte. Setters only store
 * values and raise flags; size() and draw() run build() when m_dirty is set. For each line,
 * build() lets nextLine find the end, measureGaps count the gaps under Justify, and placeLine
 * write the quads, then moves the pen down. Font metrics come from one cache shared by all text
 * objects in the program, and forced breaks from a table that is recounted on first use after a
 * change.
 */
#include "KaTextBase2.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/KaLog.h"

namespace {

// What a build asks of its font, asked of the font once per byte value or
// pair of bytes: a build asks for each byte's metrics several times, and the
// font answers through a scan of its atlas and FreeType. Reset at the start
// of every build (the language decides the code points, a reloaded font has
// new atlases). Main thread only, one build at a time.
struct FontMetrics
{
    // A plain pointer used as the cache key. It keeps no reference, so code that may free a font
    // has to clear valid, or a new font at the same address would match the old entries.
    KaFont3* font = nullptr;
    int size = 0;
    bool valid = false;
    KaFont3::GlyphData glyphs[256];
    // An entry of glyphs means something only while its flag here is set; reset clears the flags
    // and leaves the old glyph data in place.
    bool known[256];
    // Per left byte: (x, y) for each right byte, x NaN while not asked.
    std::unique_ptr<float[]> kerning[256];
    bool haveHeight = false;
    bool haveAscender = false;
    float height = 0.0f;
    float ascender = 0.0f;

    void reset(KaFont3* f, int s)
    {
        font = f;
        size = s;
        valid = true;
        std::memset(known, 0, sizeof known);
        for (std::unique_ptr<float[]>& row : kerning)
            row.reset();
        haveHeight = false;
        haveAscender = false;
    }
};

FontMetrics g_metrics;

// NaN marks a pair not asked for yet, because 0 is an ordinary kerning value. It never compares
// equal, even to itself, so it has to be tested with isnan.
const float kUnknown = std::numeric_limits<float>::quiet_NaN();

// Float to a pixel count an int holds (0 for what it cannot).
int32_t ceilToInt(float v)
{
    return KaTruncate(std::ceil(v));
}

} // namespace

// The defaults combine MultiLine with a width of 0, for which draw() shows nothing: a wrapped text
// needs setMaxSize first.
KaTextBase2::KaTextBase2()
    : m_dirty(true),
      m_kerning(true),
      m_maxWidth(0),
      m_maxHeight(0),
      m_textWidth(0),
      m_textHeight(0),
      m_interLine(0.0f),
      m_alignment(Left),
      m_color(255, 255, 255, 255),
      m_wrapMode(MultiLine),
      m_underline(false),
      m_fontSize(10),
      m_meshBytes(0),
      m_breaksDirty(true)
{
}

KaTextBase2::~KaTextBase2()
{
    // A font that dies with us must not be taken for the cached one.
    g_metrics.valid = false;
}

void KaTextBase2::setWrapMode(int mode)
{
    m_wrapMode = mode;
    m_dirty = true;
}

void KaTextBase2::setAlignment(int alignment)
{
    m_alignment = alignment;
    m_dirty = true;
}

void KaTextBase2::setColor(const KaColor& color)
{
    // Colours are baked into the quads' vertices, so even a change of colour alone needs a
    // rebuild.
    m_color = color;
    m_dirty = true;
}

void KaTextBase2::setInterLine(float interLine)
{
    m_interLine = interLine;
    m_dirty = true;
}

void KaTextBase2::setMaxSize(int32_t width, int32_t height)
{
    m_maxWidth = width;
    m_maxHeight = height;
    m_dirty = true;
}

void KaTextBase2::setKerning(bool kerning)
{
    m_kerning = kerning;
    m_dirty = true;
}

void KaTextBase2::setFontSize(int size)
{
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    m_dirty = true;
}

void KaTextBase2::setUnderline(bool underline)
{
    if (underline == m_underline)
        return;
    m_underline = underline;
    m_dirty = true;
}

void KaTextBase2::setText(const KaString& text)
{
    m_dirty = true;
    m_text = text;
    // The glyph meshes are sized for the new text by the next build, which
    // a draw always runs first: building once after a run of setText calls
    // (one per text run of a markup) costs one allocation, not one per run.
    m_breaksDirty = true;
}

void KaTextBase2::clearText()
{
    m_text.clear();
    m_breaksDirty = true;
}

void KaTextBase2::clear()
{
    clearText();
    clearStyles();
}

void KaTextBase2::clearStyles()
{
    // Clearing m_fonts may drop the last reference to the font whose address the cache holds.
    g_metrics.valid = false;
    m_lineBreaks.clear();
    m_fonts.clear();
    m_colors.clear();
    m_breaksDirty = true;
}

void KaTextBase2::setFontAt(int position, const KaIntrusivePtr<KaFont3>& font)
{
    // The replaced font may die here; the cached metrics must not outlive it.
    g_metrics.valid = false;
    m_fonts[position] = font;
    m_dirty = true;
}

KaIntrusivePtr<KaFont3> KaTextBase2::fontAt(int position) const
{
    const std::map<int, KaIntrusivePtr<KaFont3>>::const_iterator it = m_fonts.find(position);
    return it == m_fonts.end() ? KaIntrusivePtr<KaFont3>() : it->second;
}

void KaTextBase2::setColorAt(unsigned int position, const KaColor& color)
{
    m_colors[position] = color;
    m_dirty = true;
}

void KaTextBase2::addLineBreak(unsigned int position)
{
    m_lineBreaks.pushBack(position);
    m_breaksDirty = true;
}

// Scans the whole list on each call and also counts positions past the text. The layout passes use
// breaksAt instead, which reads a table.
unsigned int KaTextBase2::lineBreakCount(unsigned int position) const
{
    unsigned int count = 0;
    const KaArray<unsigned int>& breaks = m_lineBreaks;
    for (unsigned int i = 0; i < breaks.size(); ++i) {
        if (breaks[i] == position)
            ++count;
    }
    return count;
}

KaColor KaTextBase2::colorAt(unsigned int position) const
{
    // upper_bound finds the first entry after the position, so the one before it is in force. With
    // entries at 0 and 5, position 3 takes entry 0 and position 5 takes entry 5.
    std::map<unsigned int, KaColor>::const_iterator it = m_colors.upper_bound(position);
    if (it == m_colors.begin())
        return m_color;
    --it;
    return it->second * m_color;
}

void KaTextBase2::prepareBreaks() const
{
    const unsigned int n = m_text.size();
    // One entry more than the text has bytes gives a break at the very end its own slot. Breaks
    // further out are skipped but stay in m_lineBreaks, so they count once a longer text is set.
    // Repeated positions add up: two breaks at 4 store 2.
    m_breakTable.assign(size_t(n) + 1, 0u);
    const KaArray<unsigned int>& breaks = m_lineBreaks;
    for (unsigned int i = 0; i < breaks.size(); ++i) {
        if (breaks[i] <= n)
            ++m_breakTable[breaks[i]];
    }
    m_breaksDirty = false;
}

unsigned int KaTextBase2::breaksAt(unsigned int p) const
{
    if (m_breaksDirty)
        prepareBreaks();
    return p < m_breakTable.size() ? m_breakTable[p] : 0u;
}

KaFont3* KaTextBase2::renderingFont() const
{
    // find is used because operator[] would insert an empty entry, which a const method cannot do.
    const std::map<int, KaIntrusivePtr<KaFont3>>::const_iterator it = m_fonts.find(0);
    return it == m_fonts.end() ? nullptr : it->second.get();
}

// The reference points into a fixed array with a slot per byte value, so callers may hold it while
// asking for another byte. Without a font, default data is cached and returned.
const KaFont3::GlyphData& KaTextBase2::glyph(unsigned char byte)
{
    KaFont3* font = renderingFont();
    if (!g_metrics.valid || g_metrics.font != font || g_metrics.size != m_fontSize)
        g_metrics.reset(font, m_fontSize);
    if (!g_metrics.known[byte]) {
        g_metrics.glyphs[byte] = font ? font->glyph(m_fontSize, byte) : KaFont3::GlyphData();
        g_metrics.known[byte] = true;
    }
    return g_metrics.glyphs[byte];
}

KaVector3f32 KaTextBase2::kern(unsigned char left, unsigned char right)
{
    KaFont3* font = renderingFont();
    if (!g_metrics.valid || g_metrics.font != font || g_metrics.size != m_fontSize)
        g_metrics.reset(font, m_fontSize);
    if (!font)
        return KaVector3f32();
    std::unique_ptr<float[]>& row = g_metrics.kerning[left];
    if (!row) {
        // A row is allocated only for left bytes that occur. It holds 256 pairs of x and y, so
        // right byte 65 sits at indices 130 and 131.
        row.reset(new float[512]);
        for (int i = 0; i < 512; i += 2) {
            row[i] = kUnknown;
            row[i + 1] = 0.0f;
        }
    }
    float* pair = &row[2 * right];
    if (std::isnan(pair[0])) {
        const KaVector3f32 k = font->kerning(left, right, m_fontSize);
        pair[0] = k.x;
        pair[1] = k.y;
    }
    return KaVector3f32(pair[0], pair[1], 0.0f);
}

float KaTextBase2::lineHeightOfFont()
{
    KaFont3* font = renderingFont();
    if (!g_metrics.valid || g_metrics.font != font || g_metrics.size != m_fontSize)
        g_metrics.reset(font, m_fontSize);
    if (!g_metrics.haveHeight) {
        // Without a font the height is 0, and that answer is cached too, until the font or the
        // size differs.
        g_metrics.height = font ? font->height(m_fontSize) : 0.0f;
        g_metrics.haveHeight = true;
    }
    return g_metrics.height;
}

float KaTextBase2::ascenderOfFont()
{
    KaFont3* font = renderingFont();
    if (!g_metrics.valid || g_metrics.font != font || g_metrics.size != m_fontSize)
        g_metrics.reset(font, m_fontSize);
    if (!g_metrics.haveAscender) {
        g_metrics.ascender = font ? font->ascender(m_fontSize) : 0.0f;
        g_metrics.haveAscender = true;
    }
    return g_metrics.ascender;
}

unsigned int KaTextBase2::skipBlanks(unsigned int p) const
{
    const unsigned int n = m_text.size();
    if (p >= n)
        return p - 1;
    const char* t = m_text.c_str();
    while (p < n && isBlank(static_cast<unsigned char>(t[p])))
        ++p;
    // The result can itself be a blank: for "ab" followed by two spaces, starting at 2 gives 3,
    // the last byte. Callers must not take it for the start of a word.
    return p < n ? p : n - 1;
}

unsigned int KaTextBase2::wordEnd(unsigned int p) const
{
    const unsigned int n = m_text.size();
    const char* t = m_text.c_str();
    for (; p < n; ++p) {
        if (breaksAt(p) > 0 || isBlank(static_cast<unsigned char>(t[p])))
            return p;
    }
    return n;
}

KaVector3f32 KaTextBase2::quadVertex(unsigned int i, unsigned int c) const
{
    // Byte 20000 falls in mesh 1 as local quad 3616, whose first vertex is 14464. quadTextureCoord
    // and quadColor use the same mapping.
    const unsigned int chunk = i / bytesPerMesh;
    if (c > 3 || i >= m_meshBytes || chunk >= m_glyphMeshes.size())
        return KaVector3f32();
    return m_glyphMeshes[chunk]->vertex(4 * (i % bytesPerMesh) + c);
}

KaVector2f32 KaTextBase2::quadTextureCoord(unsigned int i, unsigned int c) const
{
    const unsigned int chunk = i / bytesPerMesh;
    if (c > 3 || i >= m_meshBytes || chunk >= m_glyphMeshes.size())
        return KaVector2f32();
    return m_glyphMeshes[chunk]->textureCoord(4 * (i % bytesPerMesh) + c);
}

KaColor KaTextBase2::quadColor(unsigned int i, unsigned int c) const
{
    const unsigned int chunk = i / bytesPerMesh;
    if (c > 3 || i >= m_meshBytes || chunk >= m_glyphMeshes.size())
        return KaColor();
    return m_glyphMeshes[chunk]->color(4 * (i % bytesPerMesh) + c);
}

void KaTextBase2::sizeMeshes()
{
    const unsigned int n = m_text.size();
    // With an unchanged byte count the buffers, normals and indices still fit; placeLine
    // overwrites the rest of each quad.
    if (n == m_meshBytes && !m_glyphMeshes.empty())
        return;
    // Rounded up: 40000 bytes need 3 meshes, two full ones and a last one of 7232 bytes.
    const unsigned int chunks = (n + bytesPerMesh - 1) / bytesPerMesh;
    m_glyphMeshes.resize(chunks);
    for (unsigned int k = 0; k < chunks; ++k) {
        const unsigned int bytes = k + 1 < chunks ? bytesPerMesh : n - k * bytesPerMesh;
        if (!m_glyphMeshes[k])
            m_glyphMeshes[k].reset(new KaMesh());
        KaMesh& mesh = *m_glyphMeshes[k];
        // Triangles, one material: the atlas of the font size.
        mesh.setup(4 * bytes, 6 * bytes, 5, 1, 0);
        mesh.textureEnvMode = GL_BLEND;
        // These arrays must be sized here, because writeQuad stores through their data pointers
        // without any check.
        mesh.normals.resize(4 * bytes);
        mesh.textureCoords.resize(4 * bytes);
        mesh.colors.resize(4 * bytes);
        const KaVector3f32 normal(0.0f, 0.0f, 1.0f);
        for (unsigned int v = 0; v < 4 * bytes; ++v)
            mesh.normals.data[v] = normal;
        // The indices never change: byte j's two triangles.
        uint16_t* index = mesh.indices.data;
        for (unsigned int j = 0; j < bytes; ++j) {
            // The last byte of a full mesh has j = 16383, so its vertices are 65532 to 65535, the
            // highest a 16-bit index reaches. A larger bytesPerMesh would wrap around.
            const uint16_t b = uint16_t(4 * j);
            index[0] = b;
            index[1] = uint16_t(b + 1);
            index[2] = uint16_t(b + 2);
            index[3] = uint16_t(b + 2);
            index[4] = uint16_t(b + 3);
            index[5] = b;
            index += 6;
        }
    }
    m_meshBytes = n;
}

// The caller must ensure that i is below m_meshBytes. placeLine does so by clamping stop and
// sizing the meshes, clearQuad by its own test.
void KaTextBase2::writeQuad(unsigned int i, const KaVector3f32* corners, const KaVector2f32* uv,
                            const KaColor& color)
{
    KaMesh& mesh = *m_glyphMeshes[i / bytesPerMesh];
    const unsigned int v = 4 * (i % bytesPerMesh);
    for (unsigned int c = 0; c < 4; ++c) {
        mesh.vertices.data[v + c] = corners[c];
        mesh.textureCoords.data[v + c] = uv[c];
        mesh.colors.data[v + c] = color;
    }
}

void KaTextBase2::clearQuad(unsigned int i)
{
    if (i >= m_meshBytes)
        return;
    // Four equal corners enclose no area, so nothing is painted, yet the slot remains and byte i
    // keeps quad i.
    static const KaVector3f32 origin[4];
    static const KaVector2f32 none[4];
    writeQuad(i, origin, none, KaColor(0, 0, 0, 255));
    KaMesh& mesh = *m_glyphMeshes[i / bytesPerMesh];
    const unsigned int v = 4 * (i % bytesPerMesh);
    const KaVector3f32 normal(0.0f, 0.0f, 1.0f);
    for (unsigned int c = 0; c < 4; ++c)
        mesh.normals.data[v + c] = normal;
    uint16_t* index = mesh.indices.data + 6 * (i % bytesPerMesh);
    const uint16_t b = uint16_t(v);
    index[0] = b;
    index[1] = uint16_t(b + 1);
    index[2] = uint16_t(b + 2);
    index[3] = uint16_t(b + 2);
    index[4] = uint16_t(b + 3);
    index[5] = b;
}

// Walks the bytes with a running pen x, remembering the latest blank as the place to wrap. The
// walk ends at a forced break, at the first glyph that does not fit, or at the end of the text.
// line.lineHeight is not reset here: it carries over from the previous line and only grows.
unsigned int KaTextBase2::nextLine(unsigned int start, Line& line)
{
    const unsigned int n = m_text.size();
    const unsigned char* t = reinterpret_cast<const unsigned char*>(m_text.c_str());
    line.end = start;
    line.next = start;
    line.gapCount = 0;
    line.gapsWidth = 0.0f;
    line.width = 0.0f;
    float x = 0.0f;

    unsigned int p = start;
    bool overflow = false;
    for (; p < n; ++p) {
        const unsigned int breaks = breaksAt(p);
        // The break that ended the previous line sits at this line's start and must not end this
        // one as well. Returning the count makes build() advance that often: two breaks at one
        // position leave one empty line.
        if (p != start && breaks > 0) {
            line.end = p;
            line.next = p;
            line.width = x - glyph(t[p - 1]).left;
            return breaks;
        }
        const KaFont3::GlyphData& g = glyph(t[p]);
        if (m_wrapMode == MultiLine && p != 0 && breaks == 0) {
            // The test takes the glyph's right edge, not its advance. With a maximum of 100, a pen
            // at 95, left 1 and width 6 reach 102 and overflow; exactly 100 still fits. Byte 0 and
            // a byte at a forced break are exempt, so they are placed whatever the width.
            float right = x + g.left + g.width;
            if (m_kerning)
                right += kern(t[p - 1], t[p]).x;
            if (float(m_maxWidth) < right) {
                overflow = true;
                break;
            }
        }
        // A later overflow falls back to this blank, with the width measured up to the byte before
        // it. In "one two", if "two" does not fit, the line ends at 3 and the next one starts at
        // 4.
        if (isBlank(t[p])) {
            line.end = p;
            line.width = p == 0 ? x : x - glyph(t[p - 1]).left;
        }
        if (m_kerning)
            x += kern(p == 0 ? 0 : t[p - 1], t[p]).x;
        line.lineHeight = KaMax(line.lineHeight, lineHeightOfFont());
        x += g.advance;
    }

    if (!overflow) {
        line.end = n;
        line.next = n;
        line.width = n ? x - glyph(t[n - 1]).left : x;
        return 1;
    }

    if (line.end == start) {
        // No wrap opportunity before p: the word is wider than the line and
        // runs past it to its end, unsplit. The line is at least as wide as
        // what it already holds: when p is the blank after a word that
        // filled the line, the loop below has nothing left to measure.
        if (p > start)
            line.width = x - glyph(t[p - 1]).left;
        line.end = wordEnd(p);
        while (p < line.end) {
            const KaFont3::GlyphData& g = glyph(t[p]);
            x += g.advance;
            line.width = x - g.left;
            ++p;
        }
    }
    line.next = skipBlanks(line.end);
    // The unsplit word ran to the end of the text, where skipBlanks answers n - 1 and would lay
    // out the last byte again. For "abcdef" with room for three, end is 6, skipBlanks gives 5, and
    // next is corrected to 6.
    if (p >= n) {
        line.next = n;
        return 1;
    }
    // A blank that does not fit at the very start of a line would otherwise
    // start the same line again, forever: every line takes at least a byte.
    if (line.next <= start)
        line.next = start + 1;
    return 1;
}

void KaTextBase2::measureGaps(unsigned int start, unsigned int stop, Line& line)
{
    const unsigned int n = m_text.size();
    const unsigned char* t = reinterpret_cast<const unsigned char*>(m_text.c_str());
    line.gapCount = 0;
    for (unsigned int p = start; p < stop && p < n; ++p) {
        if (!isBlank(t[p]))
            continue;
        const unsigned int q = skipBlanks(p);
        // A run of blanks counts as one gap, and a run that reaches stop counts as none, since no
        // word follows it on the line. Jumping to q is harmless, as the loop then steps over a
        // byte already examined.
        if (q != stop)
            ++line.gapCount;
        p = q;
    }
    line.gapsWidth = glyph(' ').advance * float(line.gapCount);
}

void KaTextBase2::placeLine(Line& line, unsigned int start, unsigned int stop, KaVector3f32 pen)
{
    const unsigned int n = m_text.size();
    const unsigned char* t = reinterpret_cast<const unsigned char*>(m_text.c_str());
    if (stop > n)
        stop = n;
    // Reached when this pass is used without build(); the writes below need a quad for each byte.
    if (m_meshBytes != n)
        sizeMeshes();

    // For Justify, the gaps' natural width is added back to the free space and the sum is shared
    // out. With W = 300, a width of 260 and 4 gaps totalling 20, each gap becomes (300 - 260 + 20)
    // / 4 = 15.
    const float W = float(m_maxWidth);
    const float x0 = pen.x;
    // Changes with each byte in the main loop. The underline takes whatever it holds at the end:
    // the last byte's colour, or opaque black if the line has only blanks.
    KaColor color(0, 0, 0, 255);
    // A line without gaps spreads nothing: its blanks add no width.
    const float gap =
        line.gapCount ? (W - line.width + line.gapsWidth) / float(line.gapCount) : 0.0f;

    if (m_alignment == Center)
        pen.x += (W - line.width) * 0.5f;
    else if (m_alignment == Right)
        pen.x += W - line.width;

    unsigned int p = start;
    // Leading blanks do not move the pen, but their quads must still be folded, because reused
    // meshes hold the previous layout.
    while (p < stop && isBlank(t[p])) {
        clearQuad(p);
        ++p;
    }

    // The last line of the text and a line closed by a forced break keep their natural spacing.
    const bool justified = m_alignment == Justify && stop != n && breaksAt(stop) == 0;
    const float ascender = ascenderOfFont();
    const float T = float(KaFont3::atlasSide);
    unsigned char previous = 0;
    for (; p < stop; ++p) {
        color = colorAt(p);
        if (justified && isBlank(t[p])) {
            pen.x += gap;
            clearQuad(p);
            // A stretched line fills the whole width, and build() reads this value back for
            // m_textWidth.
            line.width = W;
            continue;
        }
        if (m_kerning)
            pen += kern(previous, t[p]);

        const KaFont3::GlyphData& g = glyph(t[p]);
        const float left = pen.x + g.left;
        // pen.y is the top of the line, and adding the ascender gives the baseline. With pen.y =
        // 20, an ascender of 15 and a top of 12, the glyph starts at y = 23.
        const float y0 = pen.y - g.top + ascender;
        const float w = g.width;
        const float h = g.height;
        const float u = float(g.atlasX) / T;
        const float v = float(g.atlasY) / T;
        const float du = w / T;
        const float dv = h / T;

        // Only the corners are rounded down to whole pixels. The pen keeps its fraction, so
        // rounding does not add up along the line.
        const KaVector3f32 corners[4] = {
            KaVector3f32(std::floor(left), std::floor(y0 + h), 0.0f),
            KaVector3f32(std::floor(left + w), std::floor(y0 + h), 0.0f),
            KaVector3f32(std::floor(left + w), std::floor(y0), 0.0f),
            KaVector3f32(std::floor(left), std::floor(y0), 0.0f),
        };
        // Same corner order as above: the corners at y0 + h take v and those at y0 take v + dv.
        // Reordering one array alone would flip or twist the glyphs.
        const KaVector2f32 uv[4] = {KaVector2f32(u, v), KaVector2f32(u + du, v),
                                    KaVector2f32(u + du, v + dv), KaVector2f32(u, v + dv)};
        writeQuad(p, corners, uv, color);
        // One translucent byte marks its whole mesh. The flag is only raised here; build() lowers
        // it before placing any line.
        if (color.a < 255)
            m_glyphMeshes[p / bytesPerMesh]->hasAlpha = true;

        pen.x += g.advance;
        previous = t[p];
    }

    if (!m_underline)
        return;
    const float uy = std::floor(pen.y + ascender / 1.4f);
    std::unique_ptr<KaMesh> mesh(new KaMesh());
    mesh->setup(4, 6, 5, 0, 0);
    mesh->queueTransparent = false;
    mesh->textureEnvMode = GL_BLEND;
    const float xa = std::floor(x0);
    const float xb = std::floor(pen.x);
    mesh->setVertex(0, KaVector3f32(xa, uy - 1.0f, 0.0f));
    mesh->setVertex(1, KaVector3f32(xb, uy - 1.0f, 0.0f));
    mesh->setVertex(2, KaVector3f32(xb, uy + 1.0f, 0.0f));
    mesh->setVertex(3, KaVector3f32(xa, uy + 1.0f, 0.0f));
    static const uint16_t corners[6] = {0, 1, 2, 2, 3, 0};
    for (unsigned int c = 0; c < 6; ++c)
        mesh->setIndex(c, corners[c]);
    for (unsigned int c = 0; c < 4; ++c)
        mesh->setNormal(c, KaVector3f32(0.0f, 0.0f, 1.0f));
    // The node's colour, which the mesh also puts on its four vertices.
    mesh->setColor(color);
    m_underlineMeshes.push_back(std::move(mesh));
}

void KaTextBase2::build()
{
    const unsigned int n = m_text.size();
    if (n == 0)
        return;
    // operator[] creates an empty entry when position 0 has none, which the next test catches.
    KaIntrusivePtr<KaFont3>& font = m_fonts[0];
    if (!font) {
        KaLog("[KaTextBase2::build()] Warning : font missing\n");
        return;
    }
    // Cleared only past both early returns, so a text without a font stays dirty and the next draw
    // tries again.
    m_dirty = false;
    g_metrics.reset(font.get(), m_fontSize);
    sizeMeshes();
    const KaIntrusivePtr<Ka3DTexture> texture = font->atlas(m_fontSize).texture;
    for (std::unique_ptr<KaMesh>& mesh : m_glyphMeshes) {
        // Set on every build, since meshes that are kept may now need the atlas of another font or
        // size.
        mesh->defaultMaterial(texture);
        mesh->hasAlpha = false;
    }
    if (m_breaksDirty)
        prepareBreaks();

    m_textWidth = 0;
    m_textHeight = 0;
    // placeLine appends to this list, so underlines of the previous layout would pile up.
    m_underlineMeshes.clear();
    Line line;
    line.lineHeight = 0.0f;
    KaVector3f32 pen(0.0f, 0.0f, 0.0f);
    unsigned int pos = 0;
    // Ends because nextLine always moves next past its start. measureGaps has to come before
    // placeLine, which divides by its gap count.
    while (pos < n) {
        const unsigned int advances = nextLine(pos, line);
        if (m_alignment == Justify)
            measureGaps(pos, line.next, line);
        placeLine(line, pos, line.next, pen);
        // With a line height of 20, a spacing of 2 and 2 advances, the pen moves down 44.
        pen.y += (line.lineHeight + m_interLine) * float(advances);
        if (float(m_textWidth) < line.width)
            m_textWidth = ceilToInt(line.width);
        pos = line.next;
    }
    // The spacing added after the last line is taken off again: three lines of 20 with a spacing
    // of 2 end at 66 and give 64.
    m_textHeight = ceilToInt(pen.y - m_interLine);
}

KaVector2s32 KaTextBase2::size()
{
    if (m_dirty)
        build();
    return KaVector2s32(m_textWidth, m_textHeight);
}

void KaTextBase2::draw()
{
    if (m_text.size() == 0)
        return;
    if (m_maxWidth < 1 && m_wrapMode == MultiLine)
        return;
    if (m_dirty)
        build();
    // Without a font nothing was built for this text.
    if (m_dirty)
        return;
    for (std::unique_ptr<KaMesh>& mesh : m_glyphMeshes)
        mesh->draw();
    if (!m_underline)
        return;
    for (std::unique_ptr<KaMesh>& mesh : m_underlineMeshes)
        mesh->draw();
}
