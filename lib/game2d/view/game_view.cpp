#include "game2d/view/game_view.h"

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
    if (backend_ == Backend::OpenGL) surface_ = new GlGameSurface(game_, this);
    else surface_ = new RasterGameSurface(game_, this);
    onFrame_ = [this](double dt) { game_.updateTree(dt); };
    timer_ = scheduler_.periodic(kFrameMs, [this] { tick(); });
}

GameView::~GameView() { scheduler_.cancel(timer_); }

void GameView::tick() {
    const std::int64_t now = clock_.monotonicMs();
    const double dt = lastFrameMs_ < 0 ? 0.0 : std::min(kMaxFrameSeconds, double(now - lastFrameMs_) / 1000.0);
    lastFrameMs_ = now;
    if (onFrame_) onFrame_(dt);
    surface_->update();
}

void GameView::resizeEvent(QResizeEvent* event) {
    surface_->setGeometry(rect());
    surface_->lower();
    game_.setCanvasSize(QSizeF(event->size()));
    QWidget::resizeEvent(event);
}

}  // namespace game2d
