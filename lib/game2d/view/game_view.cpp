#include "game2d/view/game_view.h"

#include <QKeyEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QResizeEvent>

#include "game2d/game.h"
#include "game2d/view/game_surfaces.h"

namespace game2d {

namespace {
constexpr std::int64_t kFrameMs = 16;
// A long stall (a load, a breakpoint) counts as one ordinary frame rather than a leap in tree time.
constexpr double kMaxFrameSeconds = 0.25;
}  // namespace

bool GameView::openGlAvailable() {
    QOpenGLContext context;
    if (!context.create()) return false;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    return surface.isValid() && context.makeCurrent(&surface);
}

GameView::GameView(Game& game, base::Clock& clock, base::Scheduler& scheduler, Backend backend, QWidget* parent)
    : QWidget(parent), game_(game), clock_(clock), scheduler_(scheduler), backend_(backend) {
    if (backend_ == Backend::Auto) backend_ = openGlAvailable() ? Backend::OpenGL : Backend::Raster;
    const PaintObserver observer = [this](bool begin) { onPaint(begin); };
    if (backend_ == Backend::OpenGL) {
        auto* gl = new GlGameSurface(game_, this);
        gl->setPaintObserver(observer);
        surface_ = gl;
    } else {
        auto* raster = new RasterGameSurface(game_, this);
        raster->setPaintObserver(observer);
        surface_ = raster;
    }
    // The view takes the keyboard; the surface below it never does.
    surface_->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    frameClock_.start();
    onFrame_ = [this](double dt) { game_.updateTree(dt); };
    timer_ = scheduler_.periodic(kFrameMs, [this] { tick(); });
    game_.attach();
}

GameView::~GameView() {
    scheduler_.cancel(timer_);
    game_.detach();
}

void GameView::tick() {
    const std::int64_t now = clock_.monotonicMs();
    const double dt = lastFrameMs_ < 0 ? 0.0 : std::min(kMaxFrameSeconds, double(now - lastFrameMs_) / 1000.0);
    lastFrameMs_ = now;
    vsyncUs_ = frameClock_.nsecsElapsed() / 1000;
    buildStartUs_ = vsyncUs_;
    if (onFrame_) onFrame_(dt);
    buildFinishUs_ = frameClock_.nsecsElapsed() / 1000;
    surface_->update();
}

void GameView::onPaint(bool begin) {
    const std::int64_t nowUs = frameClock_.nsecsElapsed() / 1000;
    if (begin) {
        rasterStartUs_ = nowUs;
        return;
    }
    timings_.append(FrameTiming{vsyncUs_, buildStartUs_, buildFinishUs_, rasterStartUs_, nowUs});
    if (timings_.size() >= kTimingsBatch) {
        const QList<FrameTiming> batch = std::exchange(timings_, {});
        game_.reportFrameTimings(batch);
    }
    game_.runPostFrameCallbacks();
}

void GameView::keyPressEvent(QKeyEvent* event) { game_.handleKeyEvent(*event); }

void GameView::keyReleaseEvent(QKeyEvent* event) { game_.handleKeyEvent(*event); }

void GameView::focusOutEvent(QFocusEvent* event) {
    // Keys released while another widget has the focus would otherwise stay held.
    for (int key : QSet<int>(game_.keysPressed())) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        game_.handleKeyEvent(release);
    }
    QWidget::focusOutEvent(event);
}

void GameView::resizeEvent(QResizeEvent* event) {
    surface_->setGeometry(rect());
    surface_->lower();
    game_.setCanvasSize(QSizeF(event->size()));
    QWidget::resizeEvent(event);
}

}  // namespace game2d
