#include "game2d/image_blit.h"

#include <QHash>
#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VIRNAK_BLIT_AVX2 1
#define VIRNAK_AVX2_TARGET __attribute__((target("avx2")))
#endif

#include "game2d/premultiplied_pixel.h"

namespace game2d {

namespace {

using premultiplied::byteMul;
using premultiplied::Pixel;

/// One texel over one pixel; `constAlpha` in 255ths, 255 for none.
inline Pixel over(Pixel s, Pixel d, Pixel constAlpha) {
    if (constAlpha != 255) s = byteMul(s, constAlpha);
    const Pixel a = s >> 24;
    if (a == 255) return s;
    if (s == 0) return d;
    return s + byteMul(d, 255 - a);
}

/// The rows of one blit: the device rectangle `drawn` gets the texels of the source placed at `at`.
struct BlitRows {
    uchar* dstBits;
    qsizetype dstStride;
    const uchar* srcBits;  // the source rectangle's top left
    qsizetype srcStride;
    QPoint at;
    QRect drawn;
    const RowSpans* spans;
    int dstWidth;         // pixels in a row of the frame
    const uchar* srcEnd;  // past the source image's pixels
    int texelBytes;       // 4, or 1 on a palette image

    const Pixel* dstRowEnd(int y) const {
        return reinterpret_cast<const Pixel*>(dstBits + y * dstStride) + dstWidth;
    }
};

/// Where row `y` of a blit draws: its first pixel and texel and how many, none past the row's span.
inline int rowRun(const BlitRows& r, int y, Pixel*& dst, const uchar*& src) {
    const int sy = y - r.at.y();
    int left = r.drawn.left() - r.at.x(), right = r.drawn.right() - r.at.x() + 1;  // texels of the row
    if (r.spans) {
        const RowSpan span = (*r.spans)[std::size_t(sy)];
        left = std::max(left, int(span.first));
        right = std::min(right, int(span.end));
    }
    src = r.srcBits + sy * r.srcStride + qsizetype(left) * r.texelBytes;
    dst = reinterpret_cast<Pixel*>(r.dstBits + y * r.dstStride) + r.at.x() + left;
    return right - left;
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

/// How a block of eight texels is read and written.
enum class Block {
    whole,   // all eight
    window,  // those in `lanes`, the others read and written back as they were (within the same row)
    masked,  // those in `lanes`, the others neither read nor written
};

/// Eight texels `s` over eight pixels, or fewer where `lanes` leaves some out (their texels clear).
template <bool kFaded, Block kBlock>
VIRNAK_AVX2_TARGET inline void blendTexelsAvx2(Pixel* dst, __m256i s, __m256i lanes, __m256i faded, __m256i mask) {
    const __m256i alphaBits = _mm256_set1_epi32(int(0xff000000u)), ones = _mm256_set1_epi16(255);
    if constexpr (kFaded) s = byteMulAvx2(s, faded, faded);
    if (_mm256_testz_si256(s, s)) return;  // all clear
    auto* out = reinterpret_cast<__m256i*>(dst);
    if (kBlock == Block::whole &&
        _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alphaBits), alphaBits)) == -1) {
        _mm256_storeu_si256(out, _mm256_or_si256(s, mask));  // all opaque
        return;
    }
    // Clear texels (and left-out lanes) leave the pixel as it is: 255 255ths of it, rounded, are itself.
    __m256i aLow, aHigh;
    alphaLanes(s, aLow, aHigh);
    const __m256i d = kBlock == Block::masked
                          ? _mm256_maskload_epi32(reinterpret_cast<const int*>(dst), lanes)
                          : _mm256_loadu_si256(out);
    const __m256i result = _mm256_or_si256(
        _mm256_add_epi8(s, byteMulAvx2(d, _mm256_sub_epi16(ones, aLow), _mm256_sub_epi16(ones, aHigh))),
        mask);
    if constexpr (kBlock == Block::masked) {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), lanes, result);
    } else if constexpr (kBlock == Block::window) {
        _mm256_storeu_si256(out, _mm256_blendv_epi8(d, result, lanes));
    } else {
        _mm256_storeu_si256(out, result);
    }
}

