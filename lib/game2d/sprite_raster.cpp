#include "game2d/sprite_raster.h"

#include <QImage>
#include <QRegion>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VIRNAK_SPRITE_AVX2 1
#endif

#include "game2d/deferred_draws.h"
#include "game2d/image_blit.h"
#include "game2d/painted_bounds.h"
#include "game2d/premultiplied_pixel.h"
#include "game2d/row_bands.h"
#include "game2d/sprite_batch.h"

namespace game2d {

namespace {

using premultiplied::byteMul;
using premultiplied::Pixel;

/// The tint times the opacity, per channel, in 256ths.
struct Factors {
    Pixel a, r, g, b;
};

#if !defined(__SSE2__)
/// Each byte of `x` and `y` weighed (256 - w) : w, for w in [0, 256).
inline Pixel lerp(Pixel x, Pixel y, Pixel w) {
    const Pixel iw = 256 - w;
    const Pixel rb = (((x & 0xff00ffu) * iw + (y & 0xff00ffu) * w) >> 8) & 0xff00ffu;
    const Pixel ag = (((x >> 8) & 0xff00ffu) * iw + ((y >> 8) & 0xff00ffu) * w) & 0xff00ff00u;
    return ag | rb;
}

/// The bytes of `x` and `y` added, each held at 255.
inline Pixel addSaturated(Pixel x, Pixel y) {
    Pixel rb = (x & 0xff00ffu) + (y & 0xff00ffu);
    Pixel ag = ((x >> 8) & 0xff00ffu) + ((y >> 8) & 0xff00ffu);
    rb |= 0x1000100u - ((rb >> 8) & 0x10001u);
    ag |= 0x1000100u - ((ag >> 8) & 0x10001u);
    return (rb & 0xff00ffu) | ((ag & 0xff00ffu) << 8);
}

inline Pixel tinted(Pixel p, const Factors& f) {
    return (((p >> 24) * f.a >> 8) << 24) | ((((p >> 16) & 0xffu) * f.r >> 8) << 16) |
           ((((p >> 8) & 0xffu) * f.g >> 8) << 8) | ((p & 0xffu) * f.b >> 8);
}
#endif

#if defined(__SSE2__)
/// The bilinear sample of the four texels around a point, tinted and blended over (or added to) `d`,
/// with the four channels of a pixel side by side in 16-bit lanes.
template <bool kAdditive, bool kTinted>
inline Pixel blendSse2(Pixel tl, Pixel tr, Pixel bl, Pixel br, Pixel wx, Pixel wy, __m128i tint, Pixel d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i top =
        _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(tl)), _mm_cvtsi32_si128(int(tr))), zero);
    const __m128i bottom =
        _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(bl)), _mm_cvtsi32_si128(int(br))), zero);
    // Down the columns: (top * (256 - wy) + bottom * wy) / 256, the left pair in the low half.
    __m128i v = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - wy))),
                              _mm_mullo_epi16(bottom, _mm_set1_epi16(short(wy))));
    v = _mm_srli_epi16(v, 8);
    // Across: left * (256 - wx) + right * wx.
    const __m128i weights = _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - wx)), _mm_set1_epi16(short(wx)));
    v = _mm_mullo_epi16(v, weights);
    v = _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_si128(v, 8)), 8);
    if constexpr (kTinted) v = _mm_srli_epi16(_mm_mullo_epi16(v, tint), 8);
    const __m128i dest = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(d)), zero);
    if constexpr (kAdditive) {
        return Pixel(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(v, dest), zero)));
    } else {
        // dest * (255 - source alpha) / 255, rounded, plus the source.
        const __m128i alpha = _mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3));
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(dest, _mm_sub_epi16(_mm_set1_epi16(255), alpha)),
                                  _mm_set1_epi16(128));
        t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        return Pixel(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(v, t), zero)));
    }
}
#endif

/// Texels of a source: `w` x `h` 32-bit pixels from `bits`, rows `stride` bytes apart.
struct Texels {
    const uchar* bits;
    qsizetype stride;
    int w, h;
};

