#include "ui/theme.h"

#include <algorithm>

namespace ui {

QColor toneOf(QColor seed, int tone, double chromaScale) {
    const QColor hsl = seed.toHsl();
    const double saturation = std::clamp(hsl.hslSaturationF() * chromaScale, 0.0, 1.0);
    return QColor::fromHslF(std::max(0.0f, hsl.hslHueF()), float(saturation), float(std::clamp(tone, 0, 100)) / 100.0f);
}

ColorScheme ColorScheme::fromSeed(QColor seed) {
    const auto p = [&](int t) { return toneOf(seed, t); };
    const auto s = [&](int t) { return toneOf(seed, t, 1.0 / 3); };
    const auto n = [&](int t) { return toneOf(seed, t, 0.1); };
    const QColor red(0xFF, 0x3B, 0x30);
    ColorScheme c;
    c.primary = p(40);
    c.onPrimary = p(100);
    c.primaryContainer = p(90);
    c.onPrimaryContainer = p(10);
    c.secondary = s(40);
    c.onSecondary = s(100);
    c.secondaryContainer = s(90);
    c.onSecondaryContainer = s(10);
    c.surface = n(99);
    c.onSurface = n(10);
    c.surfaceVariant = n(90);
    c.onSurfaceVariant = n(30);
    c.outline = n(50);
    c.error = toneOf(red, 40);
    c.onError = toneOf(red, 100);
    c.scrim = QColor(0, 0, 0);
    c.inverseSurface = n(20);
    c.onInverseSurface = n(95);
    c.inversePrimary = p(kInversePrimaryTone);
    return c;
}

QPalette Theme::palette() const {
    QPalette pal;
    pal.setColor(QPalette::Window, colors.surface);
    pal.setColor(QPalette::WindowText, colors.onSurface);
    pal.setColor(QPalette::Base, colors.surface);
    pal.setColor(QPalette::AlternateBase, colors.surfaceVariant);
    pal.setColor(QPalette::Text, colors.onSurface);
    pal.setColor(QPalette::PlaceholderText, colors.onSurfaceVariant);
    pal.setColor(QPalette::Button, colors.primary);
    pal.setColor(QPalette::ButtonText, colors.onPrimary);
    pal.setColor(QPalette::Highlight, colors.primary);
    pal.setColor(QPalette::HighlightedText, colors.onPrimary);
    pal.setColor(QPalette::ToolTipBase, colors.inverseSurface);
    pal.setColor(QPalette::ToolTipText, colors.onInverseSurface);
    pal.setColor(QPalette::Link, colors.primary);
    return pal;
}

QPalette onDarkSurface(const QPalette& palette) {
    QPalette out = palette;
    out.setColor(QPalette::Link, toneOf(palette.color(QPalette::Link), kInversePrimaryTone));
    return out;
}

}  // namespace ui
