#pragma once
// A layout that places its children one after another along a direction
// and spreads them over its own size, the gaps kept between two bounds.
#include "KaLayout.h"

class KaListLayout : public KaLayout
{
public:
    KaListLayout();
    ~KaListLayout() override;

    // Lays the children out whenever the size is recomputed; the node's size
    // becomes that of the content, the user's settings are kept.
    void updateSize() override;

    // Per-axis factor of each child's size from one child to the next:
    // (0, 1, 0) stacks downwards, (1, 0, 0) from left to right.
    KaVector3f32 direction;
    // Bounds of the gap between two children, as fractions of the list's
    // size per axis. Written directly; nothing is marked dirty.
    KaVector3f32 minimumMargin;
    KaVector3f32 maximumMargin;

protected:
    void layoutChildren();
};
