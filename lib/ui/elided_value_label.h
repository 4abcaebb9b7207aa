#pragma once

#include <QLabel>

namespace ui {

/// A value that may be wider than its row (a long e-mail address): a one-line plain-text label that
/// keeps its whole text (text(), and so what accessibility reads) and draws as much of it as fits,
/// cut with an ellipsis where `mode` says. It asks for no width of its own: its row gives it one.
class ElidedValueLabel final : public QLabel {
public:
    explicit ElidedValueLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

    /// The text as drawn at the current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode mode_;
};

}  // namespace ui
