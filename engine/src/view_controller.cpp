/*
 * Ties an engine to the view it draws in and owns both.
 */
#include "engine/view_controller.h"

#include <QGuiApplication>
#include <QScreen>

#include "engine/view.h"

namespace engine {

std::unique_ptr<ViewController> ViewController::create(int width, int height, std::unique_ptr<Engine> engine) {
    if (!engine || width <= 0 || height <= 0) return nullptr;
    Engine* raw = engine.get();
    auto* view = new View([raw] { raw->frameDrawn(); });
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    // Width and height come in physical pixels, while Qt sizes widgets in logical ones: 1280 at
    // ratio 2 becomes 640.
    view->resize(qRound(width / ratio), qRound(height / ratio));
    auto controller = std::unique_ptr<ViewController>(new ViewController(std::move(engine), view));
    raw->run(view);
    return controller;
}

ViewController::ViewController(std::unique_ptr<Engine> engine, View* view)
    : engine_(std::move(engine)), view_(view) {}

ViewController::~ViewController() {
    // The view goes first because its frame callback holds a bare pointer to the engine.
    delete view_.data();
    engine_.reset();
}

void ViewController::forceRedraw() {
    // Only queues a frame; it is drawn when the loop next runs.
    if (view_) view_->scheduleFrame();
}

bool ViewController::handleTopLevelEvent(QWidget*, QEvent*, std::intptr_t*) {
    return false;
}

}  // namespace engine