/// Narrows [lo, hi], the pixels x of one row, to those whose coordinate c0 + x dc (c0 at the row's first
/// pixel centre) may fall in [cMin, cMax]: a range one pixel wider on each side than the exact one (the
/// pixels themselves are tested in fixed point).
void narrow(double c0, double dc, double cMin, double cMax, double& lo, double& hi) {
    if (std::abs(dc) < 1e-12) {
        if (c0 < cMin - 1 || c0 > cMax + 1) hi = lo - 1;
        return;
    }
    const double a = (cMin - c0) / dc, b = (cMax - c0) / dc;
    lo = std::max(lo, std::min(a, b) - 1);
    hi = std::min(hi, std::max(a, b) + 1);
}

/// Whether fills take their shortcuts (see setSpriteFillShortcuts).
std::atomic<bool> fillShortcuts{true};

#ifdef VIRNAK_SPRITE_AVX2
#define VIRNAK_AVX2_TARGET __attribute__((target("avx2")))

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

/// Each pixel's weight (0 to 255, one per 32-bit lane) in the four 16-bit lanes of its channels, for the
/// pixels that a byte unpack puts in the low (`kHigh` false) or high half of each 128-bit lane.
template <bool kHigh>
VIRNAK_AVX2_TARGET inline __m256i channelWeights(__m256i w) {
    const __m256i both = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    return kHigh ? _mm256_unpackhi_epi32(both, both) : _mm256_unpacklo_epi32(both, both);
}

/// The low or high half of each 128-bit lane's bytes in 16-bit lanes.
template <bool kHigh>
VIRNAK_AVX2_TARGET inline __m256i widenHalf(__m256i v) {
    return kHigh ? _mm256_unpackhi_epi8(v, _mm256_setzero_si256())
                 : _mm256_unpacklo_epi8(v, _mm256_setzero_si256());
}

/// Half of eight pixels (as a byte unpack splits them): the bilinear sample, tinted, blended with `dest`;
/// the same arithmetic as blendSse2, pixel for pixel.
template <bool kAdditive, bool kTinted, bool kHigh>
VIRNAK_AVX2_TARGET inline __m256i blendHalfAvx2(__m256i tl, __m256i tr, __m256i bl, __m256i br, __m256i wx,
                                                __m256i wy, __m256i tint, __m256i dest) {
    const __m256i y1 = channelWeights<kHigh>(wy), y0 = _mm256_sub_epi16(_mm256_set1_epi16(256), y1);
    const __m256i x1 = channelWeights<kHigh>(wx), x0 = _mm256_sub_epi16(_mm256_set1_epi16(256), x1);
    const __m256i left = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(widenHalf<kHigh>(tl), y0),
                                                            _mm256_mullo_epi16(widenHalf<kHigh>(bl), y1)),
                                           8);
    const __m256i right = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(widenHalf<kHigh>(tr), y0),
                                                             _mm256_mullo_epi16(widenHalf<kHigh>(br), y1)),
                                            8);
    __m256i v =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(left, x0), _mm256_mullo_epi16(right, x1)), 8);
    if constexpr (kTinted) v = _mm256_srli_epi16(_mm256_mullo_epi16(v, tint), 8);
    const __m256i d = widenHalf<kHigh>(dest);
    if constexpr (kAdditive) {
        return _mm256_add_epi16(v, d);
    } else {
        const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)),
                                                     _MM_SHUFFLE(3, 3, 3, 3));
        __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), alpha)),
                                     _mm256_set1_epi16(128));
        t = _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
        return _mm256_add_epi16(v, t);
    }
}

/// The texels at row + column offsets of eight points, loaded one by one: on many processors a gather
/// instruction is slower than eight plain loads.
VIRNAK_AVX2_TARGET inline __m256i texelsAt(const int* texels, const int* row, const int* column) {
    return _mm256_setr_epi32(texels[row[0] + column[0]], texels[row[1] + column[1]],
                             texels[row[2] + column[2]], texels[row[3] + column[3]],
                             texels[row[4] + column[4]], texels[row[5] + column[5]],
                             texels[row[6] + column[6]], texels[row[7] + column[7]]);
}

