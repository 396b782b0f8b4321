#include "platform/PixelRows.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SCRIVLET_WIDE_PIXELS 1
#include <immintrin.h>
#endif

namespace {

void FillNarrow(uint32_t* first, size_t count, uint32_t pixel) {
    std::fill(first, first + count, pixel);
}

void BlendNarrow(uint32_t* target, const uint8_t* coverage, size_t count, uint32_t colour) {
    for (size_t i = 0; i < count; ++i)
        target[i] = BlendPixel(target[i], colour, coverage[i]);
}

#ifdef SCRIVLET_WIDE_PIXELS

// Decided once: the build targets every x86-64, the wide loops need AVX2.
bool HasWidePixels() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

__attribute__((target("avx2"))) void FillWide(uint32_t* first, size_t count, uint32_t pixel) {
    // Single pixels up to a 32-byte boundary, so that no wide store straddles two cache lines.
    while (count > 0 && (reinterpret_cast<uintptr_t>(first) & 31) != 0) {
        *first++ = pixel;
        --count;
    }
    const __m256i wide = _mm256_set1_epi32(static_cast<int>(pixel));
    for (; count >= 16; count -= 16, first += 16) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(first), wide);
        _mm256_store_si256(reinterpret_cast<__m256i*>(first + 8), wide);
    }
    if (count >= 8) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(first), wide);
        first += 8;
        count -= 8;
    }
    while (count-- > 0)
        *first++ = pixel;
}

// Eight pixels with their eight coverage bytes (the low eight bytes of `coverage`). The channels
// are widened to 16 bits and computed as target * 256 + (colour - target) * w, which equals
// colour * w + target * (256 - w), lies in 0 .. 255 * 256 and so comes out exact from 16-bit
// arithmetic that wraps. A pixel of coverage 0 keeps all four bytes, any other has its top byte
// cleared, as BlendPixel does.
__attribute__((target("avx2"))) __m256i BlendEight(__m256i pixels, __m128i coverage,
                                                   __m256i colour16) {
    const __m256i zero = _mm256_setzero_si256();
    // Within each 128-bit half, the unpacks take pixels 0-1 and 2-3 of that half; the shuffles
    // give every channel lane of those pixels its coverage byte.
    const __m256i spreadLow =
        _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1, 4, -1, 4, -1, 4,
                         -1, 4, -1, 5, -1, 5, -1, 5, -1, 5, -1);
    const __m256i spreadHigh =
        _mm256_setr_epi8(2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3, -1, 6, -1, 6, -1, 6,
                         -1, 6, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    const __m256i both = _mm256_broadcastsi128_si256(coverage);
    __m256i weightLow = _mm256_shuffle_epi8(both, spreadLow);
    __m256i weightHigh = _mm256_shuffle_epi8(both, spreadHigh);
    weightLow = _mm256_add_epi16(weightLow, _mm256_srli_epi16(weightLow, 7));
    weightHigh = _mm256_add_epi16(weightHigh, _mm256_srli_epi16(weightHigh, 7));
    const __m256i low = _mm256_unpacklo_epi8(pixels, zero);
    const __m256i high = _mm256_unpackhi_epi8(pixels, zero);
    const __m256i mixedLow = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_slli_epi16(low, 8),
                         _mm256_mullo_epi16(_mm256_sub_epi16(colour16, low), weightLow)),
        8);
    const __m256i mixedHigh = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_slli_epi16(high, 8),
                         _mm256_mullo_epi16(_mm256_sub_epi16(colour16, high), weightHigh)),
        8);
    const __m256i mixed = _mm256_packus_epi16(mixedLow, mixedHigh);
    const __m256i untouched = _mm256_cmpeq_epi32(_mm256_cvtepu8_epi32(coverage), zero);
    const __m256i clearTop =
        _mm256_andnot_si256(untouched, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    return _mm256_andnot_si256(clearTop, mixed);
}

__attribute__((target("avx2"))) void BlendWide(uint32_t* target, const uint8_t* coverage,
                                               size_t count, uint32_t colour) {
    const __m256i colour16 =
        _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(colour)), _mm256_setzero_si256());
    for (; count >= 8; count -= 8, target += 8, coverage += 8) {
        uint64_t eight = 0;
        std::memcpy(&eight, coverage, 8);
        if (eight == 0)
            continue;
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(target));
        const __m256i mixed =
            BlendEight(pixels, _mm_cvtsi64_si128(static_cast<long long>(eight)), colour16);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target), mixed);
    }
    if (count == 0)
        return;
    // The last few pixels are read and written under a mask, so nothing beyond the run is
    // touched; their coverage is gathered in a register (a wide load right after narrow stores
    // would wait for the stores).
    uint64_t rest = 0;
    for (size_t i = 0; i < count; ++i)
        rest |= static_cast<uint64_t>(coverage[i]) << (8 * i);
    if (rest == 0)
        return;
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(count)),
                                            _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    int* const pixels = reinterpret_cast<int*>(target);
    const __m256i mixed = BlendEight(_mm256_maskload_epi32(pixels, mask),
                                     _mm_cvtsi64_si128(static_cast<long long>(rest)), colour16);
    _mm256_maskstore_epi32(pixels, mask, mixed);
}

#endif

} // namespace

void FillPixelsWide(uint32_t* first, size_t count, uint32_t pixel) {
#ifdef SCRIVLET_WIDE_PIXELS
    if (HasWidePixels())
        return FillWide(first, count, pixel);
#endif
    FillNarrow(first, count, pixel);
}

void BlendPixels(uint32_t* target, const uint8_t* coverage, size_t count, uint32_t colour) {
    colour &= 0xFFFFFF;
#ifdef SCRIVLET_WIDE_PIXELS
    if (HasWidePixels())
        return BlendWide(target, coverage, count, colour);
#endif
    BlendNarrow(target, coverage, count, colour);
}
