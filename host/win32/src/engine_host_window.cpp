#include "engine_host_window.h"

#include <cstdio>

#include "plugin_registration.h"

namespace host {

EngineHostWindow::EngineHostWindow(const EngineProject& project) : project_(project) {}

EngineHostWindow::~EngineHostWindow() {
    ReleaseViewController();
}

bool EngineHostWindow::OnWindowCreated() {
    if (!Win32Window::OnWindowCreated()) return false;
    const RECT frame = ClientBounds();
    ReleaseViewController();
    std::vector<const char*> argv;
    const VirnakEngineProperties properties = project_.Properties(argv);
    VirnakEngineRef engine = virnak_engine_create(&properties);
    if (engine != nullptr)
        viewController_ = virnak_view_controller_create(frame.right - frame.left, frame.bottom - frame.top, engine);
    if (viewController_ == nullptr) {
        std::fputs("Failed to create view controller.\n", stderr);
        return false;
    }
    engine = virnak_view_controller_get_engine(viewController_);
    VirnakViewRef view = virnak_view_controller_get_view(viewController_);
    if (engine == nullptr || view == nullptr) return false;
    registerPluginsWith(engine);
    AttachContentWindow(static_cast<HWND>(virnak_view_get_native_window(view)));
    virnak_engine_set_next_frame_callback(
        engine, [](void* self) { static_cast<EngineHostWindow*>(self)->Reveal(); }, this);
    virnak_view_controller_force_redraw(viewController_);
    return true;
}

LRESULT EngineHostWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (viewController_ != nullptr) {
        // The engine takes a top-level window message as the MSG it would have been fetched as.
        MSG offered{window, message, wparam, lparam, 0, {0, 0}};
        intptr_t result = 0;
        if (virnak_view_controller_handle_top_level_event(viewController_, window, &offered, &result)) return result;
    }
    if (message == WM_FONTCHANGE && viewController_ != nullptr)
        virnak_engine_reload_system_fonts(virnak_view_controller_get_engine(viewController_));
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

void EngineHostWindow::OnWindowDestroyed() {
    ReleaseViewController();
    Win32Window::OnWindowDestroyed();
}

void EngineHostWindow::ReleaseViewController() {
    if (viewController_ == nullptr) return;
    VirnakViewControllerRef controller = viewController_;
    viewController_ = nullptr;
    virnak_view_controller_destroy(controller);
}

}  // namespace host