/// The texels at `at[k]` and `at[k] + 1` of eight points, as two vectors of eight: one 64-bit load a point.
VIRNAK_AVX2_TARGET inline void texelPairsAt(const int* texels, const int* at, __m256i& first, __m256i& second) {
    const auto pair = [&](int k) {
        long long both;
        std::memcpy(&both, texels + at[k], sizeof both);
        return both;
    };
    // Each pair's texels to the low and high halves: [first 0-3 | second 0-3], [first 4-7 | second 4-7].
    const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i low = _mm256_permutevar8x32_epi32(_mm256_setr_epi64x(pair(0), pair(1), pair(2), pair(3)), order);
    const __m256i high = _mm256_permutevar8x32_epi32(_mm256_setr_epi64x(pair(4), pair(5), pair(6), pair(7)), order);
    first = _mm256_permute2x128_si256(low, high, 0x20);
    second = _mm256_permute2x128_si256(low, high, 0x31);
}

/// Whole blocks of eight pixels of one row, from `dst` on, the texel coordinates starting at (fu, fv) and
/// stepping by (du, dv) in 16.16 fixed point, all of which fit 32 bits. Returns the pixels drawn; the
/// caller draws the rest a pixel at a time. Each pixel gets what the pixel loop gives it.
template <bool kAdditive, bool kTinted>
VIRNAK_AVX2_TARGET int fillBlocksAvx2(Pixel* dst, int count, std::int32_t fu, std::int32_t fv,
                                      std::int32_t du, std::int32_t dv, const Texels& src, const Factors& f,
                                      Pixel alphaMask) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i stepU = _mm256_mullo_epi32(lane, _mm256_set1_epi32(du));
    const __m256i stepV = _mm256_mullo_epi32(lane, _mm256_set1_epi32(dv));
    const __m256i wFixed = _mm256_set1_epi32(src.w << 16), hFixed = _mm256_set1_epi32(src.h << 16);
    const __m256i lastX = _mm256_set1_epi32(src.w - 1), lastY = _mm256_set1_epi32(src.h - 1);
    const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi32(1), half = _mm256_set1_epi32(0x8000);
    const __m256i minusOne = _mm256_set1_epi32(-1);
    const __m256i byte = _mm256_set1_epi32(0xff), rowTexels = _mm256_set1_epi32(int(src.stride / 4));
    const __m256i mask = _mm256_set1_epi32(int(alphaMask));
    const __m256i tint = _mm256_setr_epi16(
        short(f.b), short(f.g), short(f.r), short(f.a), short(f.b), short(f.g), short(f.r), short(f.a),
        short(f.b), short(f.g), short(f.r), short(f.a), short(f.b), short(f.g), short(f.r), short(f.a));
    const auto* texels = reinterpret_cast<const int*>(src.bits);
    int x = 0;
    for (; x + 8 <= count; x += 8, fu += 8 * du, fv += 8 * dv) {
        const __m256i u = _mm256_add_epi32(_mm256_set1_epi32(fu), stepU);
        const __m256i v = _mm256_add_epi32(_mm256_set1_epi32(fv), stepV);
        const __m256i outside =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(zero, u), _mm256_cmpgt_epi32(zero, v)),
                            _mm256_or_si256(_mm256_cmpgt_epi32(u, _mm256_sub_epi32(wFixed, one)),
                                            _mm256_cmpgt_epi32(v, _mm256_sub_epi32(hFixed, one))));
        if (_mm256_movemask_epi8(outside) == -1) continue;
        const __m256i su = _mm256_sub_epi32(u, half), sv = _mm256_sub_epi32(v, half);
        const __m256i cu = _mm256_srai_epi32(su, 16), cv = _mm256_srai_epi32(sv, 16);
        __m256i tl, tr, bl, br;
        const __m256i interior =
            _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(cu, minusOne), _mm256_cmpgt_epi32(lastX, cu)),
                             _mm256_and_si256(_mm256_cmpgt_epi32(cv, minusOne), _mm256_cmpgt_epi32(lastY, cv)));
        if (_mm256_movemask_epi8(interior) == -1) {
            // All eight points well inside the source (the usual case): each point's two texels of a row
            // lie side by side, one load each.
            alignas(32) int at[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(at),
                               _mm256_add_epi32(_mm256_mullo_epi32(cv, rowTexels), cu));
            texelPairsAt(texels, at, tl, tr);
            texelPairsAt(texels + src.stride / 4, at, bl, br);
        } else {
            // The four texels around each point, held inside the source (outside points read any texel).
            const __m256i x0 = _mm256_min_epi32(_mm256_max_epi32(cu, zero), lastX);
            const __m256i x1 = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(cu, one), zero), lastX);
            const __m256i y0 =
                _mm256_mullo_epi32(_mm256_min_epi32(_mm256_max_epi32(cv, zero), lastY), rowTexels);
            const __m256i y1 = _mm256_mullo_epi32(
                _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(cv, one), zero), lastY), rowTexels);
            alignas(32) int top[8], bottom[8], left[8], right[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(top), y0);
            _mm256_store_si256(reinterpret_cast<__m256i*>(bottom), y1);
            _mm256_store_si256(reinterpret_cast<__m256i*>(left), x0);
            _mm256_store_si256(reinterpret_cast<__m256i*>(right), x1);
            tl = texelsAt(texels, top, left);
            tr = texelsAt(texels, top, right);
            bl = texelsAt(texels, bottom, left);
            br = texelsAt(texels, bottom, right);
        }
        // Points outside, and the clear margins of a soft sprite, leave the pixel as it is.
        const __m256i keep = _mm256_or_si256(
            outside,
            _mm256_cmpeq_epi32(_mm256_or_si256(_mm256_or_si256(tl, tr), _mm256_or_si256(bl, br)), zero));
        if (_mm256_movemask_epi8(keep) == -1) continue;
        const __m256i wx = _mm256_and_si256(_mm256_srli_epi32(su, 8), byte);
        const __m256i wy = _mm256_and_si256(_mm256_srli_epi32(sv, 8), byte);
        auto* out = reinterpret_cast<__m256i*>(dst + x);
        const __m256i dest = _mm256_loadu_si256(out);
        const __m256i low = blendHalfAvx2<kAdditive, kTinted, false>(tl, tr, bl, br, wx, wy, tint, dest);
        const __m256i high = blendHalfAvx2<kAdditive, kTinted, true>(tl, tr, bl, br, wx, wy, tint, dest);
        const __m256i drawn = _mm256_or_si256(_mm256_packus_epi16(low, high), mask);
        _mm256_storeu_si256(out, _mm256_blendv_epi8(drawn, dest, keep));
    }
    return x;
}
#endif

