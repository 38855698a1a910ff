#include "KaScreen.h"

#include <cmath>
#include <cstdint>

namespace {

KaScreen* g_screen = nullptr;

// Truncation toward zero, then the low 8 bits. Values an int cannot hold
// (huge or not a number) give 0 rather than an undefined conversion.
uint8_t channel(float v)
{
    const float scaled = v * 255.0f;
    if (!(std::fabs(scaled) < 2147483648.0f))
        return 0;
    return static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int32_t>(scaled)) & 0xFFu);
}

} // namespace

KaScreen* KaScreen::instance()
{
    if (!g_screen)
        g_screen = new KaScreen();
    return g_screen;
}

KaScreen::KaScreen()
    : size(0.0f, 0.0f, 0.0f),
      renderer(nullptr),
      color(0, 0, 0, 255)
{
}

KaScreen::~KaScreen()
{
    if (g_screen == this)
        g_screen = nullptr;
}

void KaScreen::setColor(float r, float g, float b, float a)
{
    color = KaColor(channel(r), channel(g), channel(b), channel(a));
}
