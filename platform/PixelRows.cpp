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

// The build targets every x86-64: the wide loops need AVX2, the widest blend AVX-512 with byte
// and word instructions.
bool HasWidePixels() {
    return __builtin_cpu_supports("avx2");
}

bool HasWidestPixels() {
    return HasWidePixels() && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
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

// For the unpacks of BlendSixteen: within each 128-bit quarter (four pixels), the low unpack
// takes the quarter's pixels 0-1 and the high one pixels 2-3; these give every channel lane of
// those pixels the coverage byte of its pixel, from the 16 coverage bytes copied into every
// quarter.
struct Spread {
    alignas(64) int8_t low[64];
    alignas(64) int8_t high[64];
};

constexpr Spread MakeSpread() {
    Spread spread{};
    for (int quarter = 0; quarter < 4; ++quarter)
        for (int pixel = 0; pixel < 2; ++pixel)
            for (int channel = 0; channel < 4; ++channel) {
                const int at = quarter * 16 + pixel * 8 + channel * 2;
                spread.low[at] = static_cast<int8_t>(quarter * 4 + pixel);
                spread.high[at] = static_cast<int8_t>(quarter * 4 + 2 + pixel);
                spread.low[at + 1] = -1; // a zero high byte
                spread.high[at + 1] = -1;
            }
    return spread;
}

constexpr Spread kSpread = MakeSpread();

// BlendEight's arithmetic on sixteen pixels with their coverage bytes; the pixels inked (coverage
// above 0) have their top byte cleared, the others come out as they went in.
__attribute__((target("avx512f,avx512bw,avx512vl"))) inline __m512i
BlendSixteen(__m512i pixels, __m128i sixteen, __mmask16 inked, __m512i colour16, __m512i spreadLow,
             __m512i spreadHigh, __m512i channels) {
    const __m512i zero = _mm512_setzero_si512();
    // (The zeroing form: the plain one trips a false uninitialised warning in GCC 12.)
    const __m512i both = _mm512_maskz_broadcast_i32x4(0xFFFF, sixteen);
    __m512i weightLow = _mm512_shuffle_epi8(both, spreadLow);
    __m512i weightHigh = _mm512_shuffle_epi8(both, spreadHigh);
    weightLow = _mm512_add_epi16(weightLow, _mm512_srli_epi16(weightLow, 7));
    weightHigh = _mm512_add_epi16(weightHigh, _mm512_srli_epi16(weightHigh, 7));
    const __m512i low = _mm512_unpacklo_epi8(pixels, zero);
    const __m512i high = _mm512_unpackhi_epi8(pixels, zero);
    const __m512i mixedLow = _mm512_srli_epi16(
        _mm512_add_epi16(_mm512_slli_epi16(low, 8),
                         _mm512_mullo_epi16(_mm512_sub_epi16(colour16, low), weightLow)),
        8);
    const __m512i mixedHigh = _mm512_srli_epi16(
        _mm512_add_epi16(_mm512_slli_epi16(high, 8),
                         _mm512_mullo_epi16(_mm512_sub_epi16(colour16, high), weightHigh)),
        8);
    const __m512i mixed = _mm512_packus_epi16(mixedLow, mixedHigh);
    return _mm512_mask_and_epi32(mixed, inked, mixed, channels);
}

// BlendPixels sixteen pixels a step. The run's end is read and written under a mask (a masked
// load does not fault on the pixels left out).
__attribute__((target("avx512f,avx512bw,avx512vl"))) void
BlendWidest(uint32_t* target, const uint8_t* coverage, size_t count, uint32_t colour) {
    const __m512i colour16 =
        _mm512_unpacklo_epi8(_mm512_set1_epi32(static_cast<int>(colour)), _mm512_setzero_si512());
    const __m512i spreadLow = _mm512_load_si512(kSpread.low);
    const __m512i spreadHigh = _mm512_load_si512(kSpread.high);
    const __m512i channels = _mm512_set1_epi32(0x00FFFFFF);
    // Whole steps of sixteen pixels are read and written plainly (a pixel of coverage 0 comes
    // out of the arithmetic as it went in, all four bytes); only the run's end is masked.
    for (; count >= 16; count -= 16, target += 16, coverage += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage));
        const __mmask16 inked = _mm_test_epi8_mask(sixteen, sixteen);
        if (inked == 0)
            continue;
        const __m512i pixels = _mm512_loadu_si512(target);
        _mm512_storeu_si512(target, BlendSixteen(pixels, sixteen, inked, colour16, spreadLow,
                                                 spreadHigh, channels));
    }
    if (count == 0)
        return;
    const __mmask16 run = static_cast<__mmask16>((1u << count) - 1);
    const __m128i sixteen = _mm_maskz_loadu_epi8(run, coverage);
    const __mmask16 inked = _mm_test_epi8_mask(sixteen, sixteen);
    if (inked == 0)
        return;
    const __m512i pixels = _mm512_maskz_loadu_epi32(inked, target);
    _mm512_mask_storeu_epi32(
        target, inked,
        BlendSixteen(pixels, sixteen, inked, colour16, spreadLow, spreadHigh, channels));
}

#endif

// The path every call takes: the widest the processor has, until a test picks another.
PixelPath& ActivePath() {
    static PixelPath path = AvailablePixelPaths().back();
    return path;
}

} // namespace

std::vector<PixelPath> AvailablePixelPaths() {
    std::vector<PixelPath> paths{PixelPath::Narrow};
#ifdef SCRIVLET_WIDE_PIXELS
    if (HasWidePixels())
        paths.push_back(PixelPath::Wide);
    if (HasWidestPixels())
        paths.push_back(PixelPath::Widest);
#endif
    return paths;
}

PixelPath UsePixelPath(PixelPath path) {
    const PixelPath before = ActivePath();
    ActivePath() = std::min(path, AvailablePixelPaths().back());
    return before;
}

void FillPixelsWide(uint32_t* first, size_t count, uint32_t pixel) {
#ifdef SCRIVLET_WIDE_PIXELS
    if (ActivePath() != PixelPath::Narrow)
        return FillWide(first, count, pixel);
#endif
    FillNarrow(first, count, pixel);
}

void BlendPixels(uint32_t* target, const uint8_t* coverage, size_t count, uint32_t colour) {
    colour &= 0xFFFFFF;
#ifdef SCRIVLET_WIDE_PIXELS
    switch (ActivePath()) {
    case PixelPath::Widest:
        return BlendWidest(target, coverage, count, colour);
    case PixelPath::Wide:
        return BlendWide(target, coverage, count, colour);
    case PixelPath::Narrow:
        break;
    }
#endif
    BlendNarrow(target, coverage, count, colour);
}