/// One sprite over the device rectangle `area` of `target`: `toTexel` maps device points to texels.
template <bool kAdditive, bool kTinted>
void fillSprite(QImage& target, Pixel alphaMask, const QRect& area, const Texels& src,
                const QTransform& toTexel, const Factors& f, const PaintedBounds& painted) {
    constexpr double kOne = 65536.0;
    const std::int64_t wFixed = std::int64_t(src.w) << 16, hFixed = std::int64_t(src.h) << 16;
    const std::int64_t du = std::llround(toTexel.m11() * kOne), dv = std::llround(toTexel.m12() * kOne);
#if defined(__SSE2__)
    const __m128i tint = _mm_setr_epi16(short(f.b), short(f.g), short(f.r), short(f.a), 0, 0, 0, 0);
#endif
    auto* const dstBits = const_cast<uchar*>(target.constBits());
    const qsizetype dstStride = target.bytesPerLine();
    const bool shortcuts = fillShortcuts.load(std::memory_order_relaxed);
    // Rows are narrowed to the source, or with the shortcuts to where its painted texels may be sampled
    // (pixels beyond them sample clear texels, which leave the pixel as it is).
    const PaintedBounds whole{false, 0, double(src.w), 0, double(src.h), 0, 0, 0, 0};
    const PaintedBounds& limits = shortcuts ? painted : whole;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const double cx = area.left() + 0.5, cy = y + 0.5;
        const double u0 = toTexel.m11() * cx + toTexel.m21() * cy + toTexel.dx();
        const double v0 = toTexel.m12() * cx + toTexel.m22() * cy + toTexel.dy();
        double lo = 0, hi = area.width();
        narrow(u0, toTexel.m11(), limits.uMin, limits.uMax, lo, hi);
        narrow(v0, toTexel.m12(), limits.vMin, limits.vMax, lo, hi);
        if (shortcuts) {
            narrow(u0 + v0, toTexel.m11() + toTexel.m12(), limits.sumMin, limits.sumMax, lo, hi);
            narrow(u0 - v0, toTexel.m11() - toTexel.m12(), limits.diffMin, limits.diffMax, lo, hi);
        }
        if (hi < lo) continue;
        const int first = std::max(0, int(std::floor(lo)));
        const int end = std::min(area.width(), int(std::ceil(hi)) + 1);
        // Stepped in fixed point from the row's left end, so that a pixel's coordinates do not depend on
        // where its row was narrowed to.
        std::int64_t fu = std::llround(u0 * kOne) + first * du;
        std::int64_t fv = std::llround(v0 * kOne) + first * dv;
        Pixel* dst = reinterpret_cast<Pixel*>(dstBits + y * dstStride) + area.left();
        int x = first;
#ifdef VIRNAK_SPRITE_AVX2
        // Eight pixels at a time where the row's coordinates fit 32 bits.
        const std::int64_t lastU = fu + std::int64_t(end - first) * du,
                           lastV = fv + std::int64_t(end - first) * dv;
        const auto fits = [](std::int64_t a, std::int64_t b) {
            return std::min(a, b) > -(std::int64_t(1) << 30) && std::max(a, b) < (std::int64_t(1) << 30);
        };
        if (shortcuts && end - first >= 8 && fits(fu, lastU) && fits(fv, lastV) &&
            wFixed < (std::int64_t(1) << 30) && hFixed < (std::int64_t(1) << 30) && hasAvx2()) {
            const int done = fillBlocksAvx2<kAdditive, kTinted>(dst + first, end - first, std::int32_t(fu),
                                                                std::int32_t(fv), std::int32_t(du),
                                                                std::int32_t(dv), src, f, alphaMask);
            x += done;
            fu += done * du;
            fv += done * dv;
        }
#endif
        for (; x < end; ++x, fu += du, fv += dv) {
            if (fu < 0 || fv < 0 || fu >= wFixed || fv >= hFixed) continue;
            // Texel centres sit at half texels: the four around the point, held inside the source.
            const std::int64_t su = fu - 0x8000, sv = fv - 0x8000;
            const int x0 = std::max(0, int(su >> 16)), x1 = std::min(src.w - 1, int(su >> 16) + 1);
            const int y0 = std::max(0, int(sv >> 16)), y1 = std::min(src.h - 1, int(sv >> 16) + 1);
            const auto* r0 = reinterpret_cast<const Pixel*>(src.bits + y0 * src.stride);
            const auto* r1 = reinterpret_cast<const Pixel*>(src.bits + y1 * src.stride);
            const Pixel tl = r0[x0], tr = r0[x1], bl = r1[x0], br = r1[x1];
            if ((tl | tr | bl | br) == 0) continue;  // the clear margins of a soft sprite
            const Pixel wx = Pixel(su >> 8) & 0xffu, wy = Pixel(sv >> 8) & 0xffu;
            Pixel& d = dst[x];
#if defined(__SSE2__)
            d = blendSse2<kAdditive, kTinted>(tl, tr, bl, br, wx, wy, tint, d) | alphaMask;
#else
            Pixel s = lerp(lerp(tl, tr, wx), lerp(bl, br, wx), wy);
            if constexpr (kTinted) s = tinted(s, f);
            if (s == 0) continue;
            if constexpr (kAdditive) {
                d = addSaturated(s, d) | alphaMask;
            } else {
                const Pixel sa = s >> 24;
                d = (sa == 255 ? s : s + byteMul(d, 255 - sa)) | alphaMask;
            }
#endif
        }
    }
}

