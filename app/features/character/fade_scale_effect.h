#pragma once

#include <QGraphicsEffect>

namespace character {

/// Draws a widget (with its children) faded, shifted down and scaled about its centre, for
/// entrance, hover and cross-fade motions. At full opacity, no shift and scale 1 it draws the widget
/// untouched.
class FadeScaleEffect : public QGraphicsEffect {
public:
    explicit FadeScaleEffect(QObject* parent = nullptr) : QGraphicsEffect(parent) {}

    void setOpacity(double opacity);
    void setOffsetY(double offset);
    void setScale(double scale);
    double opacity() const { return opacity_; }
    double offsetY() const { return offsetY_; }
    double scale() const { return scale_; }
    bool isIdentity() const { return opacity_ >= 1 && offsetY_ == 0 && scale_ == 1; }

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    double opacity_ = 1;
    double offsetY_ = 0;
    double scale_ = 1;
};

}  // namespace character
