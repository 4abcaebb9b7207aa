#include "game2d/channel_tables.h"

#include "game2d/byte_lookup_vbmi.h"

#include <algorithm>
#include <cstdlib>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VIRNAK_WASHES_AVX2 1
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

std::optional<ChannelSteps> stepsOf(const ChannelTables& tables) {
    ChannelSteps steps;
    for (int c = 0; c < 3; ++c) {
        const auto& table = curve(tables, c);
        const auto i = std::size_t(c);
        steps.start[i] = table[0];
        // Where the curve's distance from the values grows or shrinks by some, as many thresholds.
        for (unsigned v = 1; v < 256; ++v) {
            const int change = (int(table[v]) - int(v)) - (int(table[v - 1]) - int(v - 1));
            auto& thresholds = change > 0 ? steps.up[i] : steps.down[i];
            for (int n = 0; n < std::abs(change); ++n) thresholds.push_back(std::uint8_t(v - 1));
            if (thresholds.size() > ChannelSteps::kMost) return std::nullopt;
        }
    }
    return steps;
}

std::optional<ChannelWash> computedWashOf(const ChannelTables& tables) {
    if (const std::optional<ChannelScale> scale = scaleOf(tables)) return ChannelWash{scale, {}};
    if (std::optional<ChannelSteps> steps = stepsOf(tables)) return ChannelWash{std::nullopt, std::move(*steps)};
    return std::nullopt;
}

std::uint8_t washedChannel(const ChannelWash& wash, int channel, unsigned v) {
    const auto c = std::size_t(channel);
    if (wash.scale) return scaledChannel(v, (*wash.scale)[c]);
    unsigned x = v + wash.steps.start[c];
    for (const std::uint8_t t : wash.steps.up[c]) x += v > t ? 1u : 0u;
    for (const std::uint8_t t : wash.steps.down[c]) x -= v > t ? 1u : 0u;
    return std::uint8_t(x);
}

bool areWashes(const ChannelTables& tables, const std::vector<ChannelWash>& washes) {
    for (int c = 0; c < 3; ++c) {
        const auto& table = curve(tables, c);
        for (unsigned v = 0; v < 256; ++v) {
            unsigned x = v;
            for (const ChannelWash& wash : washes) x = washedChannel(wash, c, x);
            if (table[v] != x) return false;
        }
    }
    return true;
}

void mapChannelsPortable(const QRgb* from, QRgb* to, int count, const ChannelTables& tables) {
    // Plain pointers and shifts in the loop over every pixel: an unoptimised build calls no accessor per
    // pixel.
    const std::uint8_t* const red = tables.red.data();
    const std::uint8_t* const green = tables.green.data();
    const std::uint8_t* const blue = tables.blue.data();
    for (const QRgb* const end = from + count; from != end; ++from, ++to) {
        const QRgb c = *from;
        *to = 0xff000000u | QRgb(red[(c >> 16) & 0xffu]) << 16 | QRgb(green[(c >> 8) & 0xffu]) << 8 |
              QRgb(blue[c & 0xffu]);
    }
}

void mapChannelsPortable(QRgb* pixels, int count, const ChannelTables& tables) {
    mapChannelsPortable(pixels, pixels, count, tables);
}

#ifdef VIRNAK_HAS_VBMI_PATH
namespace {

using vbmi::ByteTable;
using vbmi::loadTable;
using vbmi::lookUp;

VIRNAK_VBMI_TARGET void mapChannelsVbmi(const QRgb* from, QRgb* to, int count, const ChannelTables& tables) {
    const ByteTable red = loadTable(tables.red.data());
    const ByteTable green = loadTable(tables.green.data());
    const ByteTable blue = loadTable(tables.blue.data());
    // Bytes of a pixel in memory: blue, green, red, alpha.
    constexpr __mmask64 kGreen = 0x2222222222222222ull;
    constexpr __mmask64 kRed = 0x4444444444444444ull;
    const __m512i opaque = _mm512_set1_epi32(int(0xff000000u));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m512i v = _mm512_loadu_si512(from + i);
        __m512i out = lookUp(blue, v);
        out = _mm512_mask_blend_epi8(kGreen, out, lookUp(green, v));
        out = _mm512_mask_blend_epi8(kRed, out, lookUp(red, v));
        // The alpha lanes took the blue table's value: opaque instead.
        out = _mm512_or_si512(out, opaque);
        _mm512_storeu_si512(to + i, out);
    }
    mapChannelsPortable(from + i, to + i, count - i, tables);
}

}  // namespace
#endif

#ifdef VIRNAK_WASHES_AVX2
namespace {

#define VIRNAK_AVX2_TARGET __attribute__((target("avx2")))

/// Washes computed at most: more are looked up.
constexpr std::size_t kMostWashes = 4;

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

/// A wash laid out for eight pixels at a time. Bytes of a pixel in memory: blue, green, red, alpha (whose
/// value is of no matter: it becomes opaque).
struct WashLanes {
    bool scale = false;
    __m256i factors;  // a scale's, per 16-bit channel
    // Steps: the start per byte, and thresholds compared as signed bytes (value ^ 0x80); a channel with
    // fewer thresholds than the others has ones no value passes.
    __m256i start;
    int ups = 0, downs = 0;
    __m256i up[ChannelSteps::kMost + 1], down[ChannelSteps::kMost + 1];
};

VIRNAK_AVX2_TARGET __m256i pixelBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return _mm256_set1_epi32(int(std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b));
}