using FillFunction = void (*)(QImage&, Pixel, const QRect&, const Texels&, const QTransform&, const Factors&,
                              const PaintedBounds&);

FillFunction fillFor(bool additive, bool tint) {
    if (additive) return tint ? &fillSprite<true, true> : &fillSprite<true, false>;
    return tint ? &fillSprite<false, true> : &fillSprite<false, false>;
}

/// One sprite's fill, worked out before any pixel is drawn.
struct SpriteFill {
    QImage reduced;  // the halved source, when the sprite samples one
    Texels texels;
    QTransform toTexel;
    QRect bounds;
    PaintedBounds painted;
    Factors factors;
    FillFunction fill = nullptr;
};

/// A batch covering this many pixels or more is drawn in bands of rows side by side.
constexpr qint64 kBandedPixels = 100'000;

/// The painter's clip as device rectangles within `target` (the whole image without one); false when it
/// is not a set of upright rectangles.
bool deviceClipRects(const QPainter& painter, const QTransform& base, const QImage& target, std::vector<QRect>& clip) {
    if (!painter.hasClipping()) {
        clip.push_back(target.rect());
        return true;
    }
    if (base.type() > QTransform::TxScale) return false;
    for (const QRect& r : base.map(painter.clipRegion())) clip.push_back(r.intersected(target.rect()));
    return true;
}

