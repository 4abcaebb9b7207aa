#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractScrollArea;

namespace ui {

class ProgressRing;

/// Pull-to-refresh on a scroll area: pressing while the list is at its top and pulling down shows a
/// ring that follows the pull; letting go past `kTriggerPx` asks for a refresh. The scroll area keeps
/// its own scrolling; a pull that starts below the top does nothing.
class PullToRefresh : public QObject {
public:
    static constexpr int kTriggerPx = 64;

    PullToRefresh(QAbstractScrollArea* area, std::function<void()> onRefresh);

    /// How far the current pull has gone (0 when none).
    int pulled() const { return pulled_; }
    /// A disabled pull does nothing: no ring follows it and no refresh is asked for.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPull();

    QPointer<QAbstractScrollArea> area_;
    std::function<void()> onRefresh_;
    ProgressRing* ring_;
    bool enabled_ = true;
    bool tracking_ = false;
    int startY_ = 0;
    int pulled_ = 0;
};

}  // namespace ui
