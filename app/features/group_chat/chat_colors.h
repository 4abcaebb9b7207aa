#pragma once

#include <QColor>

#include "ui/theme.h"

/// The dark colours of the chat sheets: a near-black surface and a scheme seeded from indigo.
namespace chat_colors {

inline const QColor kIndigo(0x3F, 0x51, 0xB5);
inline QColor sheet(int alphaPercent = 92) { return QColor(12, 12, 18, alphaPercent * 255 / 100); }
inline QColor dialog() { return QColor(0x22, 0x23, 0x2E); }
inline QColor primary() { return ui::toneOf(kIndigo, 80); }
inline QColor onPrimary() { return ui::toneOf(kIndigo, 20); }
inline QColor primaryBubble() { return ui::toneOf(kIndigo, 40); }
inline QColor neutralBubble() { return QColor(0x2C, 0x2D, 0x38); }
inline QColor text() { return QColor(0xEC, 0xED, 0xF4); }
inline QColor muted() { return QColor(0xA0, 0xA3, 0xB4); }
inline QColor danger() { return QColor(0xE5, 0x39, 0x35); }

}  // namespace chat_colors
