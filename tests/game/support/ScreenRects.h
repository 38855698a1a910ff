#pragma once
// Where things are drawn on the window, in pixels from its top-left
// corner: a layout's rectangle, the laid-out text of a text layout, and
// what the frame draws over a rectangle after a given layout. A test that
// measures with these fails when one widget covers or sticks out of
// another, whatever the pictures look like.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "base/ParticleEffect.h"
#include "scene/KaTiledSurface.h"
#include "ui/KaITextLayout.h"
#include "ui/KaLayout.h"
#include "ui/KaMainWindow.h"
#include "ui/KaSpriteLayout.h"

namespace katest {

struct ScreenRect
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool empty() const { return right <= left || bottom <= top; }
    // They share more than an edge (a pixel's rounding is no overlap).
    bool overlaps(const ScreenRect& other) const
    {
        const float slack = 1.0f;
        return !empty() && !other.empty() && left + slack < other.right && other.left + slack < right &&
               top + slack < other.bottom && other.top + slack < bottom;
    }
    // The other lies inside, to a pixel.
    bool contains(const ScreenRect& other) const
    {
        const float slack = 1.0f;
        return other.left >= left - slack && other.right <= right + slack && other.top >= top - slack &&
               other.bottom <= bottom + slack;
    }
    // Shrunk by those shares of the width and height on each side.
    ScreenRect inset(float shareX, float shareY) const
    {
        const float dx = (right - left) * shareX, dy = (bottom - top) * shareY;
        return ScreenRect{left + dx, top + dy, right - dx, bottom - dy};
    }
};

inline std::ostream& operator<<(std::ostream& out, const ScreenRect& r)
{
    return out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

// The layout's rectangle as last laid out (a text layout takes its text's
// height once drawn); empty for none.
inline ScreenRect screenRect(KaLayout* layout)
{
    if (!layout)
        return ScreenRect();
    const KaVector3f32 size = layout->size();
    const KaMatrix4x4 world = layout->worldTransformationMatrix();
    const KaVector3f32 a = world * KaVector3f32(-size.x / 2.0f, -size.y / 2.0f, 0.0f);
    const KaVector3f32 b = world * KaVector3f32(size.x / 2.0f, size.y / 2.0f, 0.0f);
    const KaVector3f32 window = KaMainWindow::instance()->size();
    const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    return ScreenRect{x0 + window.x / 2.0f, y0 + window.y / 2.0f, x1 + window.x / 2.0f, y1 + window.y / 2.0f};
}

// The text a text layout shows: as wide as the laid-out text, centred in
// the layout as the game's labels are, as high as the layout; empty for a
// layout that is no text or shows none.
inline ScreenRect textRect(KaLayout* layout)
{
    KaITextLayout* text = dynamic_cast<KaITextLayout*>(layout);
    if (!text || text->text().length() == 0)
        return ScreenRect();
    ScreenRect r = screenRect(layout);
    const float middle = (r.left + r.right) / 2.0f;
    const float half = float(text->textSize().x) / 2.0f;
    r.left = middle - half;
    r.right = middle + half;
    return r;
}

// The layout puts pixels on the screen: a shown, not see-through picture
// or a text.
inline bool drawsPixels(KaLayout* layout)
{
    if (!layout->visible() || !layout->worldVisible() || layout->worldColor().a == 0)
        return false;
    if (KaSpriteLayout* sprite = dynamic_cast<KaSpriteLayout*>(layout))
        return sprite->surface && sprite->surface->isLoaded();
    KaITextLayout* text = dynamic_cast<KaITextLayout*>(layout);
    return text && text->text().length() != 0;
}

namespace detail {

// Depth first, in drawing order: every drawing layout after the target
// (outside the target's own children) whose rectangle meets the area.
inline void collectDrawnOver(KaI3DObject2* node, KaLayout* target, const ScreenRect& area, bool& after,
                             std::vector<KaLayout*>& found)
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
        // A sparkle flies over for a moment and hides nothing for long.
        if (dynamic_cast<Particle*>(child))
            continue;
        if (after && layout && drawsPixels(layout)) {
            const ScreenRect r = dynamic_cast<KaITextLayout*>(layout) ? textRect(layout) : screenRect(layout);
            if (r.overlaps(area))
                found.push_back(layout);
        }
        collectDrawnOver(child, target, area, after, found);
    }
}

} // namespace detail

// What the frame draws over the area after the target: empty when nothing
// covers it.
inline std::vector<KaLayout*> layoutsDrawnOver(KaLayout* target, const ScreenRect& area)
{
    std::vector<KaLayout*> found;
    bool after = false;
    detail::collectDrawnOver(KaMainWindow::instance(), target, area, after, found);
    return found;
}

// Their names.
inline std::vector<std::string> drawnOver(KaLayout* target, const ScreenRect& area)
{
    std::vector<std::string> names;
    for (KaLayout* layout : layoutsDrawnOver(target, area))
        names.push_back(layout->name().c_str());
    return names;
}

// An area of a picture of width x height, given in the picture's pixels,
// on the screen where the picture is shown over that rectangle.
inline ScreenRect onPicture(const ScreenRect& shown, float width, float height, const ScreenRect& area)
{
    const float sx = (shown.right - shown.left) / width, sy = (shown.bottom - shown.top) / height;
    return ScreenRect{shown.left + area.left * sx, shown.top + area.top * sy, shown.left + area.right * sx,
                      shown.top + area.bottom * sy};
}

// The pixels of that area on the frame last shown that pass the test.
inline int pixelsIn(GameHarness& game, const ScreenRect& drawn, bool (*wanted)(int r, int g, int b))
{
    int n = 0;
    for (int y = int(drawn.top); y < int(drawn.bottom); ++y)
        for (int x = int(drawn.left); x < int(drawn.right); ++x) {
            const uint32_t c = game.pixel(x, y);
            if (wanted(int(c >> 24), int((c >> 16) & 0xFF), int((c >> 8) & 0xFF)))
                ++n;
        }
    return n;
}

} // namespace katest
