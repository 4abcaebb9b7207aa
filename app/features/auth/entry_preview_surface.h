#pragma once

#include <QTransform>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "base/clock.h"
#include "ui/app_lifecycle.h"
#include "ui/tween.h"

namespace entry {

class EntryPreviewGame;

/// Hosts the entry preview scene on a screen. It waits for its start delay (so that a screen left
/// at once starts nothing), then counts itself in the asset lease, creates the scene and fades it in
/// over 600 ms. The scene pauses while the application is not resumed. Pointer events pass through.
/// Time comes from ui::Motion's clock and scheduler.
class EntryPreviewSurface : public QWidget {
public:
    static constexpr int kDefaultStartDelayMs = 350;
    static constexpr int kFadeMs = 600;

    explicit EntryPreviewSurface(QWidget* parent = nullptr, int startDelayMs = kDefaultStartDelayMs);
    ~EntryPreviewSurface() override;

    /// The scene, none until the start delay has passed.
    EntryPreviewGame* game() const { return game_.get(); }
    bool leased() const { return leased_; }
    /// Whether the fade-in has started (after the scene's first frame).
    bool shown() const { return shown_; }
    bool paused() const { return paused_; }
    /// The fade-in's opacity, 0 to 1.
    double fadeOpacity() const { return opacity_; }
    ui::AppLifecycleListener& lifecycle() { return *lifecycle_; }

    /// The transform the scene is drawn under (the backdrop's pan and zoom).
    void setViewTransform(const QTransform& transform);

    /// Draws the scene as the screen shows it (used by paintEvent, by the backdrop and by tests and benches).
    void paintScene(QPainter& painter);
    /// Whether the widget beneath draws the scene into its own frame with paintScene: the surface then
    /// draws nothing itself; its updates repaint what lies beneath it.
    void setComposited(bool composited) { composited_ = composited; }
    /// Changes whenever what paintScene draws changes (a step of the scene, of the fade or of the view);
    /// never the same for two surfaces.
    std::uint64_t frameVersion() const { return frameVersion_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void start();
    void tick();
    void onLifecycle(ui::AppLifecycleState state);
    /// Marks the scene changed and repaints.
    void sceneChanged();

    std::unique_ptr<ui::AppLifecycleListener> lifecycle_;
    base::ScopedTimer startTimer_;
    base::ScopedTimer frameTimer_;
    std::unique_ptr<EntryPreviewGame> game_;
    ui::Tween fade_;
    QTransform view_;
    double opacity_ = 0;
    std::int64_t lastFrameMs_ = -1;
    bool shown_ = false;
    bool leased_ = false;
    bool paused_ = false;
    bool composited_ = false;
    std::uint64_t frameVersion_;
};

}  // namespace entry
