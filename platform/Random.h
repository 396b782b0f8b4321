#pragma once

#include <cstdint>

// The 32-bit Mersenne Twister (MT19937) seeded with 5489 on first use, so every run draws the
// same sequence. Main thread only.
uint32_t RandomU32();
// Starts the sequence again from the seed.
void ResetRandom();
