#pragma once
// A screen looked at as a player sees it, with the measures of
// ScreenRects.h and the pixels of the frame last shown: every text it shows
// is readable and every control it offers can be clicked. What fails is
// named with its rectangle, so that a failure says what covers what.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KaTestText.h"
#include "ScreenRects.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaCheckboxLayout.h"
#include "ui/KaClipLayout.h"
#include "ui/KaExtendedTextLayout.h"
#include "ui/KaTextLayout.h"

namespace katest {

// The RGBA (red in the top byte) of a pixel of the frame last shown, in
// columns and rows from the window's top-left corner.
typedef std::function<uint32_t(int x, int y)> PixelReader;

// The smallest text a player reads without leaning in: 12 pixels of font
// in a window 720 pixels high, in proportion to the window's height.
inline float minimumTextPixels()
{
    return 12.0f * KaMainWindow::instance()->size().y / 720.0f;
}

// Where the glyphs of a text layout lie: as wide as the laid-out text,
// placed by its alignment, as high as the layout (which takes its text's
// height).
inline ScreenRect glyphRect(KaTextLayout* text)
{
    ScreenRect r = screenRect(text);
    const float width = float(text->textSize().x);
    switch (text->textBase().alignment()) {
    case KaTextBase2::Right:
        r.left = r.right - width;
        break;
    case KaTextBase2::Center: {
        const float middle = (r.left + r.right) / 2.0f;
        r.left = middle - width / 2.0f;
        r.right = middle + width / 2.0f;
        break;
    }
    default:
        r.right = r.left + width;
        break;
    }
    return r;
}

// The rectangle a button or a check box answers clicks in: its hit zone's
// when it has one.
inline ScreenRect clickRect(KaLayout* layout)
{
    KaLayout* zone = nullptr;
    if (KaButtonLayout* button = dynamic_cast<KaButtonLayout*>(layout))
        zone = button->hitZone();
    else if (KaCheckboxLayout* box = dynamic_cast<KaCheckboxLayout*>(layout))
        zone = box->hitZone();
    return screenRect(zone ? zone : layout);
}

// The layout takes the clicks over it away from what lies behind: a shown
// button or check box that does not let them through (a disabled button
// swallows them too).
inline bool takesClicks(KaLayout* layout)
{
    if (!layout->visible() || !layout->worldVisible())
        return false;
    if (KaButtonLayout* button = dynamic_cast<KaButtonLayout*>(layout))
        return !button->clickPassThrough;
    if (KaCheckboxLayout* box = dynamic_cast<KaCheckboxLayout*>(layout))
        return !box->clickPassThrough;
    return false;
}

namespace detail {

inline bool shown(KaLayout* layout)
{
    return layout->visible() && layout->worldVisible() && layout->worldColor().a != 0;
}

inline ScreenRect meet(const ScreenRect& a, const ScreenRect& b)
{
    return ScreenRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
}

// Some pixel of the area shows the colour: what is drawn over a text there
// lets it through (a frame round it, a see-through part of a picture).
inline bool showsColour(const PixelReader& pixel, const ScreenRect& area, const KaColor& colour)
{
    const int tolerance = 24;
    const KaVector3f32 window = KaMainWindow::instance()->size();
    const int x1 = std::min(int(area.right), int(window.x)), y1 = std::min(int(area.bottom), int(window.y));
    for (int y = std::max(int(area.top), 0); y < y1; ++y)
        for (int x = std::max(int(area.left), 0); x < x1; ++x) {
            const uint32_t c = pixel(x, y);
            if (std::abs(int(c >> 24) - int(colour.r)) <= tolerance &&
                std::abs(int((c >> 16) & 0xFF) - int(colour.g)) <= tolerance &&
                std::abs(int((c >> 8) & 0xFF) - int(colour.b)) <= tolerance)
                return true;
        }
    return false;
}

// The layout, or a layout under it that is no control of its own, draws
// something: the control shows itself (an empty hit zone does not).
inline bool showsItself(KaI3DObject2* node)
{
    KaLayout* layout = dynamic_cast<KaLayout*>(node);
    if (layout && !layout->visible())
        return false;
    if (layout && drawsPixels(layout))
        return true;
    for (int i = 0; i < node->childCount(); ++i) {
        KaI3DObject2* child = node->child(i);
        if (child && !dynamic_cast<KaButtonLayout*>(child) && showsItself(child))
            return true;
    }
    return false;
}

// Depth first, in drawing order: every click taker after the target
// (outside the target's own children) whose click rectangle holds the
// point.
inline void collectClickTakers(KaI3DObject2* node, KaLayout* target, float x, float y, bool& after,
                               std::vector<std::string>& found)
{
    for (int i = 0; i < node->childCount(); ++i) {
        KaI3DObject2* child = node->child(i);
        if (!child)
            continue;
        KaLayout* layout = dynamic_cast<KaLayout*>(child);
        if (layout == target) {
            after = true;
            continue;
        }
        if (layout && !layout->visible())
            continue;
        if (after && layout && takesClicks(layout)) {
            const ScreenRect r = clickRect(layout);
            if (x > r.left && x < r.right && y > r.top && y < r.bottom)
                found.push_back(layout->name().c_str());
        }
        collectClickTakers(child, target, x, y, after, found);
    }
}

inline std::string joined(const std::vector<std::string>& names)
{
    std::string all;
    for (const std::string& name : names)
        all += (all.empty() ? "" : ", ") + name;
    return all;
}

inline std::string textFaults(const PixelReader& pixel, KaTextLayout* text, const ScreenRect& window)
{
    std::ostringstream fault;
    const std::string name = std::string("text \"") + text->text().c_str() + "\" (" + text->name().c_str() + ")";
    const ScreenRect glyphs = glyphRect(text);
    // A clip cuts off what crosses its edge; a text wholly outside it is
    // scrolled away, not shown. A box of its own that scrolls its text by
    // itself lets all of it pass.
    for (KaI3DObject2* up = text->parent(); up; up = up->parent()) {
        KaClipLayout* clip = dynamic_cast<KaClipLayout*>(up);
        KaExtendedTextLayout* scrolling = dynamic_cast<KaExtendedTextLayout*>(up);
        if (!clip || (scrolling && &scrolling->textLayout == text))
            continue;
        const ScreenRect edge = screenRect(clip);
        if (!edge.overlaps(glyphs))
            return std::string();
        if (!edge.contains(glyphs))
            fault << name << " " << glyphs << " is cut by " << clip->name().c_str() << " " << edge << "; ";
    }
    if (!window.contains(glyphs))
        fault << name << " " << glyphs << " leaves the window " << window << "; ";
    const ScreenRect box = screenRect(text);
    if (!box.contains(glyphs))
        fault << name << " " << glyphs << " runs out of its box " << box << "; ";
    // What is drawn after the text over its glyphs, where none of the
    // text's colour shows through.
    std::vector<std::string> covers;
    const KaColor colour = text->textBase().colorAt(0);
    for (KaLayout* cover : layoutsDrawnOver(text, glyphs)) {
        const ScreenRect r = dynamic_cast<KaITextLayout*>(cover) ? textRect(cover) : screenRect(cover);
        if (!showsColour(pixel, meet(r, glyphs), colour))
            covers.push_back(cover->name().c_str());
    }
    if (!covers.empty())
        fault << name << " " << glyphs << " lies under " << joined(covers) << "; ";
    const float minimum = minimumTextPixels();
    if (float(text->textBase().fontSize()) < minimum - 0.5f)
        fault << name << " is " << text->textBase().fontSize() << " pixels high, under " << minimum << "; ";
    return fault.str();
}

inline std::string controlFaults(KaButtonLayout* button, const ScreenRect& window)
{
    std::ostringstream fault;
    const std::string name = std::string("button ") + button->name().c_str();
    // Where it is drawn: a control parked wholly off the window waits
    // there to slide in; one that shows must show whole.
    const ScreenRect r = screenRect(button);
    if (r.overlaps(window) && !window.contains(r))
        fault << name << " " << r << " leaves the window " << window << "; ";
    std::vector<std::string> takers;
    bool after = false;
    collectClickTakers(KaMainWindow::instance(), button, (r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f, after,
                       takers);
    if (!takers.empty())
        fault << name << " " << r << " lies under " << joined(takers) << ", which take its clicks; ";
    return fault.str();
}

inline void collectUnreadable(const PixelReader& pixel, KaI3DObject2* node, const ScreenRect& window,
                              std::vector<std::string>& faults)
{
    KaLayout* layout = dynamic_cast<KaLayout*>(node);
    if (layout && !layout->visible())
        return;
    KaTextLayout* text = dynamic_cast<KaTextLayout*>(node);
    if (text && shown(text) && text->text().length() != 0) {
        const std::string fault = textFaults(pixel, text, window);
        if (!fault.empty())
            faults.push_back(fault);
    }
    KaButtonLayout* button = dynamic_cast<KaButtonLayout*>(node);
    if (button && shown(button) && button->isEnabled() && showsItself(button)) {
        const std::string fault = controlFaults(button, window);
        if (!fault.empty())
            faults.push_back(fault);
    }
    for (int i = 0; i < node->childCount(); ++i)
        if (KaI3DObject2* child = node->child(i))
            collectUnreadable(pixel, child, window, faults);
}

} // namespace detail

// What a player cannot read or click on the screen (the layout and all it
// holds) in the frame last shown: a text that leaves the window, its clip
// or its box, lies under something drawn after it that hides its colour,
// or is set under minimumTextPixels(); a control shown and enabled that
// sticks out of the window or whose middle lies under something drawn
// after it that takes its clicks. Empty when every part reads and clicks.
inline std::vector<std::string> unreadableParts(const PixelReader& pixel, KaLayout* screen)
{
    std::vector<std::string> faults;
    const KaVector3f32 size = KaMainWindow::instance()->size();
    if (screen)
        detail::collectUnreadable(pixel, screen, ScreenRect{0.0f, 0.0f, size.x, size.y}, faults);
    return faults;
}

// The same as an assertion: the failure lists every fault.
inline ::testing::AssertionResult readsAndClicks(const PixelReader& pixel, KaLayout* screen)
{
    if (!screen)
        return ::testing::AssertionFailure() << "no screen";
    const std::vector<std::string> faults = unreadableParts(pixel, screen);
    if (faults.empty())
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << screen->name().c_str() << ":";
    for (const std::string& fault : faults)
        failure << "\n  " << fault;
    return failure;
}

// A text of a screen: it says these words, laid out whole inside the screen
// and clear of every control given.
inline ::testing::AssertionResult saysWholeAndClear(KaLayout* screen, KaLayout* text, const std::string& words,
                                                    const std::vector<KaLayout*>& controls)
{
    KaITextLayout* laidOut = dynamic_cast<KaITextLayout*>(text);
    if (!screen || !laidOut)
        return ::testing::AssertionFailure() << "no such screen or text";
    const ScreenRect drawn = textRect(text);
    if (!screenRect(screen).contains(drawn))
        return ::testing::AssertionFailure() << "drawn at " << drawn << ", beyond the screen " << screenRect(screen);
    for (KaLayout* control : controls)
        if (control && screenRect(control).overlaps(drawn))
            return ::testing::AssertionFailure() << "drawn at " << drawn << " over " << screenRect(control);
    const std::string said = plainText(laidOut->text().c_str());
    if (said != words)
        return ::testing::AssertionFailure() << "says \"" << said << "\"";
    return ::testing::AssertionSuccess();
}

} // namespace katest
