#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <deque>

#include "base/clock.h"
#include "ui/tween.h"

namespace ui {

/// A short notice floating at the bottom of the navigator (above a bottom sheet while one is open).
struct SnackBar {
    QString text;
    /// Empty: the theme's inverse surface.
    QColor background;
    /// A Material icon code point, or 0 for none.
    char16_t icon = 0;
    int durationMs = 4000;
    QString objectName = QStringLiteral("snackBar");
};

/// Shows snack bars one after another; owned by the navigator.
class SnackBarHost {
public:
    explicit SnackBarHost(QWidget* navigator) : navigator_(navigator) {}
    ~SnackBarHost();

    void show(SnackBar snackBar);
    void clear();
    QWidget* current() const { return current_; }
    void layout();

private:
    void showNext();
    void hideCurrent();

    QWidget* navigator_;
    std::deque<SnackBar> queue_;
    QWidget* current_ = nullptr;
    base::ScopedTimer timer_;
    Tween fade_;
};

}  // namespace ui
