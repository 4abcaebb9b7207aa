#pragma once

#include <QImage>
#include <QString>

#include "game2d/position_component.h"
#include "game2d/text_style.h"

namespace game2d {

/// One line of text in a style. The text is rasterised once per change of text or style and
/// drawn as an image afterwards, so that many labels cost little per frame.
class TextComponent : public PositionComponent {
public:
    explicit TextComponent(QString text = {}, TextStyle style = {});

    const QString& text() const { return text_; }
    void setText(const QString& text);
    const TextStyle& style() const { return style_; }
    void setStyle(const TextStyle& style);
    /// The rasterised text (with its shadows), for tests.
    const QImage& image();

protected:
    void render(Canvas& canvas) override;

private:
    void rebuild();

    QString text_;
    TextStyle style_;
    QImage image_;
    QPointF imageOffset_;
};

/// Blurs an image in place with three box passes (close to a Gaussian of the given radius).
void blurImage(QImage& image, double radius);

}  // namespace game2d
