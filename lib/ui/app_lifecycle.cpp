/*
 * Reports app states to callbacks from three sources: Qt's application state, the minimising of
 * the widget's top-level window, and a periodic clock comparison that notices sleep. They meet in
 * report(), and minimised_ keeps the first source silent while the window is minimised. Exit
 * requests take a separate path, straight to their handler.
 */
#include "ui/app_lifecycle.h"

#include <QGuiApplication>
#include <QWindowStateChangeEvent>

namespace ui {

AppLifecycleListener::AppLifecycleListener(QWidget* widget, base::Clock& clock, base::Scheduler& scheduler)
    : widget_(widget), clock_(clock), scheduler_(scheduler) {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (minimised_) return;
            if (state == Qt::ApplicationActive) report(AppLifecycleState::resumed);
            if (state == Qt::ApplicationInactive) report(AppLifecycleState::inactive);
        });
    }
    // The baselines are set before the timer starts, so the first tick measures from construction.
    lastWallMs_ = clock_.nowMs();
    lastMonoMs_ = clock_.monotonicMs();
    tickTimer_ = scheduler_.periodic(kTickMs, [this] { tick(); });
    watchWindow();
}

AppLifecycleListener::~AppLifecycleListener() {
    scheduler_.cancel(tickTimer_);
    if (window_) window_->removeEventFilter(this);
}

void AppLifecycleListener::watchWindow() {
    if (!widget_) return;
    QWidget* window = widget_->window();
    if (window == window_) return;
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    window_->installEventFilter(this);
}

void AppLifecycleListener::report(AppLifecycleState state, std::optional<std::int64_t> atMs) {
    if (state == AppLifecycleState::hidden && onHide_) onHide_();
    if (onState_) onState_(state, atMs.value_or(clock_.nowMs()));
}

void AppLifecycleListener::tick() {
    // The page may have been re-parented into its final window after construction.
    watchWindow();
    const std::int64_t wall = clock_.nowMs();
    const std::int64_t mono = clock_.monotonicMs();
    // If the wall clock moved 60000 ms and the monotonic one 1000, the gap is 59000 ms; a merely
    // late tick moves both alike and gives about 0.
    const std::int64_t slept = (wall - lastWallMs_) - (mono - lastMonoMs_);
    const std::int64_t lastWall = lastWallMs_;
    // Moved on before any return, so one gap is not counted again at the next tick.
    lastWallMs_ = wall;
    lastMonoMs_ = mono;
    if (slept < kSleepGapMs) return;
    // The monotonic clock stood still while the machine slept: the machine was away since the last tick.
    report(AppLifecycleState::paused, lastWall);
    report(AppLifecycleState::resumed);
}

QCoro::Task<AppExitResponse> AppLifecycleListener::requestExit() {
    if (!onExitRequested_) co_return AppExitResponse::exit;
    // The local copy keeps the handler alive across the await, even if onExitRequested_ is
    // replaced meanwhile.
    const ExitRequestHandler handler = onExitRequested_;
    co_return co_await handler();
}

bool AppLifecycleListener::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || event->type() != QEvent::WindowStateChange) return false;
    const bool minimised = window_->isMinimized();
    // Maximising or going full screen sends the same event; only a change of the minimised state
    // goes on.
    if (minimised == minimised_) return false;
    minimised_ = minimised;
    if (minimised) {
        report(AppLifecycleState::hidden);
        report(AppLifecycleState::paused);
    } else {
        report(AppLifecycleState::resumed);
    }
    return false;
}

}  // namespace ui
