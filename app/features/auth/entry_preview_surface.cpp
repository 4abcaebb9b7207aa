#include "features/auth/entry_preview_surface.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "features/auth/entry_preview_asset_lease.h"
#include "features/auth/entry_preview_game.h"
#include "game2d/canvas.h"
#include "ui/motion.h"

namespace entry {

namespace {
// A scene behind a form: a quarter of the display's rate is plenty, and in step with the backdrop's drift.
constexpr int kFrameMs = ui::Motion::kBackdropStepMs;
// A long stall counts as one ordinary frame rather than a leap in the scene's time.
constexpr double kMaxFrameSeconds = 0.25;

/// Frame versions of every surface, counted together so that no two surfaces share one (UI thread).
std::uint64_t nextFrameVersion() {
    static std::uint64_t next = 0;
    return ++next;
}
}  // namespace

EntryPreviewSurface::EntryPreviewSurface(QWidget* parent, int startDelayMs)
    : QWidget(parent), frameVersion_(nextFrameVersion()) {
    setObjectName(QStringLiteral("entry-preview-surface"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    lifecycle_ =
        std::make_unique<ui::AppLifecycleListener>(this, ui::Motion::clock(), ui::Motion::scheduler());
    lifecycle_->setStateHandler([this](ui::AppLifecycleState state, std::int64_t) { onLifecycle(state); });
    startTimer_.startSingleShot(ui::Motion::scheduler(), startDelayMs, [this] { start(); });
}

EntryPreviewSurface::~EntryPreviewSurface() {
    startTimer_.cancel();
    frameTimer_.cancel();
    fade_.stop();
    lifecycle_.reset();
    game_.reset();
    if (leased_) EntryPreviewAssetLease::release();
}

void EntryPreviewSurface::start() {
    EntryPreviewAssetLease::acquire();
    leased_ = true;
    game_ = std::make_unique<EntryPreviewGame>(ui::Motion::scheduler());
    game_->setCanvasSize(QSizeF(size()));
    game_->addPostFrameCallback([this] {
        shown_ = true;
        fade_.start(0, 1, kFadeMs, QEasingCurve(QEasingCurve::OutCubic), [this](double v) {
            opacity_ = v;
            sceneChanged();
        });
    });
    game_->attach();
    frameTimer_.startPeriodic(ui::Motion::scheduler(), kFrameMs, [this] { tick(); });
    sceneChanged();
}

void EntryPreviewSurface::tick() {
    if (paused_ || !game_) return;
    const std::int64_t now = ui::Motion::clock().monotonicMs();
    const double dt =
        lastFrameMs_ < 0 ? 0.0 : std::min(kMaxFrameSeconds, double(now - lastFrameMs_) / 1000.0);
    lastFrameMs_ = now;
    game_->updateTree(dt);
    sceneChanged();
}

void EntryPreviewSurface::sceneChanged() {
    frameVersion_ = nextFrameVersion();
    update();
}

void EntryPreviewSurface::onLifecycle(ui::AppLifecycleState state) {
    if (!game_) return;
    const bool pause = state != ui::AppLifecycleState::resumed;
    if (pause == paused_) return;
    paused_ = pause;
    // The first frame after a pause starts the clock again, so the scene goes on where it stood.
    lastFrameMs_ = -1;
}

void EntryPreviewSurface::setViewTransform(const QTransform& transform) {
    if (transform == view_) return;
    view_ = transform;
    if (game_) sceneChanged();
}

void EntryPreviewSurface::resizeEvent(QResizeEvent* event) {
    if (game_) {
        game_->setCanvasSize(QSizeF(event->size()));
        frameVersion_ = nextFrameVersion();
    }
    QWidget::resizeEvent(event);
}

void EntryPreviewSurface::paintScene(QPainter& painter) {
    if (!game_) return;
    painter.save();
    painter.setTransform(view_, true);
    painter.setOpacity(painter.opacity() * opacity_);
    {
        game2d::Canvas canvas(painter);
        game_->renderTree(canvas);
    }
    painter.restore();
}

void EntryPreviewSurface::paintEvent(QPaintEvent*) {
    if (!game_) return;
    if (!composited_) {
        QPainter painter(this);
        paintScene(painter);
    }
    game_->runPostFrameCallbacks();
}

}  // namespace entry