/// Works out where a sprite whose texels are set lands through `t` (from the source's own pixels to the
/// device) and which of its texels are painted; false when it draws nothing.
bool placeFill(SpriteFill& sprite, qint64 imageKey, const QRect& source, int reduction, const QTransform& t) {
    sprite.painted = keptPaintedBounds(imageKey, source, reduction, sprite.texels.bits, sprite.texels.stride,
                                       sprite.texels.w, sprite.texels.h);
    if (sprite.painted.empty) return false;
    const QTransform toDevice =
        QTransform::fromScale(double(source.width()) / sprite.texels.w, double(source.height()) / sprite.texels.h) * t;
    bool invertible = false;
    sprite.toTexel = toDevice.inverted(&invertible);
    if (!invertible) return false;
    sprite.bounds = toDevice.mapRect(QRectF(0, 0, sprite.texels.w, sprite.texels.h)).toAlignedRect();
    return true;
}

}  // namespace

void setSpriteFillShortcuts(bool on) {
    fillShortcuts.store(on);
}

bool drawsFasterIntoImage(const QPainter& painter, const SpriteBatch& batch, BlendMode mode) {
    if (mode == BlendMode::Additive) return true;  // the painter has no fast path for added light
    if (mode != BlendMode::Normal) return false;
    // Plain sprites that stay upright draw faster through the painter, which has fast paths for moved
    // and scaled images; turned ones it samples one by one, so a large batch of them goes direct, in bands.
    // Under an upright view, a sprite is turned when its own transform turns it (a mirror only scales).
    const QTransform base = painter.deviceTransform();
    const bool turned = base.type() > QTransform::TxScale ||
                        std::any_of(batch.sprites().begin(), batch.sprites().end(),
                                    [](const BatchSprite& s) { return s.transform.ssin != 0; });
    if (!turned) return false;  // the ground's many tiles, asked about every frame
    qint64 pixels = 0;
    for (const BatchSprite& s : batch.sprites()) {
        const QRect bounds = (s.transform.toQTransform() * base)
                                 .mapRect(QRectF(QPointF(0, 0), s.source.size()))
                                 .toAlignedRect();
        pixels += qint64(bounds.width()) * bounds.height();
        if (pixels >= kBandedPixels) return true;
    }
    return false;
}