/// Eight texels read from `src` over eight pixels, or fewer where `lanes` leaves some out.
template <bool kFaded, Block kBlock>
VIRNAK_AVX2_TARGET inline void blendBlockAvx2(Pixel* dst, const Pixel* src, __m256i lanes, __m256i faded,
                                              __m256i mask) {
    __m256i s = kBlock == Block::masked ? _mm256_maskload_epi32(reinterpret_cast<const int*>(src), lanes)
                                        : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    if constexpr (kBlock == Block::window) s = _mm256_and_si256(s, lanes);
    blendTexelsAvx2<kFaded, kBlock>(dst, s, lanes, faded, mask);
}

/// The colours of the eight palette indices at `src`.
VIRNAK_AVX2_TARGET inline __m256i paletteTexelsAvx2(const uchar* src, const PaletteColours& colours) {
    const __m256i index = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src)));
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(colours.data()), index, 4);
}

/// Every row of a blit from a palette image, eight texels at a time and the rest of a row as one partial
/// block, its indices copied out first so that no byte past the row is read.
template <bool kFaded>
VIRNAK_AVX2_TARGET void blitPaletteRowsAvx2(const BlitRows& rows, const PaletteColours& colours, Pixel constAlpha,
                                            Pixel alphaMask) {
    const __m256i faded = _mm256_set1_epi16(short(constAlpha)), mask = _mm256_set1_epi32(int(alphaMask));
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int y = rows.drawn.top(); y <= rows.drawn.bottom(); ++y) {
        Pixel* dst;
        const uchar* src;
        const int count = rowRun(rows, y, dst, src);
        int x = 0;
        for (; x + 8 <= count; x += 8)
            blendTexelsAvx2<kFaded, Block::whole>(dst + x, paletteTexelsAvx2(src + x, colours), __m256i(), faded,
                                                  mask);
        if (x >= count) continue;
        uchar rest[8] = {};
        std::memcpy(rest, src + x, std::size_t(count - x));
        const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - x), lane);
        const __m256i s = _mm256_and_si256(paletteTexelsAvx2(rest, colours), lanes);
        if (dst + x + 8 <= rows.dstRowEnd(y))
            blendTexelsAvx2<kFaded, Block::window>(dst + x, s, lanes, faded, mask);
        else
            blendTexelsAvx2<kFaded, Block::masked>(dst + x, s, lanes, faded, mask);
    }
}

/// Every row of a blit, eight texels at a time and the rest of a row as one partial block.
template <bool kFaded>
VIRNAK_AVX2_TARGET void blitRowsAvx2(const BlitRows& rows, Pixel constAlpha, Pixel alphaMask) {
    const __m256i faded = _mm256_set1_epi16(short(constAlpha)), mask = _mm256_set1_epi32(int(alphaMask));
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int y = rows.drawn.top(); y <= rows.drawn.bottom(); ++y) {
        Pixel* dst;
        const uchar* bytes;
        const int count = rowRun(rows, y, dst, bytes);
        const auto* src = reinterpret_cast<const Pixel*>(bytes);
        int x = 0;
        for (; x + 8 <= count; x += 8)
            blendBlockAvx2<kFaded, Block::whole>(dst + x, src + x, __m256i(), faded, mask);
        if (x >= count) continue;
        // The rest of the row as one block: read and written back whole where the eight pixels stay in
        // the frame's row and the texels in the source's pixels (masked loads and stores are slow).
        const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - x), lane);
        if (dst + x + 8 <= rows.dstRowEnd(y) && reinterpret_cast<const uchar*>(src + x + 8) <= rows.srcEnd)
            blendBlockAvx2<kFaded, Block::window>(dst + x, src + x, lanes, faded, mask);
        else
            blendBlockAvx2<kFaded, Block::masked>(dst + x, src + x, lanes, faded, mask);
    }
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

/// The spans of each row where `clear(row, x)` does not hold.
template <typename Clear>
RowSpans rowSpansOf(const QImage& image, const QRect& source, Clear clear) {
    RowSpans spans(std::size_t(source.height()));
    for (int y = 0; y < source.height(); ++y) {
        const uchar* row = image.constScanLine(source.y() + y);
        int first = 0, end = source.width();
        while (first < end && clear(row, source.x() + first)) ++first;
        while (end > first && clear(row, source.x() + end - 1)) --end;
        spans[std::size_t(y)] = {std::int16_t(first), std::int16_t(end)};
    }
    return spans;
}

