#include "game2d/image_blit.h"

#include <QHash>
#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VIRNAK_BLIT_AVX2 1
#define VIRNAK_AVX2_TARGET __attribute__((target("avx2")))
#endif

namespace game2d {

namespace {

using Pixel = std::uint32_t;  // 0xAARRGGBB, premultiplied

/// Each byte of `x` times `a` over 255, rounded as the painter rounds.
inline Pixel byteMul(Pixel x, Pixel a) {
    Pixel rb = (x & 0xff00ffu) * a;
    rb = ((rb + ((rb >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    Pixel ag = ((x >> 8) & 0xff00ffu) * a;
    ag = (ag + ((ag >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return ag | rb;
}

/// One texel over one pixel; `constAlpha` in 255ths, 255 for none.
inline Pixel over(Pixel s, Pixel d, Pixel constAlpha) {
    if (constAlpha != 255) s = byteMul(s, constAlpha);
    const Pixel a = s >> 24;
    if (a == 255) return s;
    if (s == 0) return d;
    return s + byteMul(d, 255 - a);
}

#ifdef VIRNAK_BLIT_AVX2
/// Each byte of the eight pixels `x` times the byte of `a` in 16-bit lanes, over 255, rounded as `byteMul`.
VIRNAK_AVX2_TARGET inline __m256i byteMulAvx2(__m256i x, __m256i aLow, __m256i aHigh) {
    const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(0x80);
    __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(x, zero), aLow);
    __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(x, zero), aHigh);
    lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(lo, _mm256_srli_epi16(lo, 8)), half), 8);
    hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(hi, _mm256_srli_epi16(hi, 8)), half), 8);
    return _mm256_packus_epi16(lo, hi);
}

/// The alpha byte of each pixel of `x`, in the 16-bit lanes of its channels, for the low and high
/// halves a byte unpack makes.
VIRNAK_AVX2_TARGET inline void alphaLanes(__m256i x, __m256i& low, __m256i& high) {
    const __m256i alpha = _mm256_srli_epi32(x, 24);
    const __m256i both = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
    low = _mm256_unpacklo_epi32(both, both);
    high = _mm256_unpackhi_epi32(both, both);
}

/// Eight texels over eight pixels, or fewer where `lanes` leaves some out (those are neither read nor
/// written).
template <bool kFaded, bool kPartial>
VIRNAK_AVX2_TARGET inline void blendBlockAvx2(Pixel* dst, const Pixel* src, __m256i lanes, __m256i faded,
                                              __m256i mask) {
    const __m256i alphaBits = _mm256_set1_epi32(int(0xff000000u)), ones = _mm256_set1_epi16(255);
    __m256i s = kPartial ? _mm256_maskload_epi32(reinterpret_cast<const int*>(src), lanes)
                         : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    if constexpr (kFaded) s = byteMulAvx2(s, faded, faded);
    if (_mm256_testz_si256(s, s)) return;  // all clear
    auto* out = reinterpret_cast<__m256i*>(dst);
    __m256i result;
    if (!kPartial &&
        _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alphaBits), alphaBits)) == -1) {
        result = _mm256_or_si256(s, mask);  // all opaque
    } else {
        // Clear texels (and left-out lanes) leave the pixel as it is: 255 255ths of it, rounded, are itself.
        __m256i aLow, aHigh;
        alphaLanes(s, aLow, aHigh);
        const __m256i d = kPartial ? _mm256_maskload_epi32(reinterpret_cast<const int*>(dst), lanes)
                                   : _mm256_loadu_si256(out);
        result = _mm256_or_si256(
            _mm256_add_epi8(s, byteMulAvx2(d, _mm256_sub_epi16(ones, aLow), _mm256_sub_epi16(ones, aHigh))),
            mask);
    }
    if constexpr (kPartial) {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), lanes, result);
    } else {
        _mm256_storeu_si256(out, result);
    }
}

