#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

#include "base/clock.h"

namespace game2d {

class Game;
class RasterGameSurface;
struct FrameTiming;

/// Hosts a game: draws it on OpenGL where available (else with the raster backend), drives its
/// frames from the scheduler, hands it the keyboard and its frame timings, runs its post-frame
/// callbacks, and keeps a layer for HUD widgets above the game. The game is attached while the view
/// lives.
class GameView : public QWidget {
public:
    enum class Backend { Auto, OpenGL, Raster };

    GameView(Game& game, base::Clock& clock, base::Scheduler& scheduler, Backend backend = Backend::Auto,
             QWidget* parent = nullptr);
    ~GameView() override;

    /// The backend in use after the automatic choice.
    Backend backend() const { return backend_; }
    /// Parent for HUD widgets: they stack above the game surface, which gets the clicks between them.
    QWidget* hudLayer() { return this; }
    /// The widget the game is drawn on (for gesture recognisers).
    QWidget* surface() const { return surface_; }
    /// Called once per frame with the seconds since the previous frame; by default updates the game.
    void setFrameCallback(std::function<void(double)> onFrame) { onFrame_ = std::move(onFrame); }
    /// Whether an OpenGL context can be created on this display.
    static bool openGlAvailable();
    /// Whether that context is drawn by graphics hardware. The automatic choice takes OpenGL only
    /// then: a software rasteriser draws this 2D scene far slower than the raster backend and keeps
    /// a second copy of every texture in the process.
    static bool hardwareOpenGlAvailable();
    /// Whether an OpenGL renderer name (GL_RENDERER) is one of the known software rasterisers.
    static bool isSoftwareRenderer(const QByteArray& renderer);
    /// The backend the automatic choice takes.
    static Backend automaticBackend();
    /// Makes the automatic choice take `backend` instead of probing the display (tests on a display
    /// whose OpenGL is a software renderer); none probes again.
    static void setAutomaticBackendOverride(std::optional<Backend> backend);
    /// Has the window that `widget` lies in composed with OpenGL from its first frame when the automatic
    /// choice takes OpenGL, by giving `widget` a hidden OpenGL child. The toolkit composes a window with
    /// OpenGL once an OpenGL widget is in it; when that first happens to a window already on screen, it
    /// replaces the native window, which shows blank for a moment. Call before the window is shown.
    static void prepareWindow(QWidget& widget);

    /// Frames per batch of reported frame timings.
    static constexpr int kTimingsBatch = 10;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    /// Tab belongs to the game, not to focus navigation.
    bool focusNextPrevChild(bool /*next*/) override { return false; }

private:
    void tick();
    void onPaint(bool begin);

    Game& game_;
    base::Clock& clock_;
    base::Scheduler& scheduler_;
    Backend backend_;
    QWidget* surface_ = nullptr;
    RasterGameSurface* raster_ = nullptr;  // the surface, on the raster backend
    std::function<void(double)> onFrame_;
    base::TimerId timer_ = 0;
    std::int64_t lastFrameMs_ = -1;
    // Frame timings are measurements of the toolkit's own work, taken on a monotonic timer.
    QElapsedTimer frameClock_;
    std::int64_t vsyncUs_ = 0, buildStartUs_ = 0, buildFinishUs_ = 0, rasterStartUs_ = 0;
    QList<FrameTiming> timings_;
};

}  // namespace game2d
