#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QWidget>

namespace hud {

/// The soft drop shadow of a game panel's frame, a layer of its own just under the frame in the same
/// parent: a widget cannot paint outside itself, and a graphics effect on the frame would keep its
/// route from fading. The frame places it with `follow`.
class GamePanelShadow : public QWidget {
public:
    /// `color` blurred over `blur` pixels (about twice the spread of a Gaussian), moved by `offset`.
    GamePanelShadow(QColor color, double blur, QPointF offset, QWidget* parent = nullptr);

    /// Stands under `frame` (a sibling) with `shape`, the frame's outline in its own coordinates.
    void follow(const QWidget& frame, const QPainterPath& shape);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// How far the blur reaches past the shape.
    int reach() const;

    QColor color_;
    double blur_;
    QPointF offset_;
    QPainterPath shape_;
    QImage image_;  // the blurred shape, made again when the shape changes
};

}  // namespace hud
