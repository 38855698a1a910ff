#pragma once
// A text box that scrolls its text by itself: a clip layout holding a
// scrolling layout whose content is a text layout. A text taller than the
// box (or, on one line, wider) passes through it after the scrolling
// layout's delay; the user does not drag it. To its users it is a text
// layout: the text operations go to the inner one.
#include <cstdint>

#include "KaClipLayout.h"
#include "KaITextLayout.h"
#include "KaScrollingLayout.h"
#include "KaTextLayout.h"

class KaExtendedTextLayout : public KaClipLayout, public virtual KaITextLayout
{
public:
    KaExtendedTextLayout();
    ~KaExtendedTextLayout() override;

    // KaITextLayout. A new text (setStyledText, setText) starts again from
    // its beginning and waits for the delay before it scrolls.
    void setKerning(bool kerning) override;
    bool kerning() override;
    void setStyledText(TiXmlNode* n) override;
    void setText(const KaString& markup) override;
    KaString text() override;
    KaVector2s32 textSize() override;
    void clear() override;
    void setInterLine(float interLine) override;
    void applyDocumentAttributes(TiXmlElement* element) override;
    // Re-anchors the text (MultiLine: centred in x, first line at the top;
    // SingleLine: left edge, centred in y) and scrolls along y or x.
    void setWrapMode(int mode) override;
    int wrapMode() override;
    bool underline() override;
    void setUnderline(bool underline) override;
    void setTextSizeType(int type) override;
    int textSizeType() override;
    void setTextSizeProportionalToWidth(int width) override;
    int textSizeProportionalToWidth() override;

    // The scrolling layout's delay before the cycle (milliseconds), and the
    // speed of both its phases (box lengths per second).
    void setAutoScrollDelay(int32_t delay);
    void setAutoScrollSpeed(float speed);

    // The box's only child, and its content. Both live as long as the box.
    KaScrollingLayout scrollingLayout;
    KaTextLayout textLayout;

private:
    KaExtendedTextLayout(const KaExtendedTextLayout&) = delete;
    KaExtendedTextLayout& operator=(const KaExtendedTextLayout&) = delete;

    void restartScroll();
};
