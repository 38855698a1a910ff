/*
 * Places children one after another along a direction and gives the node the size of the result.
 * updateSize lets the base class work out the size the user asked for; layoutChildren then
 * measures the children, derives the gap that fills that size and places them. It borrows
 * m_sizeType and m_userSize to set the final size, and updateSize restores both.
 */
#include "KaListLayout.h"

#include <cfloat>

namespace {

float maxOf(float a, float b)
{
    return a < b ? b : a;
}

// The gap g held between lo and hi; the upper bound wins.
float bounded(float g, float lo, float hi)
{
    if (hi < g)
        return hi;
    if (lo > g)
        return lo;
    return g;
}

} // namespace

KaListLayout::KaListLayout()
    : direction(0.0f, 1.0f, 0.0f),
      minimumMargin(-1000000.0f, -1000000.0f, -1000000.0f),
      maximumMargin(FLT_MAX, FLT_MAX, FLT_MAX)
{
}

KaListLayout::~KaListLayout()
{
}

void KaListLayout::updateSize()
{
    // Tested here too, because the base call lowers the mark.
    if (!m_sizeDirty)
        return;
    KaLayout::updateSize();
    // The layout pass sizes the node after its content; what the user asked
    // for is put back without marking anything.
    const CoordinatesType userType = m_sizeType;
    const KaVector3f32 requested = m_userSize;
    layoutChildren();
    m_sizeType = userType;
    // Assigned directly: the setters would raise m_sizeDirty and every read would lay out again.
    m_userSize = requested;
}

void KaListLayout::layoutChildren()
{
    const int n = childCount();
    const float w = m_size.x;
    const float h = m_size.y;

    // Extent of the content when every child starts at the running offset.
    KaVector3f32 s(0.0f, 0.0f, 0.0f);
    KaVector3f32 m(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < n; ++i) {
        KaI3DObject2* c = child(i);
        if (!c)
            continue;
        const KaVector3f32 cs = c->size();
        // Three children of 100 by 50 under direction (0, 1, 0) give an extent of 100 by 150.
        m.x = maxOf(m.x, s.x + cs.x);
        m.y = maxOf(m.y, s.y + cs.y);
        m.z = maxOf(m.z, s.z + cs.z);
        s.x = s.x + cs.x * direction.x;
        s.y = s.y + cs.y * direction.y;
        s.z = s.z + cs.z * direction.z;
    }

    KaVector3f32 g(0.0f, 0.0f, 0.0f);
    if (n > 1) {
        const float steps = float(n - 1);
        // In a list 300 high those three get gaps of (300 - 150) / 2 = 75. A maximumMargin.y of
        // 0.1 limits them to 30, and the list becomes 210 high. A negative gap makes children
        // overlap.
        g = KaVector3f32((w - m.x) / steps, (h - m.y) / steps, (0.0f - m.z) / steps);
    }
    g.x = bounded(g.x, minimumMargin.x * w, maximumMargin.x * w);
    g.y = bounded(g.y, minimumMargin.y * h, maximumMargin.y * h);
    g.z = bounded(g.z, minimumMargin.z * 0.0f, maximumMargin.z * 0.0f);

    m_sizeType = Pixel;
    if (n > 0) {
        const float steps = float(n - 1);
        m_userSize = KaVector3f32(steps * g.x + m.x, steps * g.y + m.y, steps * g.z + m.z);
    } else {
        m_userSize = m;
    }
    m_sizeDirty = true;
    // Named by class, as the virtual call would come back into this method.
    KaLayout::updateSize();

    // The size just set, read without asking for a recomputation.
    const float listW = m_size.x;
    const float listH = m_size.y;
    const float epsilon = 1.1920929e-7f;
    KaVector3f32 p(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < n; ++i) {
        KaI3DObject2* c = child(i);
        if (!c)
            continue;
        // Read again, since the new list size may have changed children sized in percent.
        const KaVector3f32 cs = c->size();
        KaILayout* layout = dynamic_cast<KaILayout*>(c);
        if (layout) {
            layout->setPositionType(Percent);
            // The fraction names the child's centre, which suits an anchor of 0.5: with gaps of 75
            // the second child starts at 125, and 150 / 300 = 0.5.
            if (listW > epsilon && listH > epsilon && zSize() > epsilon)
                c->setPosition(KaVector3f32((p.x + cs.x / 2.0f) / listW, (p.y + cs.y / 2.0f) / listH,
                                            p.z + cs.z / 2.0f));
            else
                c->setPosition(KaVector3f32(0.5f, 0.5f, 0.0f));
        } else {
            c->setPosition(KaVector3f32(p.x + cs.x / 2.0f, p.y + cs.y / 2.0f, p.z + cs.z / 2.0f));
        }
        p.x = p.x + cs.x * direction.x + g.x;
        p.y = p.y + cs.y * direction.y + g.y;
        p.z = p.z + cs.z * direction.z + g.z;
    }
}
