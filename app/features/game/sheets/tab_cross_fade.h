#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "ui/tween.h"

class QScrollArea;

namespace sheets {

class FadeSlideEffect;

/// Cross-fades the body of a scroll area when the tab it shows changes: a still image of the old body
/// fades out above the new one, which fades in while it slides from 2.5 % of its width to the right
/// into place, over 190 ms. Under reduced motion the new body shows at once.
class TabCrossFade : public QWidget {
public:
    static constexpr int kDurationMs = 190;
    static constexpr double kSlideShare = 0.025;

    explicit TabCrossFade(QScrollArea* scroll);

    /// Takes the still image of what the scroll area shows; call before the new body replaces it.
    void capture();
    /// Fades from the captured image to the scroll area's new body.
    void start();

    bool running() const { return tween_.running(); }
    /// From 0 (old look) to 1 (at rest).
    double progress() const { return progress_; }
    /// The new body's opacity and its horizontal offset now.
    double incomingOpacity() const;
    int incomingOffset() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void apply(double t);
    void finish();

    QScrollArea* scroll_;
    QPixmap outgoing_;
    QPointer<QWidget> incoming_;
    QPointer<FadeSlideEffect> effect_;
    ui::Tween tween_;
    double progress_ = 1;
};

}  // namespace sheets
