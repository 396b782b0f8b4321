/*
 * One MT19937 generator, created on first use, serves both drawing and reseeding with 5489.
 */
#include "platform/Random.h"

#include <random>

namespace {

std::mt19937& Generator() {
    static std::mt19937 generator(5489u);
    return generator;
}

} // namespace

uint32_t RandomU32() {
    return static_cast<uint32_t>(Generator()());
}

void ResetRandom() {
    Generator().seed(5489u);
}
