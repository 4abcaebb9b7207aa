#include "game2d/channel_tables.h"

#include "game2d/byte_lookup_vbmi.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VIRNAK_SCALES_AVX2 1
#endif

namespace game2d {

namespace {

const std::array<std::uint8_t, 256>& curve(const ChannelTables& tables, int channel) {
    return channel == 0 ? tables.red : channel == 1 ? tables.green : tables.blue;
}

}  // namespace

std::optional<ChannelScale> scaleOf(const ChannelTables& tables) {
    ChannelScale scale{};
    for (int c = 0; c < 3; ++c) {
        const auto& table = curve(tables, c);
        scale[std::size_t(c)] = table[255];  // 255 scaled by k is k
        for (unsigned v = 0; v < 256; ++v)
            if (table[v] != scaledChannel(v, table[255])) return std::nullopt;
    }
    return scale;
}

bool areScales(const ChannelTables& tables, const std::vector<ChannelScale>& scales) {
    for (int c = 0; c < 3; ++c) {
        const auto& table = curve(tables, c);
        for (unsigned v = 0; v < 256; ++v) {
            unsigned x = v;
            for (const ChannelScale& k : scales) x = scaledChannel(x, k[std::size_t(c)]);
            if (table[v] != x) return false;
        }
    }
    return true;
}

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

#ifdef VIRNAK_HAS_VBMI_PATH
namespace {

using vbmi::ByteTable;
using vbmi::loadTable;
using vbmi::lookUp;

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

}  // namespace
#endif

#ifdef VIRNAK_SCALES_AVX2
namespace {

#define VIRNAK_AVX2_TARGET __attribute__((target("avx2")))

/// Scales computed at most: more washes than that are looked up.
constexpr std::size_t kMaxScales = 4;

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

/// Each 16-bit lane of `x` times its factor, over 255 rounded as scaledChannel does.
VIRNAK_AVX2_TARGET inline __m256i scaleLanes(__m256i x, __m256i factors) {
    x = _mm256_mullo_epi16(x, factors);
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), _mm256_set1_epi16(0x80)), 8);
}

/// The tables' scales, eight pixels at a time.
VIRNAK_AVX2_TARGET void mapChannelsScaledAvx2(QRgb* pixels, int count, const ChannelTables& tables) {
    // Bytes of a pixel in memory: blue, green, red, alpha (whose factor is of no matter: it becomes opaque).
    __m256i factors[kMaxScales];
    const int steps = int(tables.scales.size());
    for (int s = 0; s < steps; ++s) {
        const ChannelScale& k = tables.scales[std::size_t(s)];
        const auto r = short(k[0]), g = short(k[1]), b = short(k[2]);
        factors[s] = _mm256_setr_epi16(b, g, r, 255, b, g, r, 255, b, g, r, 255, b, g, r, 255);
    }
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        auto* at = reinterpret_cast<__m256i*>(pixels + i);
        const __m256i v = _mm256_loadu_si256(at);
        __m256i low = _mm256_unpacklo_epi8(v, zero), high = _mm256_unpackhi_epi8(v, zero);
        for (int s = 0; s < steps; ++s) {
            low = scaleLanes(low, factors[s]);
            high = scaleLanes(high, factors[s]);
        }
        _mm256_storeu_si256(at, _mm256_or_si256(_mm256_packus_epi16(low, high), opaque));
    }
    mapChannelsPortable(pixels + i, count - i, tables);
}

}  // namespace
#endif

void mapChannels(QRgb* pixels, int count, const ChannelTables& tables) {
#ifdef VIRNAK_HAS_VBMI_PATH
    if (vbmi::vbmiAvailable()) {
        mapChannelsVbmi(pixels, count, tables);
        return;
    }
#endif
#ifdef VIRNAK_SCALES_AVX2
    if (!tables.scales.empty() && tables.scales.size() <= kMaxScales && hasAvx2()) {
        mapChannelsScaledAvx2(pixels, count, tables);
        return;
    }
#endif
    mapChannelsPortable(pixels, count, tables);
}

}  // namespace game2d
