#include "game2d/view/game_view.h"

#include <QKeyEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QResizeEvent>
#include <optional>

#include "base/graphics_device.h"
#include "game2d/game.h"
#include "game2d/view/game_surfaces.h"

namespace game2d {

namespace {
constexpr std::int64_t kFrameMs = 16;
// A long stall (a load, a breakpoint) counts as one ordinary frame rather than a leap in tree time.
constexpr double kMaxFrameSeconds = 0.25;

// The renderer name of the current context, or none when no context can be made current.
std::optional<QByteArray> probeRenderer() {
    QOpenGLContext context;
    if (!context.create()) return std::nullopt;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) return std::nullopt;
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    QByteArray renderer(name ? name : "");
    context.doneCurrent();
    return renderer;
}

std::optional<GameView::Backend>& automaticOverride() {
    static std::optional<GameView::Backend> backend;
    return backend;
}
}  // namespace

bool GameView::openGlAvailable() { return probeRenderer().has_value(); }

bool GameView::hardwareOpenGlAvailable() {
    // The display does not change while the program runs; probe once instead of making a context per view.
    static const bool available = [] {
        // Without a graphics device the context would be a software one: no need to make it.
        if (!base::graphicsDevicePresent()) return false;
        const std::optional<QByteArray> renderer = probeRenderer();
        return renderer && !isSoftwareRenderer(*renderer);
    }();
    return available;
}

GameView::Backend GameView::automaticBackend() {
    if (automaticOverride()) return *automaticOverride();
    return hardwareOpenGlAvailable() ? Backend::OpenGL : Backend::Raster;
}

void GameView::setAutomaticBackendOverride(std::optional<Backend> backend) { automaticOverride() = backend; }

void GameView::prepareWindow(QWidget& widget) {
    if (automaticBackend() != Backend::OpenGL) return;
    // The toolkit looks for OpenGL widgets among a window's widgets when it makes the native window. This
    // one is never shown, so it makes no context of its own.
    auto* anchor = new QOpenGLWidget(&widget);
    anchor->setObjectName(QStringLiteral("openGlWindowAnchor"));
    anchor->setAttribute(Qt::WA_TransparentForMouseEvents);
    anchor->hide();
}

bool GameView::isSoftwareRenderer(const QByteArray& renderer) {
    // Mesa's llvmpipe, softpipe and swrast, and the software drivers of Windows.
    static const char* const kSoftware[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer", "gdi generic",
                                            "microsoft basic render"};
    const QByteArray name = renderer.toLower();
    for (const char* word : kSoftware)
        if (name.contains(word)) return true;
    return false;
}

GameView::GameView(Game& game, base::Clock& clock, base::Scheduler& scheduler, Backend backend, QWidget* parent)
    : QWidget(parent), game_(game), clock_(clock), scheduler_(scheduler), backend_(backend) {
    if (backend_ == Backend::Auto) backend_ = automaticBackend();
    const PaintObserver observer = [this](bool begin) { onPaint(begin); };
    if (backend_ == Backend::OpenGL) {
        auto* gl = new GlGameSurface(game_, this);
        gl->setPaintObserver(observer);
        surface_ = gl;
    } else {
        auto* raster = new RasterGameSurface(game_, this);
        raster->setPaintObserver(observer);
        surface_ = raster;
        raster_ = raster;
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
    if (raster_)
        raster_->step();
    else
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
