#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "base/clock.h"

namespace ui {

/// The application's lifecycle as a screen sees it on the desktop.
enum class AppLifecycleState { detached, resumed, inactive, hidden, paused };

/// What an exit-request handler answers: let the application exit, or keep running.
enum class AppExitResponse { exit, cancel };

/// Follows the lifecycle of the window that holds a widget: the window minimised (hidden, then paused)
/// and restored (resumed), the application losing and regaining focus (inactive, resumed), the machine
/// resumed from sleep (paused at the last tick before the sleep, then resumed). An exit request comes
/// only through `requestExit`: closing the window is the host's close request, which the application's
/// root answers on its own with the one close dialog, so the listener leaves the window's close events
/// alone. The listener lives as long as its owner.
class AppLifecycleListener : public QObject {
public:
    /// The state and the wall time (ms since the epoch) at which it began.
    using StateHandler = std::function<void(AppLifecycleState, std::int64_t atMs)>;
    using ExitRequestHandler = std::function<QCoro::Task<AppExitResponse>()>;

    /// A sleep is assumed when the wall clock moved this much further than the monotonic clock
    /// between two ticks.
    static constexpr std::int64_t kSleepGapMs = 5000;
    static constexpr std::int64_t kTickMs = 1000;

    AppLifecycleListener(QWidget* widget, base::Clock& clock, base::Scheduler& scheduler);
    ~AppLifecycleListener() override;

    void setStateHandler(StateHandler handler) { onState_ = std::move(handler); }
    /// Answers an exit request (`requestExit`): `exit` lets the application end, `cancel` keeps it running.
    void setExitRequestHandler(ExitRequestHandler handler) { onExitRequested_ = std::move(handler); }
    /// Called with `hidden` (also through the state handler).
    void setHideHandler(std::function<void()> handler) { onHide_ = std::move(handler); }

    /// Reports a state as the platform would (also used by the sources above).
    void report(AppLifecycleState state, std::optional<std::int64_t> atMs = std::nullopt);
    /// Offers an exit request as the platform would; the answer comes from the handler (exit without one).
    QCoro::Task<AppExitResponse> requestExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();
    void tick();

    QPointer<QWidget> widget_;
    QPointer<QWidget> window_;
    base::Clock& clock_;
    base::Scheduler& scheduler_;
    base::TimerId tickTimer_ = 0;
    std::int64_t lastWallMs_ = 0;
    std::int64_t lastMonoMs_ = 0;
    StateHandler onState_;
    ExitRequestHandler onExitRequested_;
    std::function<void()> onHide_;
    bool minimised_ = false;
};

}  // namespace ui
