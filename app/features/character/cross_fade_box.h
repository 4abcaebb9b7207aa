#pragma once

#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <optional>

#include "ui/tween.h"

class QGraphicsOpacityEffect;

namespace character {

/// Holds a text box that fades in when it gets a text, cross-fades to a new text and fades out when
/// its text goes, over `durationMs`: the old look (a still image of it) fades out while the new one
/// fades in. While neither is on screen the holder is hidden. Under reduced motion it changes at once.
class CrossFadeBox : public QWidget {
public:
    CrossFadeBox(QLabel* box, int durationMs, QWidget* parent = nullptr);

    void setText(const std::optional<QString>& text);
    QLabel* box() const { return box_; }
    /// The cross-fade's progress from 0 to 1 (1 at rest).
    double progress() const { return progress_; }
    /// Whether the old look is still fading out.
    bool fadingOut() const { return !outgoing_.isNull(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply(double t);
    void finish();

    QLabel* box_;
    int durationMs_;
    QPixmap outgoing_;
    QGraphicsOpacityEffect* fadeIn_ = nullptr;
    ui::Tween tween_;
    double progress_ = 1;
};

}  // namespace character
