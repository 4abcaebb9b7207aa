#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

class QPainter;

namespace entry {

/// Fills an ellipse whose edge is softened by about `blur` pixels, as a radial gradient.
void paintSoftEllipse(QPainter& p, QPointF centre, double rx, double ry, double blur, QColor colour);

/// A soft ellipse of fixed size and colour, rendered once at the painter's scale (in steps of
/// 1/`scaleSteps`) into the shared stamp cache and then drawn as a plain copy at whole device pixels: a
/// gradient fill per frame costs far more than the blit. Under a rotated or sheared painter it falls back
/// to the gradient. A wide blur hides coarser steps, which let ellipses of nearly the same scale share
/// one image and a slow zoom render them again less often.
class SoftEllipseImage {
public:
    static constexpr int kFineScaleSteps = 64;

    SoftEllipseImage(double rx, double ry, double blur, QColor colour, int scaleSteps = kFineScaleSteps);

    void draw(QPainter& p, QPointF centre);
    /// The rendered image (empty before the first draw).
    const QImage& image() const { return image_; }

private:
    QImage render(double sx, double sy, double dpr) const;

    double rx_;
    double ry_;
    double blur_;
    QColor colour_;
    double scaleSteps_;
    QImage image_;
    double sx_ = 0;
    double sy_ = 0;
};

}  // namespace entry
