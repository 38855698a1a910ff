#pragma once
// The engine's pseudo-random generator. Its values run from 0 to KA_RAND_MAX
// (32767) on every machine: the engine's formulas were tuned for that range,
// which the host C library does not promise (glibc's rand goes to 2^31-1).

#define KA_RAND_MAX 32767

// Seeds the generator (the same seed gives the same sequence).
void kaSrand(unsigned int seed);

// Next value in 0..KA_RAND_MAX.
int kaRand();
