#include "KaTextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "core/KaCore.h"
#include "KaFont3.h"
#include "foundation/KaLog.h"
#include "KaMainWindow.h"
#include "render/KaRenderer.h"
#include "core/KaResource.h"
#include "core/LocFile.h"
#include "core/KaXml.h"

namespace {

const char kOpen[] = "<document>";
const char kClose[] = "</document>";

// Parses "<document>" + text + "</document>" into the document. TinyXML
// may read a few bytes past a multi-byte lead byte at the end of its input:
// the copy it reads ends in NUL bytes enough for any such read.
bool parseMarkup(TiXmlDocument& document, const std::string& text)
{
    std::string wrapped;
    wrapped.reserve(sizeof kOpen + text.size() + sizeof kClose);
    wrapped.append(kOpen, sizeof kOpen - 1);
    wrapped.append(text);
    wrapped.append(kClose, sizeof kClose - 1);
    return KaXmlParse(document, wrapped.data(), wrapped.size(), TIXML_ENCODING_UNKNOWN);
}

// "$(key)" references replaced by the localisation texts of their keys;
// an inserted text is not searched again, an unknown key stays as it is.
void expandReferences(std::string& t)
{
    LocFile* loc = KaCore::instance()->loc();
    size_t q = 0;
    for (;;) {
        const size_t open = t.find("$(", q);
        if (open == std::string::npos)
            return;
        const size_t close = t.find(')', open + 2);
        if (close == std::string::npos)
            return;
        const KaString key(t.data() + open + 2, unsigned(close - open - 2));
        const KaString* value = loc ? loc->text(key) : nullptr;
        if (!value) {
            q = close;
            continue;
        }
        t.replace(open, close - open + 1, value->c_str(), value->length());
        q = open + value->length();
    }
}

std::string lowerCased(const char* text)
{
    std::string s(text ? text : "");
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return s;
}

// "%d" of the attribute, when there is one that parses.
bool intAttribute(TiXmlElement* element, const char* name, int& value)
{
    const char* text = element->Attribute(name);
    return text && KaString(text).scanf("%d", &value) == 1;
}

// Length of the image of a unit vector under the matrix.
float unitLength(const KaMatrix4x4& m, const KaVector3f32& unit)
{
    const KaVector3f32 d = m * unit - m * KaVector3f32(0.0f, 0.0f, 0.0f);
    return KaSqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// A translation on the pixel grid of a window side: pixel edges for an even
// side, pixel centres for an odd one (the window's origin is its centre).
float snapToPixels(float v, int side)
{
    const float f = std::floor(v);
    return side % 2 == 0 ? f : f + 0.5f;
}

} // namespace

KaTextLayout::KaTextLayout()
    : m_fontSize(m_textBase.fontSize()), m_textSizeType(Fixed), m_textSizeProportionalToWidth(0)
{
}

KaTextLayout::~KaTextLayout()
{
}

void KaTextLayout::setColor(const KaColor& color)
{
    Ka3DObject2::setColor(color);
    m_textBase.setColor(worldColor());
}

bool KaTextLayout::onParentWorldColorChanged()
{
    onWorldColorChanged().call();
    m_textBase.setColor(worldColor());
    return false;
}

void KaTextLayout::setKerning(bool kerning)
{
    m_textBase.setKerning(kerning);
}

bool KaTextLayout::kerning()
{
    return m_textBase.kerning();
}

void KaTextLayout::setText(const KaString& markup)
{
    if (markup.length() == 0) {
        clear();
        return;
    }
    std::string t(markup.c_str(), markup.length());
    expandReferences(t);

    TiXmlDocument document;
    if (!parseMarkup(document, t)) {
        // What was read before the error is shown; the rest is lost, so say
        // where and why.
        const size_t shown = 60;
        int column = document.ErrorCol();
        if (document.ErrorRow() == 1)
            column -= int(sizeof kOpen - 1);
        KaLog("[KaTextLayout::setText] Malformed text, shown up to the error: %s (line %d, column %d) in "
              "\"%.*s%s\"\n",
              document.ErrorDesc(), document.ErrorRow(), column < 1 ? 1 : column, int(std::min(t.size(), shown)),
              t.c_str(), t.size() > shown ? "..." : "");
    }
    TiXmlElement* root = document.FirstChildElement();
    setStyledText(root ? root->FirstChildElement() : nullptr);
}

void KaTextLayout::setStyledText(TiXmlNode* n)
{
    clear();
    // The text grows here and goes to the engine once: positions of tags are
    // the bytes before them either way.
    std::string text;
    bool hasText = false;
    for (TiXmlNode* node = n; node; node = node->NextSibling()) {
        if (TiXmlElement* element = node->ToElement()) {
            applyTag(element, unsigned(text.size()));
        } else if (TiXmlText* run = node->ToText()) {
            text += run->ValueStr();
            hasText = true;
        }
    }
    if (hasText)
        m_textBase.setText(KaString(text.data(), unsigned(text.size())));
    m_sizeDirty = true;
}

void KaTextLayout::applyTag(TiXmlElement* element, unsigned int p)
{
    const std::string tag = lowerCased(element->Value());
    if (tag == "br") {
        m_textBase.addLineBreak(p);
    } else if (tag == "font") {
        const char* file = element->Attribute("file");
        KaIntrusivePtr<KaFont3> font =
            KaResourceManager::instance()->getResource<KaFont3>(KaPath(file ? file : ""));
        // A file that could not be read as a font is no font.
        if (font && !font->isLoaded())
            font = KaIntrusivePtr<KaFont3>();
        m_textBase.setFontAt(int(p), font);
        int size = 0;
        if (intAttribute(element, "size", size))
            m_fontSize = size;
    } else if (tag == "color") {
        int r = 0, g = 0, b = 0, a = 255;
        intAttribute(element, "r", r);
        intAttribute(element, "g", g);
        intAttribute(element, "b", b);
        intAttribute(element, "a", a);
        m_textBase.setColorAt(p, KaColor(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)));
    } else if (tag == "section") {
        const std::string style = lowerCased(element->Attribute("style"));
        if (style == "left")
            m_textBase.setAlignment(KaTextBase2::Left);
        else if (style == "right")
            m_textBase.setAlignment(KaTextBase2::Right);
        else if (style == "justify")
            m_textBase.setAlignment(KaTextBase2::Justify);
        else if (style == "center")
            m_textBase.setAlignment(KaTextBase2::Center);
    }
}

