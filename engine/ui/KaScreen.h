#pragma once
// Global description of the drawing area: its size (kept equal to the main
// window's), the renderer drawing into it, a change signal and the colour the
// screen is cleared with.
#include "foundation/KaColor.h"
#include "foundation/KaSignal.h"
#include "foundation/KaVector.h"

class KaRenderer;

class KaScreen
{
public:
    // Get-or-create accessor; the screen is never deleted.
    static KaScreen* instance();

    // Size (0, 0, 0), no renderer, opaque black.
    KaScreen();
    virtual ~KaScreen();

    // Components from 0 to 1; each times 255, truncated toward zero, and its
    // low 8 bits kept.
    void setColor(float r, float g, float b, float a);

    KaVector3f32 size;
    KaRenderer* renderer; // not owned
    KaSignal0Param onChanged;
    KaColor color;

private:
    KaScreen(const KaScreen&) = delete;
    KaScreen& operator=(const KaScreen&) = delete;
};