/// The thresholds `which` (up or down) of the three channels as signed bytes, padded with ones no value
/// passes to an even count (they are compared two at a time).
VIRNAK_AVX2_TARGET int thresholdLanes(const std::array<std::vector<std::uint8_t>, 3>& which, __m256i* lanes) {
    constexpr std::uint8_t kNone = 0x7f;  // 255 ^ 0x80: no value lies above it
    const std::size_t most = std::max({which[0].size(), which[1].size(), which[2].size()});
    const int count = int(most + most % 2);
    const auto at = [&](int c, int i) {
        const auto& t = which[std::size_t(c)];
        return std::size_t(i) < t.size() ? std::uint8_t(t[std::size_t(i)] ^ 0x80u) : kNone;
    };
    for (int i = 0; i < count; ++i) lanes[i] = pixelBytes(at(0, i), at(1, i), at(2, i), kNone);
    return count;
}

VIRNAK_AVX2_TARGET void layOut(const ChannelWash& wash, WashLanes& lanes) {
    if (wash.scale) {
        lanes.scale = true;
        const auto r = short((*wash.scale)[0]), g = short((*wash.scale)[1]), b = short((*wash.scale)[2]);
        lanes.factors = _mm256_setr_epi16(b, g, r, 255, b, g, r, 255, b, g, r, 255, b, g, r, 255);
        return;
    }
    const ChannelSteps& steps = wash.steps;
    lanes.start = pixelBytes(steps.start[0], steps.start[1], steps.start[2], 0);
    lanes.ups = thresholdLanes(steps.up, lanes.up);
    lanes.downs = thresholdLanes(steps.down, lanes.down);
}

/// Each 16-bit lane of `x` times its factor, over 255 rounded as scaledChannel does.
VIRNAK_AVX2_TARGET inline __m256i scaleLanes(__m256i x, __m256i factors) {
    x = _mm256_mullo_epi16(x, factors);
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), _mm256_set1_epi16(0x80)), 8);
}

/// Each byte of `v` moved by its steps: a compare and an add per threshold, two at a time on two sums
/// (wrapping as the curve does).
VIRNAK_AVX2_TARGET inline __m256i stepLanes(__m256i v, const WashLanes& lanes) {
    const __m256i s = _mm256_xor_si256(v, _mm256_set1_epi8(char(0x80)));
    __m256i even = lanes.start, odd = _mm256_setzero_si256();
    for (int i = 0; i < lanes.ups; i += 2) {
        even = _mm256_sub_epi8(even, _mm256_cmpgt_epi8(s, lanes.up[i]));
        odd = _mm256_sub_epi8(odd, _mm256_cmpgt_epi8(s, lanes.up[i + 1]));
    }
    for (int i = 0; i < lanes.downs; i += 2) {
        even = _mm256_add_epi8(even, _mm256_cmpgt_epi8(s, lanes.down[i]));
        odd = _mm256_add_epi8(odd, _mm256_cmpgt_epi8(s, lanes.down[i + 1]));
    }
    return _mm256_add_epi8(v, _mm256_add_epi8(even, odd));
}

/// The tables' washes, eight pixels at a time; consecutive scales stay widened to 16 bits between them.
VIRNAK_AVX2_TARGET void mapChannelsComputedAvx2(const QRgb* from, std::ptrdiff_t fromStride, QRgb* to,
                                                std::ptrdiff_t toStride, int count, int rows,
                                                const ChannelTables& tables) {
    WashLanes washes[kMostWashes];
    const int n = int(tables.washes.size());
    for (int w = 0; w < n; ++w) layOut(tables.washes[std::size_t(w)], washes[w]);
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
    const __m256i zero = _mm256_setzero_si256();
    for (int row = 0; row < rows; ++row, from += fromStride, to += toStride) {
        int i = 0;
        for (; i + 8 <= count; i += 8) {
            __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i)), low, high;
            bool wide = false;
            for (int w = 0; w < n; ++w) {
                const WashLanes& wash = washes[w];
                if (wash.scale) {
                    if (!wide) low = _mm256_unpacklo_epi8(v, zero), high = _mm256_unpackhi_epi8(v, zero);
                    wide = true;
                    low = scaleLanes(low, wash.factors);
                    high = scaleLanes(high, wash.factors);
                    continue;
                }
                if (wide) v = _mm256_packus_epi16(low, high);
                wide = false;
                v = stepLanes(v, wash);
            }
            if (wide) v = _mm256_packus_epi16(low, high);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_or_si256(v, opaque));
        }
        mapChannelsPortable(from + i, to + i, count - i, tables);
    }
}

}  // namespace
#endif

void mapChannels(const QRgb* from, std::ptrdiff_t fromStride, QRgb* to, std::ptrdiff_t toStride, int count,
                 int rows, const ChannelTables& tables) {
#ifdef VIRNAK_HAS_VBMI_PATH
    if (vbmi::vbmiAvailable()) {
        for (int row = 0; row < rows; ++row)
            mapChannelsVbmi(from + row * fromStride, to + row * toStride, count, tables);
        return;
    }
#endif
#ifdef VIRNAK_WASHES_AVX2
    if (!tables.washes.empty() && tables.washes.size() <= kMostWashes && hasAvx2()) {
        mapChannelsComputedAvx2(from, fromStride, to, toStride, count, rows, tables);
        return;
    }
#endif
    for (int row = 0; row < rows; ++row)
        mapChannelsPortable(from + row * fromStride, to + row * toStride, count, tables);
}

void mapChannels(QRgb* pixels, int count, const ChannelTables& tables, int rows, std::ptrdiff_t stride) {
    mapChannels(pixels, stride, pixels, stride, count, rows, tables);
}

}  // namespace game2d