KaString KaTextLayout::text()
{
    return m_textBase.text();
}

KaVector2s32 KaTextLayout::textSize()
{
    return m_textBase.size();
}

void KaTextLayout::clear()
{
    m_textBase.clear();
}

void KaTextLayout::setInterLine(float interLine)
{
    m_textBase.setInterLine(interLine);
}

void KaTextLayout::applyDocumentAttributes(TiXmlElement* element)
{
    if (!element)
        return;
    setStyledText(element->FirstChildElement());
    if (const char* visible = element->Attribute("visible"))
        setVisible(std::atoi(visible) > 0);
    if (const char* interLine = element->Attribute("interline"))
        setInterLine(float(std::atof(interLine)));
}

void KaTextLayout::setWrapMode(int mode)
{
    m_textBase.setWrapMode(mode);
}

int KaTextLayout::wrapMode()
{
    return m_textBase.wrapMode();
}

bool KaTextLayout::underline()
{
    return m_textBase.underline();
}

void KaTextLayout::setUnderline(bool underline)
{
    m_textBase.setUnderline(underline);
}

void KaTextLayout::setTextSizeType(int type)
{
    if (type == m_textSizeType)
        return;
    m_textSizeType = type;
    m_sizeDirty = true;
}

int KaTextLayout::textSizeType()
{
    return m_textSizeType;
}

void KaTextLayout::setTextSizeProportionalToWidth(int width)
{
    if (width == m_textSizeProportionalToWidth)
        return;
    m_textSizeProportionalToWidth = width;
    m_sizeDirty = true;
}

int KaTextLayout::textSizeProportionalToWidth()
{
    return m_textSizeProportionalToWidth;
}

void KaTextLayout::updateSize()
{
    if (!m_sizeDirty)
        return;
    KaLayout::updateSize();

    const KaMatrix4x4 world = worldTransformationMatrix();
    const float sx = unitLength(world, KaVector3f32(1.0f, 0.0f, 0.0f));
    const float sy = unitLength(world, KaVector3f32(0.0f, 1.0f, 0.0f));
    const float w = m_size.x;
    const float h = m_size.y;
    m_textBase.setMaxSize(KaTruncate(w * sx), KaTruncate(h * sy));

    float base = float(m_fontSize);
    if (m_textSizeType == Proportional && m_textSizeProportionalToWidth != 0)
        base = w / float(uint32_t(m_textSizeProportionalToWidth)) * float(uint32_t(m_fontSize));
    m_textBase.setFontSize(KaTruncate(base * sy));
    m_textBase.build();

    const float tw = float(m_textBase.textWidth());
    const float th = float(m_textBase.textHeight());
    const bool singleLine = m_textBase.wrapMode() == KaTextBase2::SingleLine;
    KaVector3f32 u = userSize();
    if (m_sizeType == Pixel) {
        u.y = th / sy;
        if (singleLine)
            u.x = tw / sy;
    } else if (m_sizeType == Percent && parent()) {
        const KaVector3f32 ps = parent()->size();
        if (singleLine && ps.x != 0.0f)
            u.x = (tw / sy) / ps.x;
        if (ps.y != 0.0f)
            u.y = (th / sy) / ps.y;
    }
    setSize(u);
}

void KaTextLayout::draw()
{
    if (!visible() || !worldVisible())
        return;
    updateSize();
    if (KaI3DObject2* p = parent())
        p->worldTransformationMatrix();

    KaMatrix4x4 m = worldTransformationMatrix();
    const KaVector3f32 s = size();
    m.translate(KaVector3f32(-s.x / 2.0f, -s.y / 2.0f, -s.z / 2.0f));
    const float sx = unitLength(m, KaVector3f32(1.0f, 0.0f, 0.0f));
    const float sy = unitLength(m, KaVector3f32(0.0f, 1.0f, 0.0f));
    // A layout scaled to nothing shows no text (and has no pixel scale).
    if (sx != 0.0f && sy != 0.0f) {
        m.scale(KaVector3f32(1.0f / sx, 1.0f / sy, 1.0f));
        const KaVector3f32 window = KaMainWindow::instance()->size();
        m.m[12] = snapToPixels(m.m[12], KaTruncate(window.x));
        m.m[13] = snapToPixels(m.m[13], KaTruncate(window.y));

        KaRenderer* renderer = KaRenderer::instance();
        renderer->pushMatrix();
        renderer->loadCurrentMatrix(m);
        renderer->loadMatrix(m.m);
        m_textBase.draw();
        renderer->popMatrix();
    }
    KaLayout::draw();
}
