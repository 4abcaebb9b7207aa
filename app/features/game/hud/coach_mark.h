#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace hud {

/// A one-step coach mark over a window: the screen darkened except for a circle around the target,
/// with the description in a red bubble beside it. A tap on the target runs `onTargetTap` and ends
/// the mark (step completed, then finished); a tap anywhere else dismisses it.
class CoachMark : public QWidget {
public:
    struct Callbacks {
        std::function<void()> onFinish;
        std::function<void()> onDismiss;
        std::function<void()> onStep;
    };

    CoachMark(QWidget* target, QString description, Callbacks callbacks, std::function<void()> onTargetTap,
              QWidget* window);

    QWidget* target() const { return target_; }
    const QString& description() const { return description_; }
    /// The highlighted circle in this widget's coordinates.
    QRectF hole() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void close(bool onTarget);

    QPointer<QWidget> target_;
    QString description_;
    Callbacks callbacks_;
    std::function<void()> onTargetTap_;
    bool done_ = false;
};

}  // namespace hud
