#pragma once

#include <QString>

class QWidget;

namespace ui {

/// Gives the widget a tooltip shown inside its navigator (not as a separate window) while the pointer
/// rests on it, and as its accessible description. Calling it again replaces the text.
void setTooltip(QWidget* widget, const QString& text);

}  // namespace ui
