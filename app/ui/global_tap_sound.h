#pragma once

#include <QWidget>

namespace app {

/// Wraps the routed application and plays a click after every tap on something that handles taps,
/// unless that tap opened or closed a screen, dialog or sheet in the same frame. It watches pointer
/// releases without taking part in hit-testing.
class GlobalTapSound : public QWidget {
public:
    explicit GlobalTapSound(QWidget* child, QWidget* parent = nullptr);
    ~GlobalTapSound() override;

    /// Counts the widget as a tap handler (buttons count by themselves).
    static void markTapHandler(QWidget* widget);
    /// True when the widget or one of its ancestors up to `root` handles taps.
    static bool onTapPath(const QWidget* widget, const QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* child_;
    quint64 lastRelease_ = 0;
};

}  // namespace app
