#pragma once
// KaTextLayout: the text widget of the layout tree. Its text is markup:
// plain text with "$(key)" references to the localisation table and a flat
// set of tags ("font", "color", "br", "section") that mark where a style
// starts. The text is wrapped to the layout's width, the layout's height
// (and in single-line mode its width) follows the text, and the text is
// drawn at screen-pixel scale whatever the layout's scale.
#include <cstdint>

#include "KaITextLayout.h"
#include "KaLayout.h"
#include "KaTextBase2.h"

class KaTextLayout : public virtual KaLayout, public virtual KaITextLayout
{
public:
    KaTextLayout();
    ~KaTextLayout() override;

    // KaI3DObject2: the text takes the layout's world colour.
    void setColor(const KaColor& color) override;
    void draw() override;
    // Ka3DObject2
    bool onParentWorldColorChanged() override;
    // KaLayout: the wrap width and the pixel size from the layout's size and
    // world scale, then the layout's height (and single-line width) from
    // the text. Only while the size is dirty.
    void updateSize() override;

    // KaITextLayout
    void setKerning(bool kerning) override;
    bool kerning() override;
    void setStyledText(TiXmlNode* n) override;
    void setText(const KaString& markup) override;
    KaString text() override;
    KaVector2s32 textSize() override;
    void clear() override;
    void setInterLine(float interLine) override;
    void applyDocumentAttributes(TiXmlElement* element) override;
    void setWrapMode(int mode) override;
    int wrapMode() override;
    bool underline() override;
    void setUnderline(bool underline) override;
    void setTextSizeType(int type) override;
    int textSizeType() override;
    void setTextSizeProportionalToWidth(int width) override;
    int textSizeProportionalToWidth() override;

    // Base font size, from the markup's "font" tag; the text engine's
    // default size until one is given.
    int32_t fontSize() const { return m_fontSize; }

    KaTextBase2& textBase() { return m_textBase; }

private:
    KaTextLayout(const KaTextLayout&) = delete;
    KaTextLayout& operator=(const KaTextLayout&) = delete;

    // One tag of the markup at text position p.
    void applyTag(TiXmlElement* element, unsigned int p);

    KaTextBase2 m_textBase;
    int32_t m_fontSize;
    int32_t m_textSizeType;
    int32_t m_textSizeProportionalToWidth;
};
