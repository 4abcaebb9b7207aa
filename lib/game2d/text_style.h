#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <vector>

namespace game2d {

/// A shadow behind text: colour, offset and blur radius in pixels.
struct TextShadow {
    QColor color = Qt::black;
    QPointF offset;
    double blurRadius = 0;
    bool operator==(const TextShadow&) const = default;
};

/// Look of a text component. Families fall back to the system's CJK fonts for Korean,
/// Japanese and Chinese glyphs.
struct TextStyle {
    QColor color = Qt::white;
    double fontSize = 14;
    /// CSS-like weight 100..900 (400 normal, 700 bold).
    int weight = 400;
    /// Extra pixels between letters.
    double letterSpacing = 0;
    QString family;
    std::vector<TextShadow> shadows;
    bool operator==(const TextStyle&) const = default;

    QFont font() const;
};

}  // namespace game2d
