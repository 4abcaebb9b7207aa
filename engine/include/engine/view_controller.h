#pragma once

#include <QPointer>
#include <cstdint>
#include <memory>

#include "engine/engine.h"
#include "engine/view.h"
#include "virnak_engine.h"

class QEvent;
class QWidget;

namespace engine {


/// Owns a view and the engine it took over; destroying it destroys both, the view first.
class ViewController {
public:
    /// Takes `engine` over in every case; none when the size is empty.
    static std::unique_ptr<ViewController> create(int width, int height, std::unique_ptr<Engine> engine);
    ~ViewController();

    Engine& engine() { return *engine_; }
    View* view() const { return view_; }
    void forceRedraw();
    /// The engine takes no top-level window event of its own; false leaves it to the host.
    bool handleTopLevelEvent(QWidget* window, QEvent* event, std::intptr_t* result);

    static ViewController& fromRef(VirnakViewControllerRef ref) {
        return *reinterpret_cast<ViewController*>(ref);
    }
    VirnakViewControllerRef toRef() { return reinterpret_cast<VirnakViewControllerRef>(this); }

private:
    ViewController(std::unique_ptr<Engine> engine, View* view);

    std::unique_ptr<Engine> engine_;
    QPointer<View> view_;  // the host's window may own it as a child; destroyed by us if still alive
};

}  // namespace engine
