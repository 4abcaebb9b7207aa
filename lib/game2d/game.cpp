/*
 * Ties a world to the camera that draws it and passes the host's events on. Drawing goes through
 * the camera alone, update() here only adds up time, and key events walk the tree down from this
 * root. Post-frame callbacks run once, while timings listeners stay until removed by their id.
 */
#include "game2d/game.h"

namespace game2d {

Game::Game() : Game(std::make_unique<Component>()) {}

Game::Game(std::unique_ptr<Component> world, bool deferWorldLoad) {
    markMountedRoot();
    if (!world) world = std::make_unique<Component>();
    // Taken before ownership moves: the component keeps its address in both branches, so world()
    // and the camera can refer to it even before startWorld().
    world_ = world.get();
    if (deferWorldLoad) {
        deferredWorld_ = std::move(world);
        // The world joins later, yet still updates before the camera that follows what moves in it.
        auto camera = std::make_unique<CameraComponent>(world_);
        camera->setPriority(1);
        camera_ = add(std::move(camera));
    } else {
        add(std::move(world));
        camera_ = add(std::make_unique<CameraComponent>(world_));
    }
    processLifecycle();
    camera_->setViewportSize(canvasSize_);
}

void Game::startWorld() {
    if (!deferredWorld_) return;
    add(std::move(deferredWorld_));
    processLifecycle();
}

Game::~Game() = default;

void Game::setCanvasSize(QSizeF size) {
    canvasSize_ = size;
    camera_->setViewportSize(size);
}

void Game::update(double dt) {
    elapsed_ += dt;
    // The world updates through the tree; the camera follows after the world has moved.
}

void Game::render(Canvas& canvas) { camera_->renderView(canvas); }

void Game::attach() {
    if (attached_) return;
    attached_ = true;
    onLoad();
}

void Game::detach() {
    if (!attached_) return;
    attached_ = false;
    onRemove();
}

void Game::handleKeyEvent(const QKeyEvent& event) {
    // Auto-repeat releases are skipped, so a key that is held down stays in the set until it is
    // really let go.
    if (event.type() == QEvent::KeyPress) keysPressed_.insert(event.key());
    else if (event.type() == QEvent::KeyRelease && !event.isAutoRepeat()) keysPressed_.remove(event.key());
    dispatchKey(*this, event);
}

void Game::dispatchKey(Component& component, const QKeyEvent& event) {
    // The size is read again on each pass and children are reached by index, so a handler may
    // append children during the walk.
    for (std::size_t i = 0; i < component.children().size(); ++i) {
        Component& child = *component.children()[i];
        if (auto* handler = dynamic_cast<KeyboardHandler*>(&child)) handler->onKeyEvent(event, keysPressed_);
        dispatchKey(child, event);
    }
}

void Game::addPostFrameCallback(std::function<void()> fn) { postFrameCallbacks_.push_back(std::move(fn)); }

void Game::runPostFrameCallbacks() {
    // Taking the list first makes a callback added by a running one wait for the next call.
    auto callbacks = std::move(postFrameCallbacks_);
    postFrameCallbacks_.clear();
    for (auto& fn : callbacks) fn();
}

int Game::addTimingsCallback(std::function<void(const QList<FrameTiming>&)> fn) {
    const int id = nextTimingsId_++;
    timingsCallbacks_[id] = std::move(fn);
    return id;
}

void Game::removeTimingsCallback(int id) { timingsCallbacks_.erase(id); }

void Game::reportFrameTimings(const QList<FrameTiming>& timings) {
    // Iterating over a copy lets a listener add or remove listeners; one removed meanwhile still
    // hears this report.
    const auto callbacks = timingsCallbacks_;
    for (const auto& [id, fn] : callbacks) fn(timings);
}

}  // namespace game2d