bool drawBatchIntoImage(QPainter& painter, const SpriteBatch& batch, BlendMode mode, double opacity) {
    if (mode != BlendMode::Normal && mode != BlendMode::Additive) return false;
    if (!painter.isActive() || !painter.device() || painter.device()->devType() != QInternal::Image)
        return false;
    if (!painter.testRenderHint(QPainter::SmoothPixmapTransform)) return false;
    auto& target = *static_cast<QImage*>(painter.device());
    if (target.format() != QImage::Format_ARGB32_Premultiplied && target.format() != QImage::Format_RGB32)
        return false;
    const QImage& atlas = batch.image();
    if (atlas.format() != QImage::Format_ARGB32_Premultiplied) return false;
    const QTransform base = painter.deviceTransform();
    if (base.type() >= QTransform::TxProject) return false;
    for (const BatchSprite& s : batch.sprites()) {
        if (QRectF(s.source.toRect()) != s.source || !atlas.rect().contains(s.source.toRect())) return false;
    }

    std::vector<QRect> clip;
    if (!deviceClipRects(painter, base, target, clip)) return false;

    // Writing where the painter writes: the buffer it took when it began, even if the image has been
    // shared since.
    const Pixel alphaMask = target.format() == QImage::Format_RGB32 ? 0xff000000u : 0;
    const double baseOpacity = painter.opacity();
    const FillFunction fillPlain = fillFor(mode == BlendMode::Additive, false);
    const FillFunction fillTinted = fillFor(mode == BlendMode::Additive, true);
    std::vector<SpriteFill> fills;
    fills.reserve(batch.sprites().size());
    qint64 pixels = 0;
    for (const BatchSprite& s : batch.sprites()) {
        const double alpha = s.tint.alphaF() * opacity * baseOpacity;
        if (alpha <= 0) continue;
        const QRect source = s.source.toRect();
        if (source.isEmpty()) continue;
        const QTransform t = s.placement() * base;
        SpriteFill sprite;
        // Drawn small, a sprite is sampled from its source halved (as often as it stays sharp).
        const double deviceScale = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
        const int reduction = SpriteBatch::reductionFor(source.size(), deviceScale);
        sprite.texels = Texels{atlas.constBits() + source.y() * atlas.bytesPerLine() + source.x() * 4,
                               atlas.bytesPerLine(), source.width(), source.height()};
        if (reduction > 0) {
            sprite.reduced = batch.reducedSource(source, reduction);
            sprite.texels = Texels{sprite.reduced.constBits(), sprite.reduced.bytesPerLine(),
                                   sprite.reduced.width(), sprite.reduced.height()};
        }
        if (!placeFill(sprite, atlas.cacheKey(), source, reduction, t)) continue;

        const auto factor = [alpha](double channel) {
            return Pixel(std::clamp(std::lround(channel * alpha * 256), 0L, 256L));
        };
        sprite.factors =
            Factors{factor(1.0), factor(s.tint.redF()), factor(s.tint.greenF()), factor(s.tint.blueF())};
        if (sprite.factors.a == 0) continue;
        const Factors& f = sprite.factors;
        sprite.fill = f.a == 256 && f.r == 256 && f.g == 256 && f.b == 256 ? fillPlain : fillTinted;
        for (const QRect& c : clip) {
            const QRect area = sprite.bounds.intersected(c);
            pixels += qint64(area.width()) * area.height();
        }
        fills.push_back(std::move(sprite));
    }

    // Every sprite over the rows top..bottom, in order: bands of rows are drawn side by side, each pixel
    // by one thread in the batch's order, so the image is the one a single pass makes.
    const auto drawRows = [&](int top, int bottom) {
        for (const SpriteFill& sprite : fills) {
            for (const QRect& c : clip) {
                QRect area = sprite.bounds.intersected(c);
                area.setTop(std::max(area.top(), top));
                area.setBottom(std::min(area.bottom(), bottom));
                if (!area.isEmpty())
                    sprite.fill(target, alphaMask, area, sprite.texels, sprite.toTexel, sprite.factors,
                                sprite.painted);
            }
        }
    };
    if (pixels < kBandedPixels)
        drawRows(0, target.height() - 1);
    else
        drawRowBands(target.height(), drawRows);
    return true;
}

namespace {

/// A large batch of untinted sprites in normal blending, placed for drawing as the painter's own blits over
/// any band of rows (see blitBatchInBands).
struct BandedBlits {
    struct Blit {
        QTransform toDevice;
        QRect bounds;
        double alpha;
        QRectF source;
        /// Set for a sprite that lands unturned and unscaled: blended directly at `at`, over its spans.
        std::shared_ptr<const RowSpans> spans;
        QPoint at;
    };
    QImage atlas;
    QRect clip;
    QPainter::RenderHints hints;
    std::vector<Blit> blits;
    qint64 pixels = 0;

