#pragma once

#include <QPixmap>

class QWidget;

namespace ui {

/// A clear pixmap covering `widget` at its device pixel ratio, for what the widget draws once per size.
QPixmap widgetSizedPixmap(const QWidget& widget);
/// Whether `pixmap` still covers `widget` as it is now: its size in device pixels and its pixel ratio.
bool coversWidget(const QPixmap& pixmap, const QWidget& widget);

}  // namespace ui
