#include "game2d/channel_tables.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VIRNAK_CHANNEL_VBMI 1
#endif

namespace game2d {

void mapChannelsPortable(QRgb* pixels, int count, const ChannelTables& tables) {
    // Plain pointers and shifts in the loop over every pixel: an unoptimised build calls no accessor per
    // pixel.
    const std::uint8_t* const red = tables.red.data();
    const std::uint8_t* const green = tables.green.data();
    const std::uint8_t* const blue = tables.blue.data();
    for (QRgb* const end = pixels + count; pixels != end; ++pixels) {
        const QRgb c = *pixels;
        *pixels = 0xff000000u | QRgb(red[(c >> 16) & 0xffu]) << 16 | QRgb(green[(c >> 8) & 0xffu]) << 8 |
                  QRgb(blue[c & 0xffu]);
    }
}

#ifdef VIRNAK_CHANNEL_VBMI
namespace {

#define VIRNAK_VBMI_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

/// A 256-entry byte table in four registers: a lookup is two 128-entry permutes, chosen by the top bit.
struct ByteTable {
    __m512i low0, low1, high0, high1;
};

VIRNAK_VBMI_TARGET ByteTable loadTable(const std::uint8_t* table) {
    return {_mm512_loadu_si512(table), _mm512_loadu_si512(table + 64), _mm512_loadu_si512(table + 128),
            _mm512_loadu_si512(table + 192)};
}

VIRNAK_VBMI_TARGET __m512i lookUp(const ByteTable& t, __m512i index) {
    const __m512i low = _mm512_permutex2var_epi8(t.low0, index, t.low1);
    const __m512i high = _mm512_permutex2var_epi8(t.high0, index, t.high1);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high);
}

VIRNAK_VBMI_TARGET void mapChannelsVbmi(QRgb* pixels, int count, const ChannelTables& tables) {
    const ByteTable red = loadTable(tables.red.data());
    const ByteTable green = loadTable(tables.green.data());
    const ByteTable blue = loadTable(tables.blue.data());
    // Bytes of a pixel in memory: blue, green, red, alpha.
    constexpr __mmask64 kGreen = 0x2222222222222222ull;
    constexpr __mmask64 kRed = 0x4444444444444444ull;
    const __m512i opaque = _mm512_set1_epi32(int(0xff000000u));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m512i v = _mm512_loadu_si512(pixels + i);
        __m512i out = lookUp(blue, v);
        out = _mm512_mask_blend_epi8(kGreen, out, lookUp(green, v));
        out = _mm512_mask_blend_epi8(kRed, out, lookUp(red, v));
        // The alpha lanes took the blue table's value: opaque instead.
        out = _mm512_or_si512(out, opaque);
        _mm512_storeu_si512(pixels + i, out);
    }
    mapChannelsPortable(pixels + i, count - i, tables);
}

bool hasVbmi() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has;
}

}  // namespace
#endif

bool mapChannelsVectorised() {
#ifdef VIRNAK_CHANNEL_VBMI
    return hasVbmi();
#else
    return false;
#endif
}

void mapChannels(QRgb* pixels, int count, const ChannelTables& tables) {
#ifdef VIRNAK_CHANNEL_VBMI
    if (hasVbmi()) {
        mapChannelsVbmi(pixels, count, tables);
        return;
    }
#endif
    mapChannelsPortable(pixels, count, tables);
}

}  // namespace game2d
