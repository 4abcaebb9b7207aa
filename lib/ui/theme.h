#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRgb>

namespace ui {

/// The colour roles every screen paints with, generated from one seed colour: each role is a tone
/// (lightness 0 = black .. 100 = white) of the seed's hue, with the seed's chroma for the primary
/// roles, a third of it for the secondary ones and a tenth for the neutral surfaces.
struct ColorScheme {
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
    QColor outline, error, onError, scrim, inverseSurface, onInverseSurface;
    /// The primary as it shows on a dark surface (its light tone).
    QColor inversePrimary;

    static ColorScheme fromSeed(QColor seed);
};

/// One light theme: the scheme, the widget palette built from it and the durations of its changes.
struct Theme {
    ColorScheme colors;
    /// How long a change of theme animates (on a linear curve).
    static constexpr int kChangeMs = 200;

    static Theme fromSeed(QColor seed) { return Theme{ColorScheme::fromSeed(seed)}; }
    QPalette palette() const;
};

/// The tone `tone` (0..100) of the colour's hue with its saturation scaled by `chromaScale`.
QColor toneOf(QColor seed, int tone, double chromaScale = 1.0);

/// The tone of the primary on a dark surface.
inline constexpr int kInversePrimaryTone = 80;

/// `palette` for content on a dark surface: text actions (text buttons, links), which take the palette's
/// link colour, take its light tone instead, so that they stand out there as the primary does on the
/// theme's light surfaces. Only that role is set; the rest keeps following the parent.
QPalette onDarkSurface(const QPalette& palette);

}  // namespace ui
