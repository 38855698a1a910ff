/*
 * Nests a text layout in a scrolling layout inside this clip layout, so that long text scrolls by
 * itself within the box. Text operations are forwarded to the text layout, and setting a new text
 * also restarts the scroll. The wrap mode ties the two inner layouts together: anchor, position
 * and scroll direction change as one, and the content is then attached again.
 */
#include "KaExtendedTextLayout.h"

namespace {

// Each vector serves as both anchor and position, pinning a point of the text to the same point of
// the box: the middle of the top edge, or the middle of the left edge.
const KaVector3f32 kMultiLineAnchor(0.5f, 0.0f, 0.0f);
const KaVector3f32 kSingleLineAnchor(0.0f, 0.5f, 0.0f);

} // namespace

KaExtendedTextLayout::KaExtendedTextLayout()
{
    const float z = userSize().z;
    scrollingLayout.setSizeType(Percent);
    scrollingLayout.setSize(KaVector3f32(1.0f, 1.0f, z));

    textLayout.setSizeType(Percent);
    textLayout.setSize(KaVector3f32(1.0f, 1.0f, z));
    textLayout.setAnchor(kMultiLineAnchor);
    textLayout.setPosition(kMultiLineAnchor);
    textLayout.setWrapMode(KaTextBase2::MultiLine);

    // Attached only after the text has its anchor and position, because the scrolling layout takes
    // the content's place at this moment as its start.
    scrollingLayout.setContentLayout(&textLayout);
    scrollingLayout.setDirection(KaVector3f32(0.0f, 1.0f, 0.0f));
    scrollingLayout.setMouseControl(false);
    scrollingLayout.setEnclose(true);
    scrollingLayout.setAutoScrollLoop(1);
    scrollingLayout.setAutoScrollDelay(4000);
    scrollingLayout.setAutoScrollAnimation1Enabled(true);
    scrollingLayout.setAutoScrollAnimation1Delay(0);
    // At 0.1 box lengths per second, text moves by one full box length in 10 seconds, after the
    // initial wait of 4 seconds.
    scrollingLayout.setAutoScrollAnimation1Speed(0.1f);
    scrollingLayout.setAutoScrollAnimation2Enabled(false);
    scrollingLayout.setAutoScrollAnimation2Delay(0);
    scrollingLayout.setAutoScrollAnimation2Speed(0.1f);

    KaLayout::addChild(&scrollingLayout);
}

KaExtendedTextLayout::~KaExtendedTextLayout()
{
}

void KaExtendedTextLayout::restartScroll()
{
    // Back to the start first, then a new cycle, so the delay runs while the beginning of the text
    // is showing.
    scrollingLayout.resetScroll();
    scrollingLayout.startAutoScroll();
}

void KaExtendedTextLayout::setKerning(bool kerning)
{
    textLayout.setKerning(kerning);
}

bool KaExtendedTextLayout::kerning()
{
    return textLayout.kerning();
}

void KaExtendedTextLayout::setStyledText(TiXmlNode* n)
{
    textLayout.setStyledText(n);
    restartScroll();
}

void KaExtendedTextLayout::setText(const KaString& markup)
{
    textLayout.setText(markup);
    restartScroll();
}

KaString KaExtendedTextLayout::text()
{
    return textLayout.text();
}

KaVector2s32 KaExtendedTextLayout::textSize()
{
    return textLayout.textSize();
}

void KaExtendedTextLayout::clear()
{
    textLayout.clear();
}

void KaExtendedTextLayout::setInterLine(float interLine)
{
    textLayout.setInterLine(interLine);
}

void KaExtendedTextLayout::applyDocumentAttributes(TiXmlElement* element)
{
    textLayout.applyDocumentAttributes(element);
}

void KaExtendedTextLayout::setWrapMode(int mode)
{
    // A mode that is neither of the two leaves anchor, position and direction alone, but the
    // content is still attached again and the mode passed on.
    if (mode == KaTextBase2::MultiLine) {
        textLayout.setAnchor(kMultiLineAnchor);
        textLayout.setPosition(kMultiLineAnchor);
        scrollingLayout.setDirection(KaVector3f32(0.0f, 1.0f, 0.0f));
    } else if (mode == KaTextBase2::SingleLine) {
        textLayout.setAnchor(kSingleLineAnchor);
        textLayout.setPosition(kSingleLineAnchor);
        scrollingLayout.setDirection(KaVector3f32(1.0f, 0.0f, 0.0f));
    }
    // Set again, so that the new place becomes the start position.
    if (KaLayout* content = scrollingLayout.contentLayout()) {
        scrollingLayout.removeChild(content);
        scrollingLayout.setContentLayout(nullptr);
    }
    scrollingLayout.setContentLayout(&textLayout);
    textLayout.setWrapMode(mode);
}

int KaExtendedTextLayout::wrapMode()
{
    return textLayout.wrapMode();
}

bool KaExtendedTextLayout::underline()
{
    return textLayout.underline();
}

void KaExtendedTextLayout::setUnderline(bool underline)
{
    textLayout.setUnderline(underline);
}

void KaExtendedTextLayout::setTextSizeType(int type)
{
    textLayout.setTextSizeType(type);
}

int KaExtendedTextLayout::textSizeType()
{
    return textLayout.textSizeType();
}

void KaExtendedTextLayout::setTextSizeProportionalToWidth(int width)
{
    textLayout.setTextSizeProportionalToWidth(width);
}

int KaExtendedTextLayout::textSizeProportionalToWidth()
{
    return textLayout.textSizeProportionalToWidth();
}

void KaExtendedTextLayout::setAutoScrollDelay(int32_t delay)
{
    // The delay must not be negative: the conversion to unsigned would turn -1 into 4294967295
    // milliseconds, about 49 days.
    scrollingLayout.setAutoScrollDelay(uint32_t(delay));
}

void KaExtendedTextLayout::setAutoScrollSpeed(float speed)
{
    // The second phase gets the speed although the constructor disables it, so both keep the same
    // pace if it is enabled through scrollingLayout.
    scrollingLayout.setAutoScrollAnimation1Speed(speed);
    scrollingLayout.setAutoScrollAnimation2Speed(speed);
}
