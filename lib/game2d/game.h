#pragma once

#include <QKeyEvent>
#include <QList>
#include <QSet>
#include <QSizeF>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "game2d/camera_component.h"
#include "game2d/component.h"

namespace game2d {

/// How long one displayed frame took, in microseconds of one monotonic clock: when it began (the
/// frame's vsync), its build (the update of the tree) and its raster (the painting).
struct FrameTiming {
    std::int64_t vsyncStartUs = 0;
    std::int64_t buildStartUs = 0;
    std::int64_t buildFinishUs = 0;
    std::int64_t rasterStartUs = 0;
    std::int64_t rasterFinishUs = 0;
};

/// A component that hears the keyboard while its game has the focus. `keysPressed` holds every key
/// held down after this event (Qt::Key values).
class KeyboardHandler {
public:
    virtual ~KeyboardHandler() = default;
    /// Returns whether the event was handled; other handlers hear it either way.
    virtual bool onKeyEvent(const QKeyEvent& event, const QSet<int>& keysPressed) = 0;
};

/// The root of a component tree: a world and a camera that looks at it. Time advances only
/// through update(dt), so everything that counts the tree's time (timers, effects, animations)
/// runs slow when frames are slow.
class Game : public Component {
public:
    Game();
    /// A game over a world component of its own kind. With `deferWorldLoad` the world starts loading
    /// only at startWorld(), so that a subclass can finish its construction before the world's load
    /// (which may run at once, up to its first wait) calls back into it.
    explicit Game(std::unique_ptr<Component> world, bool deferWorldLoad = false);
    ~Game() override;

    /// The host's load of the game itself (a view calls it when it starts showing the game).
    void attach();
    /// The host's removal of the game (a view calls it when it stops showing the game).
    void detach();
    bool isAttached() const { return attached_; }

    /// Delivers a key press or release to every mounted KeyboardHandler of the tree, in tree order.
    void handleKeyEvent(const QKeyEvent& event);
    const QSet<int>& keysPressed() const { return keysPressed_; }

    /// Runs `fn` once, after the next frame has been drawn.
    void addPostFrameCallback(std::function<void()> fn);
    /// Called by the host after each drawn frame.
    void runPostFrameCallbacks();

    /// Listeners of the host's frame timings, which arrive in batches; returns an id for removal.
    int addTimingsCallback(std::function<void(const QList<FrameTiming>&)> fn);
    void removeTimingsCallback(int id);
    /// Called by the host with the timings of the frames since the last report.
    void reportFrameTimings(const QList<FrameTiming>& timings);

    Component& world() { return *world_; }
    CameraComponent& camera() { return *camera_; }
    /// Size of the canvas the game draws on (the view's size in logical pixels).
    QSizeF canvasSize() const { return canvasSize_; }
    void setCanvasSize(QSizeF size);
    /// Total tree time in seconds (sum of update steps).
    double elapsed() const { return elapsed_; }

    /// Advances the tree by dt seconds.
    void update(double dt) override;
    /// Draws the camera's view of the world and its screen-space viewport.
    void render(Canvas& canvas) override;
    Game* asGame() override { return this; }
    /// The world is drawn by the camera, never directly.
    void renderTree(Canvas& canvas) override { render(canvas); }

protected:
    /// Adds a deferred world to the tree and starts its load; nothing without one.
    void startWorld();

private:
    void dispatchKey(Component& component, const QKeyEvent& event);

    Component* world_;
    std::unique_ptr<Component> deferredWorld_;
    CameraComponent* camera_;
    QSizeF canvasSize_{1280, 720};
    double elapsed_ = 0;
    bool attached_ = false;
    QSet<int> keysPressed_;
    std::vector<std::function<void()>> postFrameCallbacks_;
    std::map<int, std::function<void(const QList<FrameTiming>&)>> timingsCallbacks_;
    int nextTimingsId_ = 1;
};

}  // namespace game2d