    /// Draws every sprite over the rows of `band` (clipped to the batch's clip) of the pixels of `target`.
    void drawRows(const QImage& target, int top, int bottom) const;
};

std::optional<BandedBlits> placeBandedBlits(const QPainter& painter, const SpriteBatch& batch, double opacity) {
    if (!painter.isActive() || !painter.device() || painter.device()->devType() != QInternal::Image)
        return std::nullopt;
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver) return std::nullopt;
    const auto& target = *static_cast<const QImage*>(painter.device());
    if (target.format() != QImage::Format_ARGB32_Premultiplied && target.format() != QImage::Format_RGB32)
        return std::nullopt;
    const QTransform base = painter.deviceTransform();
    BandedBlits placed;
    placed.clip = target.rect();
    if (painter.hasClipping()) {
        const QRegion region = base.map(painter.clipRegion());
        if (region.rectCount() != 1) return std::nullopt;
        placed.clip = placed.clip.intersected(region.boundingRect());
    }
    const QRect clip = placed.clip;
    placed.atlas = batch.image();
    placed.hints = painter.renderHints();
    placed.blits.reserve(batch.sprites().size());
    const double baseOpacity = painter.opacity();
    const QImage& atlas = batch.image();
    const bool direct = canBlitImages() && atlas.format() == QImage::Format_ARGB32_Premultiplied;
    const bool viewMoves = base.type() <= QTransform::TxTranslate;
    for (const BatchSprite& s : batch.sprites()) {
        if ((s.tint.rgb() & 0xffffffu) != 0xffffffu) return std::nullopt;
        const double alpha = s.tint.alphaF() * opacity * baseOpacity;
        if (alpha <= 0) continue;
        // The ground's many tiles are only moved: their placement is worked out without matrices.
        const bool moved = viewMoves && s.transform.scos == 1 && s.transform.ssin == 0 && !s.flipX;
        const QTransform t = moved ? QTransform::fromTranslate(s.transform.tx + base.dx(), s.transform.ty + base.dy())
                                   : s.placement() * base;
        // A filtered edge reaches a pixel beyond the sprite's own.
        const QRect bounds = (moved ? QRectF(QPointF(t.dx(), t.dy()), s.source.size())
                                    : t.mapRect(QRectF(QPointF(0, 0), s.source.size())))
                                 .toAlignedRect()
                                 .adjusted(-1, -1, 1, 1);
        const int visibleWidth = std::min(bounds.right(), clip.right()) - std::max(bounds.left(), clip.left()) + 1;
        const int visibleHeight = std::min(bounds.bottom(), clip.bottom()) - std::max(bounds.top(), clip.top()) + 1;
        if (visibleWidth <= 0 || visibleHeight <= 0) continue;
        placed.pixels += qint64(visibleWidth) * visibleHeight;
        BandedBlits::Blit blit{t, bounds, alpha, s.source, nullptr, QPoint()};
        if (direct && (moved || t.type() <= QTransform::TxTranslate) && QRectF(s.source.toRect()) == s.source) {
            blit.spans = keptRowSpans(atlas, s.source.toRect());
            blit.at = blitOrigin(QPointF(t.dx(), t.dy()));
        }
        placed.blits.push_back(std::move(blit));
    }
    if (placed.pixels < kBandedPixels) return std::nullopt;
    return placed;
}

void BandedBlits::drawRows(const QImage& target, int top, int bottom) const {
    // Each band draws over the whole frame's pixels, clipped to the band's rows: unscaled sprites blended
    // directly, others through a painter of its own. (A painter over the band's rows alone would place
    // sprites from coordinates moved by the band's top, and a sprite at half a pixel would round to another
    // pixel than in the band above.)
    const QRect band = clip.intersected(QRect(0, top, target.width(), bottom - top + 1));
    if (band.isEmpty()) return;
    QImage frame(const_cast<uchar*>(target.constBits()), target.width(), target.height(), target.bytesPerLine(),
                 target.format());
    std::optional<QPainter> p;
    for (const Blit& b : blits) {
        // Every sprite kept meets the clip, and a band spans the clip's width: only rows decide.
        if (b.bounds.top() > band.bottom() || b.bounds.bottom() < band.top()) continue;
        if (b.spans) {
            blitImageOver(frame, b.at, atlas, b.source.toRect(), band, blitOpacity(b.alpha), b.spans.get());
            continue;
        }
        if (!p) {
            p.emplace(&frame);
            p->setRenderHints(hints);
            p->setClipRect(band);
        }
        p->setTransform(b.toDevice);
        p->setOpacity(b.alpha);
        p->drawImage(QRectF(0, 0, b.source.width(), b.source.height()), atlas, b.source);
    }
}

}  // namespace

bool blitBatchInBands(QPainter& painter, const SpriteBatch& batch, double opacity) {
    const std::optional<BandedBlits> placed = placeBandedBlits(painter, batch, opacity);
    if (!placed) return false;
    const QImage& target = *static_cast<const QImage*>(painter.device());
    drawRowBands(target.height(), [&](int top, int bottom) { placed->drawRows(target, top, bottom); });
    return true;
}

bool holdBatchInBands(const QPainter& painter, const SpriteBatch& batch, double opacity, DeferredDraws& held) {
    std::optional<BandedBlits> placed = placeBandedBlits(painter, batch, opacity);
    if (!placed) return false;
    const qint64 pixels = placed->pixels;
    const QRect clip = placed->clip;
    held.addRows(clip, pixels, [placed = std::make_shared<const BandedBlits>(std::move(*placed))](
                                   const QImage& target, int top, int bottom) { placed->drawRows(target, top, bottom); });
    return true;
}

}  // namespace game2d
