#pragma once
// Interface of the text widgets of the layout tree: styled text given as
// markup, wrapped to the layout's width.
#include <cstdint>

#include "scene/KaI3DObject2.h"
#include "KaILayout.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"

class TiXmlNode;
class TiXmlElement;

class KaITextLayout : public virtual KaI3DObject2, public virtual KaILayout
{
public:
    // How the base font size is read.
    enum TextSizeType : int32_t
    {
        Fixed = 0,       // as given
        Proportional = 1 // scaled with the layout's width
    };

    ~KaITextLayout() override {}

    virtual void setKerning(bool kerning) = 0;
    virtual bool kerning() = 0;
    // The nodes from n on (a parsed markup fragment); null empties the text.
    virtual void setStyledText(TiXmlNode* n) = 0;
    // Markup with "$(key)" references to the localisation table.
    virtual void setText(const KaString& markup) = 0;
    // The plain text: tags removed, references expanded.
    virtual KaString text() = 0;
    // Width and height of the laid-out text in pixels.
    virtual KaVector2s32 textSize() = 0;
    virtual void clear() = 0;
    virtual void setInterLine(float interLine) = 0;
    // The element's children as styled text, then its "visible" and
    // "interline" attributes.
    virtual void applyDocumentAttributes(TiXmlElement* element) = 0;
    // 0 MultiLine, 1 SingleLine.
    virtual void setWrapMode(int mode) = 0;
    virtual int wrapMode() = 0;
    virtual bool underline() = 0;
    virtual void setUnderline(bool underline) = 0;
    virtual void setTextSizeType(int type) = 0;
    virtual int textSizeType() = 0;
    virtual void setTextSizeProportionalToWidth(int width) = 0;
    virtual int textSizeProportionalToWidth() = 0;
};
