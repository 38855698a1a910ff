#include "KaRand.h"

namespace {
// Linear congruential generator with the classic 15-bit output.
unsigned long g_state = 1;
}

void kaSrand(unsigned int seed)
{
    g_state = seed;
}

int kaRand()
{
    g_state = (g_state * 214013UL + 2531011UL) & 0xFFFFFFFFUL;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}
