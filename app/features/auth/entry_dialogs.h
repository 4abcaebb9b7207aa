#pragma once

#include <QString>

#include "ui/route.h"

namespace ui {
class Navigator;
}

namespace entry {

/// Shows a modal confirmation dialog (a tap outside closes it with no answer): "Cancel" pops it with
/// false and the confirming button, filled (red when `danger`), with true. Its object name is `name`,
/// its buttons are `name` + "Cancel" and `name` + "Confirm".
ui::RouteResult showConfirmDialog(ui::Navigator& navigator, const QString& name, const QString& title,
                                  const QString& message, const QString& cancel, const QString& confirm, bool danger);

/// True when a dialog's answer is the bool true.
bool confirmed(const QVariant& answer);

}  // namespace entry