/// Blends `count` texels over the pixels at `dst`, eight at a time and the rest as one partial block.
template <bool kFaded>
VIRNAK_AVX2_TARGET void blendRunAvx2(Pixel* dst, const Pixel* src, int count, Pixel constAlpha,
                                     Pixel alphaMask) {
    const __m256i faded = _mm256_set1_epi16(short(constAlpha)), mask = _mm256_set1_epi32(int(alphaMask));
    int x = 0;
    for (; x + 8 <= count; x += 8) blendBlockAvx2<kFaded, false>(dst + x, src + x, __m256i(), faded, mask);
    if (x == count) return;
    const __m256i lanes =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(count - x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    blendBlockAvx2<kFaded, true>(dst + x, src + x, lanes, faded, mask);
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

struct SpanKey {
    qint64 image;
    QRect source;
    bool operator==(const SpanKey&) const = default;
};

size_t qHash(const SpanKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.image, k.source.x(), k.source.y(), k.source.width(), k.source.height());
}

/// Rectangles a thread keeps spans of at most.
constexpr qsizetype kMaxKeptSpans = 4096;

RowSpans rowSpansOf(const QImage& image, const QRect& source) {
    RowSpans spans(std::size_t(source.height()));
    for (int y = 0; y < source.height(); ++y) {
        const auto* row = reinterpret_cast<const Pixel*>(image.constScanLine(source.y() + y)) + source.x();
        int first = 0, end = source.width();
        while (first < end && row[first] == 0) ++first;
        while (end > first && row[end - 1] == 0) --end;
        spans[std::size_t(y)] = {std::int16_t(first), std::int16_t(end)};
    }
    return spans;
}

}  // namespace

std::shared_ptr<const RowSpans> keptRowSpans(const QImage& image, const QRect& source) {
    if (source.width() > INT16_MAX || !image.rect().contains(source) || image.depth() != 32) return nullptr;
    // Per thread, without a lock: images are drawn by one thread, bands take their spans from it.
    thread_local QHash<SpanKey, std::shared_ptr<const RowSpans>> kept;
    const SpanKey key{image.cacheKey(), source};
    if (const auto found = kept.constFind(key); found != kept.cend()) return *found;
    if (kept.size() >= kMaxKeptSpans) kept.clear();
    return *kept.insert(key, std::make_shared<const RowSpans>(rowSpansOf(image, source)));
}

int blitOpacity(double opacity) {
    return std::clamp(int(opacity * 256), 0, 256);
}

bool canBlitImages() {
#ifdef VIRNAK_BLIT_AVX2
    return hasAvx2();
#else
    return false;
#endif
}

void blitImageOver(QImage& target, QPoint at, const QImage& image, const QRect& source, const QRect& clip,
                   int opacity256, const RowSpans* spans) {
    if (opacity256 <= 0) return;
    const QRect drawn = QRect(at, source.size()).intersected(clip).intersected(target.rect());
    if (drawn.isEmpty()) return;
    // The painter takes its opacity from 256ths to 255ths before it fades a texel.
    const Pixel constAlpha = opacity256 >= 256 ? 255 : Pixel(opacity256 * 255) >> 8;
    const Pixel alphaMask = target.format() == QImage::Format_RGB32 ? 0xff000000u : 0;
    auto* const dstBits = const_cast<uchar*>(target.constBits());
    const qsizetype dstStride = target.bytesPerLine(), srcStride = image.bytesPerLine();
    const uchar* const srcBits = image.constBits() + qsizetype(source.x()) * 4;
#ifdef VIRNAK_BLIT_AVX2
    const bool avx2 = hasAvx2();
#endif
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
        const int sy = y - at.y();
        int left = drawn.left() - at.x(), right = drawn.right() - at.x() + 1;  // texels of the row
        if (spans) {
            const RowSpan span = (*spans)[std::size_t(sy)];
            left = std::max(left, int(span.first));
            right = std::min(right, int(span.end));
        }
        if (left >= right) continue;
        const auto* src = reinterpret_cast<const Pixel*>(srcBits + (source.y() + sy) * srcStride) + left;
        Pixel* dst = reinterpret_cast<Pixel*>(dstBits + y * dstStride) + at.x() + left;
        const int count = right - left;
#ifdef VIRNAK_BLIT_AVX2
        if (avx2) {
            if (constAlpha == 255)
                blendRunAvx2<false>(dst, src, count, constAlpha, alphaMask);
            else
                blendRunAvx2<true>(dst, src, count, constAlpha, alphaMask);
            continue;
        }
#endif
        for (int x = 0; x < count; ++x) dst[x] = over(src[x], dst[x], constAlpha) | alphaMask;
    }
}

}  // namespace game2d