RowSpans rowSpansOf(const QImage& image, const QRect& source) {
    if (image.format() == QImage::Format_Indexed8) {
        const std::shared_ptr<const PaletteColours> colours = keptPaletteColours(image);
        return rowSpansOf(image, source, [&](const uchar* row, int x) { return (*colours)[row[x]] == 0; });
    }
    return rowSpansOf(image, source,
                      [](const uchar* row, int x) { return reinterpret_cast<const Pixel*>(row)[x] == 0; });
}

}  // namespace

std::shared_ptr<const PaletteColours> keptPaletteColours(const QImage& image) {
    if (image.format() != QImage::Format_Indexed8) return nullptr;
    // Per thread, as the spans; a few dozen pages are drawn at a time.
    thread_local QHash<qint64, std::shared_ptr<const PaletteColours>> kept;
    if (const auto found = kept.constFind(image.cacheKey()); found != kept.cend()) return *found;
    if (kept.size() >= 256) kept.clear();
    auto colours = std::make_shared<PaletteColours>();
    colours->fill(0);
    const QList<QRgb> table = image.colorTable();
    for (qsizetype i = 0; i < table.size() && i < qsizetype(colours->size()); ++i)
        (*colours)[std::size_t(i)] = qPremultiply(table[i]);
    return *kept.insert(image.cacheKey(), std::move(colours));
}

std::shared_ptr<const RowSpans> keptRowSpans(const QImage& image, const QRect& source) {
    if (source.width() > INT16_MAX || !image.rect().contains(source)) return nullptr;
    if (image.depth() != 32 && image.format() != QImage::Format_Indexed8) return nullptr;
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
                   int opacity256, const RowSpans* spans, const PaletteColours* palette) {
    if (opacity256 <= 0) return;
    const bool fromPalette = image.format() == QImage::Format_Indexed8;
    Q_ASSERT(!fromPalette || palette);
    if (fromPalette && !palette) return;
    const int texelBytes = fromPalette ? 1 : 4;
    const QRect drawn = QRect(at, source.size()).intersected(clip).intersected(target.rect());
    if (drawn.isEmpty()) return;
    // The painter takes its opacity from 256ths to 255ths before it fades a texel.
    const Pixel constAlpha = opacity256 >= 256 ? 255 : Pixel(opacity256 * 255) >> 8;
    const Pixel alphaMask = target.format() == QImage::Format_RGB32 ? 0xff000000u : 0;
    const BlitRows rows{const_cast<uchar*>(target.constBits()),
                        target.bytesPerLine(),
                        image.constBits() + source.y() * image.bytesPerLine() + qsizetype(source.x()) * texelBytes,
                        image.bytesPerLine(),
                        at,
                        drawn,
                        spans,
                        target.width(),
                        image.constBits() + image.sizeInBytes(),
                        texelBytes};
#ifdef VIRNAK_BLIT_AVX2
    if (hasAvx2() && fromPalette) {
        if (constAlpha == 255)
            blitPaletteRowsAvx2<false>(rows, *palette, constAlpha, alphaMask);
        else
            blitPaletteRowsAvx2<true>(rows, *palette, constAlpha, alphaMask);
        return;
    }
    if (hasAvx2()) {
        if (constAlpha == 255)
            blitRowsAvx2<false>(rows, constAlpha, alphaMask);
        else
            blitRowsAvx2<true>(rows, constAlpha, alphaMask);
        return;
    }
#endif
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
        Pixel* dst;
        const uchar* src;
        const int count = rowRun(rows, y, dst, src);
        if (fromPalette) {
            for (int x = 0; x < count; ++x) dst[x] = over((*palette)[src[x]], dst[x], constAlpha) | alphaMask;
        } else {
            const auto* texels = reinterpret_cast<const Pixel*>(src);
            for (int x = 0; x < count; ++x) dst[x] = over(texels[x], dst[x], constAlpha) | alphaMask;
        }
    }
}

}  // namespace game2d
