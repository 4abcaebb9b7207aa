#pragma once

#include <QAbstractButton>
#include <QColor>

namespace ui {

/// An on/off switch: a rounded track with a round thumb at its right end while on. Checkable; a click
/// toggles it and emits QAbstractButton's toggled().
class Switch : public QAbstractButton {
public:
    explicit Switch(QWidget* parent = nullptr);

    /// The track's colour while on (the palette's highlight unless set).
    void setAccent(QColor accent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor accent_;
};

}  // namespace ui
