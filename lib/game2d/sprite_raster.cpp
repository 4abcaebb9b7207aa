#include "game2d/sprite_raster.h"

#include <QImage>
#include <QRegion>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "game2d/sprite_batch.h"

namespace game2d {

namespace {

using Pixel = std::uint32_t;  // 0xAARRGGBB, premultiplied

/// The tint times the opacity, per channel, in 256ths.
struct Factors {
    Pixel a, r, g, b;
};

#if !defined(__SSE2__)
/// Each byte of `x` times `a` over 255, rounded.
inline Pixel byteMul(Pixel x, Pixel a) {
    Pixel rb = (x & 0xff00ffu) * a;
    rb = ((rb + ((rb >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    Pixel ag = ((x >> 8) & 0xff00ffu) * a;
    ag = (ag + ((ag >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return ag | rb;
}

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
    const __m128i top = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(tl)), _mm_cvtsi32_si128(int(tr))), zero);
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
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(dest, _mm_sub_epi16(_mm_set1_epi16(255), alpha)), _mm_set1_epi16(128));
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

/// Where the pixels of one row with centres x + 0.5, for x in [left, right), may fall in a source of
/// `size` texels along one axis, given the coordinate `c0` at `left` and its step `dc`: a range of x
/// one pixel wider on each side than the exact one (the pixels themselves are tested in fixed point).
void narrow(double c0, double dc, int size, double& lo, double& hi) {
    if (std::abs(dc) < 1e-12) {
        if (c0 < -1 || c0 > size + 1) hi = lo - 1;
        return;
    }
    const double a = -c0 / dc, b = (size - c0) / dc;
    lo = std::max(lo, std::min(a, b) - 1);
    hi = std::min(hi, std::max(a, b) + 1);
}

/// One sprite over the device rectangle `area` of `target`: `toTexel` maps device points to texels.
template <bool kAdditive, bool kTinted>
void fillSprite(QImage& target, Pixel alphaMask, const QRect& area, const Texels& src, const QTransform& toTexel,
                const Factors& f) {
    constexpr double kOne = 65536.0;
    const std::int64_t wFixed = std::int64_t(src.w) << 16, hFixed = std::int64_t(src.h) << 16;
    const std::int64_t du = std::llround(toTexel.m11() * kOne), dv = std::llround(toTexel.m12() * kOne);
#if defined(__SSE2__)
    const __m128i tint = _mm_setr_epi16(short(f.b), short(f.g), short(f.r), short(f.a), 0, 0, 0, 0);
#endif
    auto* const dstBits = const_cast<uchar*>(target.constBits());
    const qsizetype dstStride = target.bytesPerLine();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const double cx = area.left() + 0.5, cy = y + 0.5;
        const double u0 = toTexel.m11() * cx + toTexel.m21() * cy + toTexel.dx();
        const double v0 = toTexel.m12() * cx + toTexel.m22() * cy + toTexel.dy();
        double lo = 0, hi = area.width();
        narrow(u0, toTexel.m11(), src.w, lo, hi);
        narrow(v0, toTexel.m12(), src.h, lo, hi);
        if (hi < lo) continue;
        const int first = std::max(0, int(std::floor(lo)));
        const int end = std::min(area.width(), int(std::ceil(hi)) + 1);
        std::int64_t fu = std::llround((u0 + first * toTexel.m11()) * kOne);
        std::int64_t fv = std::llround((v0 + first * toTexel.m12()) * kOne);
        Pixel* dst = reinterpret_cast<Pixel*>(dstBits + y * dstStride) + area.left();
        for (int x = first; x < end; ++x, fu += du, fv += dv) {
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

using FillFunction = void (*)(QImage&, Pixel, const QRect&, const Texels&, const QTransform&, const Factors&);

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
    Factors factors;
    FillFunction fill = nullptr;
};

/// A batch covering this many pixels or more is drawn in bands of rows side by side.
constexpr qint64 kBandedPixels = 400'000;
constexpr int kMinBandRows = 48;

/// The threads that draw bands of a large batch beside the painting thread: a pool of their own, so
/// that a frame never waits behind the application's background work or the toolkit's.
QThreadPool& bandPool() {
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool;  // lives for the run
        threads->setObjectName(QStringLiteral("virnak-raster-bands"));
        threads->setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 3));
        return threads;
    }();
    return *pool;
}

}  // namespace

bool drawsFasterIntoImage(const QPainter& painter, const SpriteBatch& batch, BlendMode mode) {
    if (mode == BlendMode::Additive) return true;  // the painter has no fast path for added light
    if (mode != BlendMode::Normal) return false;
    // Plain sprites that stay upright draw faster through the painter, which has fast paths for moved
    // and scaled images; turned ones it samples one by one, so a large batch of them goes direct, in bands.
    const QTransform base = painter.deviceTransform();
    bool turned = false;
    qint64 pixels = 0;
    for (const BatchSprite& s : batch.sprites()) {
        const QTransform t = s.transform.toQTransform() * base;
        turned = turned || t.type() > QTransform::TxScale;
        const QRect bounds = t.mapRect(QRectF(QPointF(0, 0), s.source.size())).toAlignedRect();
        pixels += qint64(bounds.width()) * bounds.height();
    }
    return turned && pixels >= kBandedPixels;
}

bool drawBatchIntoImage(QPainter& painter, const SpriteBatch& batch, BlendMode mode, double opacity) {
    if (mode != BlendMode::Normal && mode != BlendMode::Additive) return false;
    if (!painter.isActive() || !painter.device() || painter.device()->devType() != QInternal::Image) return false;
    if (!painter.testRenderHint(QPainter::SmoothPixmapTransform)) return false;
    auto& target = *static_cast<QImage*>(painter.device());
    if (target.format() != QImage::Format_ARGB32_Premultiplied && target.format() != QImage::Format_RGB32) return false;
    const QImage& atlas = batch.image();
    if (atlas.format() != QImage::Format_ARGB32_Premultiplied) return false;
    const QTransform base = painter.deviceTransform();
    if (base.type() >= QTransform::TxProject) return false;
    for (const BatchSprite& s : batch.sprites()) {
        if (QRectF(s.source.toRect()) != s.source || !atlas.rect().contains(s.source.toRect())) return false;
    }

    // The clip, as device rectangles within the image.
    std::vector<QRect> clip;
    if (painter.hasClipping()) {
        if (base.type() > QTransform::TxScale) return false;
        for (const QRect& r : base.map(painter.clipRegion())) clip.push_back(r.intersected(target.rect()));
    } else {
        clip.push_back(target.rect());
    }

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
        QTransform t = s.transform.toQTransform();
        if (s.flipX) t = QTransform(-1, 0, 0, 1, source.width(), 0) * t;
        t *= base;
        SpriteFill sprite;
        // Drawn small, a sprite is sampled from its source halved (as often as it stays sharp).
        const double deviceScale = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
        const int reduction = SpriteBatch::reductionFor(source.size(), deviceScale);
        sprite.texels = Texels{atlas.constBits() + source.y() * atlas.bytesPerLine() + source.x() * 4,
                               atlas.bytesPerLine(), source.width(), source.height()};
        if (reduction > 0) {
            sprite.reduced = batch.reducedSource(source, reduction);
            sprite.texels = Texels{sprite.reduced.constBits(), sprite.reduced.bytesPerLine(), sprite.reduced.width(),
                                   sprite.reduced.height()};
        }
        const QTransform toDevice =
            QTransform::fromScale(double(source.width()) / sprite.texels.w, double(source.height()) / sprite.texels.h) *
            t;
        bool invertible = false;
        sprite.toTexel = toDevice.inverted(&invertible);
        if (!invertible) continue;
        sprite.bounds = toDevice.mapRect(QRectF(0, 0, sprite.texels.w, sprite.texels.h)).toAlignedRect();

        const auto factor = [alpha](double channel) { return Pixel(std::clamp(std::lround(channel * alpha * 256), 0L, 256L)); };
        sprite.factors = Factors{factor(1.0), factor(s.tint.redF()), factor(s.tint.greenF()), factor(s.tint.blueF())};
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
                if (!area.isEmpty()) sprite.fill(target, alphaMask, area, sprite.texels, sprite.toTexel, sprite.factors);
            }
        }
    };
    const int bands = pixels < kBandedPixels ? 1 : std::min(bandPool().maxThreadCount() + 1, target.height() / kMinBandRows);
    if (bands <= 1) {
        drawRows(0, target.height() - 1);
        return true;
    }
    // The first band is this thread's; the others go to the pool, one thread each.
    std::vector<std::pair<int, int>> rows;
    for (int i = 1; i < bands; ++i)
        rows.emplace_back(target.height() * i / bands, target.height() * (i + 1) / bands - 1);
    QFuture<void> others =
        QtConcurrent::map(&bandPool(), rows, [&](const std::pair<int, int>& band) { drawRows(band.first, band.second); });
    drawRows(0, target.height() / bands - 1);
    others.waitForFinished();
    return true;
}

}  // namespace game2d
