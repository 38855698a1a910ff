#pragma once
// KaTextBase2: the text engine under every text layout. It turns a byte
// string and its styles (colours and fonts from byte positions on, forced
// line breaks, one alignment, wrap mode, underline, kerning, one pixel size)
// into geometry: one textured quad per byte and, on request, one underline
// quad per line, wrapped to an available width. It also reports the size of
// the laid-out block in pixels.
//
// Positions are byte indices into the text. x grows to the right, y from one
// line to the next. Only the font at position 0 renders; colours apply per
// position.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "foundation/KaArray.h"
#include "foundation/KaColor.h"
#include "KaFont3.h"
#include "foundation/KaIntrusivePtr.h"
#include "scene/KaMesh.h"
#include "foundation/KaObject.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"

class KaTextBase2 : public KaObject
{
public:
    enum Alignment : int32_t { Left = 0, Right = 1, Justify = 2, Center = 3 };
    enum WrapMode : int32_t { MultiLine = 0, SingleLine = 1 };

    // Bytes per glyph mesh. Four vertices a byte keep the 16-bit indices of
    // a mesh within range; longer texts are drawn by several meshes.
    static constexpr unsigned int bytesPerMesh = 16384;

    // What line breaking finds out about one line.
    struct Line
    {
        // Where the line's text ends (wrap blank, forced break, text end).
        unsigned int end = 0;
        // Where the next line starts.
        unsigned int next = 0;
        // Justify: gaps between words.
        unsigned int gapCount = 0;
        // Kept from line to line: the font's line height.
        float lineHeight = 0.0f;
        // Justify: advance of a space times gapCount.
        float gapsWidth = 0.0f;
        float width = 0.0f;
    };

    KaTextBase2();
    ~KaTextBase2() override;

    // Setters that always mark the text for a rebuild.
    void setWrapMode(int mode);
    void setAlignment(int alignment);
    void setColor(const KaColor& color);
    void setInterLine(float interLine);
    void setMaxSize(int32_t width, int32_t height);
    void setKerning(bool kerning);
    // These mark it only on a change.
    void setFontSize(int size);
    void setUnderline(bool underline);

    int wrapMode() const { return m_wrapMode; }
    int alignment() const { return m_alignment; }
    KaColor color() const { return m_color; }
    float interLine() const { return m_interLine; }
    int32_t maxWidth() const { return m_maxWidth; }
    int32_t maxHeight() const { return m_maxHeight; }
    bool kerning() const { return m_kerning; }
    int fontSize() const { return m_fontSize; }
    bool underline() const { return m_underline; }
    bool isDirty() const { return m_dirty; }

    // Text and styles. setText marks the text for a rebuild; clearing does
    // not.
    void setText(const KaString& text);
    const KaString& text() const { return m_text; }
    void clearText();
    // The text, then the styles.
    void clear();
    // Breaks, fonts and colours.
    void clearStyles();
    void setFontAt(int position, const KaIntrusivePtr<KaFont3>& font);
    // The font entry at exactly that position (empty when there is none).
    KaIntrusivePtr<KaFont3> fontAt(int position) const;
    void setColorAt(unsigned int position, const KaColor& color);
    // One forced break; several at one position make empty lines.
    void addLineBreak(unsigned int position);
    unsigned int lineBreakCount(unsigned int position) const;
    // The colour entry in force at the position, modulated by the default
    // colour; the default colour alone before the first entry.
    KaColor colorAt(unsigned int position) const;

    // Lays the text out again. Nothing for an empty text; nothing, with a
    // log line, without a font at position 0.
    void build();
    // (textWidth, textHeight), built first when needed.
    KaVector2s32 size();
    // Draws the quads under the caller's model-view matrix. Nothing for an
    // empty text, or a multi-line text narrower than one pixel.
    void draw();

    // Results of the last build.
    int32_t textWidth() const { return m_textWidth; }
    int32_t textHeight() const { return m_textHeight; }
    unsigned int glyphMeshCount() const { return unsigned(m_glyphMeshes.size()); }
    KaMesh& glyphMesh(unsigned int i) { return *m_glyphMeshes[i]; }
    unsigned int underlineMeshCount() const { return unsigned(m_underlineMeshes.size()); }
    KaMesh& underlineMesh(unsigned int i) { return *m_underlineMeshes[i]; }
    // Corner c (0 to 3) of the quad of byte i, its texture coordinate and
    // colour; zero values outside the built quads.
    KaVector3f32 quadVertex(unsigned int i, unsigned int c) const;
    KaVector2f32 quadTextureCoord(unsigned int i, unsigned int c) const;
    KaColor quadColor(unsigned int i, unsigned int c) const;

    // The passes of a build, usable on their own once a font is set.
    static bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    // First position at or after p that is not blank; size - 1 when only
    // blanks remain, p - 1 when p is past the text.
    unsigned int skipBlanks(unsigned int p) const;
    // From p, the first forced break, blank or end of text.
    unsigned int wordEnd(unsigned int p) const;
    // Byte i's quad folded onto the origin.
    void clearQuad(unsigned int i);
    // Breaks the line starting at start; returns how many line advances it
    // stands for. line.next is always past start.
    unsigned int nextLine(unsigned int start, Line& line);
    // Justify: the gaps between start and stop.
    void measureGaps(unsigned int start, unsigned int stop, Line& line);
    // Writes the quads of start .. stop - 1 from the pen (and the line's
    // underline).
    void placeLine(Line& line, unsigned int start, unsigned int stop, KaVector3f32 pen);

private:
    KaTextBase2(const KaTextBase2&) = delete;
    KaTextBase2& operator=(const KaTextBase2&) = delete;

    // Metrics of the position-0 font at the font size (cached per build).
    const KaFont3::GlyphData& glyph(unsigned char byte);
    KaVector3f32 kern(unsigned char left, unsigned char right);
    float lineHeightOfFont();
    float ascenderOfFont();
    KaFont3* renderingFont() const;
    // Forced breaks at the position, from a table made once per text.
    unsigned int breaksAt(unsigned int p) const;
    void prepareBreaks() const;
    // Glyph meshes holding one quad per byte of the text.
    void sizeMeshes();
    void writeQuad(unsigned int i, const KaVector3f32* corners, const KaVector2f32* uv, const KaColor& color);

    bool m_dirty;
    bool m_kerning;
    int32_t m_maxWidth;
    int32_t m_maxHeight;
    int32_t m_textWidth;
    int32_t m_textHeight;
    KaString m_text;
    float m_interLine;
    std::vector<std::unique_ptr<KaMesh>> m_glyphMeshes;
    std::vector<std::unique_ptr<KaMesh>> m_underlineMeshes;
    int32_t m_alignment;
    KaArray<unsigned int> m_lineBreaks;
    std::map<int, KaIntrusivePtr<KaFont3>> m_fonts;
    std::map<unsigned int, KaColor> m_colors;
    KaColor m_color;
    int32_t m_wrapMode;
    bool m_underline;
    int32_t m_fontSize;

    // Byte count the glyph meshes hold quads for.
    unsigned int m_meshBytes;
    // Forced breaks per position (text size + 1 entries), made when first
    // asked for after a change of the text or the breaks.
    mutable std::vector<uint32_t> m_breakTable;
    mutable bool m_breaksDirty;
};
