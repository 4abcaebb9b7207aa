#pragma once

#include <QRect>

namespace host {

/// A rectangle of logical pixels (1/96 inch) in physical pixels on a monitor of `dpi`; each
/// product is truncated toward zero.
QRect scaledWindowRect(QPoint origin, QSize size, unsigned dpi);

/// Physical pixels in Qt's device-independent pixels for a screen of `devicePixelRatio`.
QRect toDeviceIndependent(const QRect& physical, double devicePixelRatio);

}  // namespace host
