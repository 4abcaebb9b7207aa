/*
 * Places an engine's view in a Win32 window and lets the application decide on closing.
 * OnWindowCreated builds the engine and controller, and HandleMessage offers messages to the
 * engine before the base class sees them. An unconfirmed WM_CLOSE becomes a question on the
 * lifecycle channel; a confirming message or an empty reply leads to CloseConfirmed, which posts
 * another WM_CLOSE that is let through. OnWindowDestroyed then releases the engine.
 */
#include "engine_host_window.h"

#include <cstdio>

#include "lifecycle_messages.h"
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
    // viewController_ was cleared above, so it stays null if the engine was not created, and the
    // one test below covers both failures.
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
    InstallLifecycleChannel(engine);
    AttachContentWindow(static_cast<HWND>(virnak_view_get_native_window(view)));
    // A lambda without captures converts to the plain function pointer needed here; the window
    // travels as the user data. It is set before the redraw that brings the frame.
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
    // The hand-over stands last because it sends a message, which must happen only when the other
    // conditions hold. Returning 0 keeps the window open; when the hand-over gives false, this
    // same WM_CLOSE goes on to the base class.
    if (message == WM_CLOSE && viewController_ != nullptr && !closeConfirmed_ && HandCloseRequestToApplication())
        return 0;
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

void EngineHostWindow::InstallLifecycleChannel(VirnakEngineRef engine) {
    // Reset for each engine, so an earlier confirmation cannot close the new one unasked.
    closeConfirmed_ = false;
    closeRequested_ = false;
    virnak_messenger_set_callback(virnak_engine_get_messenger(engine), kLifecycleChannel,
                                  &EngineHostWindow::OnLifecycleMessage, this);
}

bool EngineHostWindow::HandCloseRequestToApplication() {
    if (closeRequested_) return true;  // the application is still deciding on the last request
    const std::vector<uint8_t> call = closeRequestMessage();
    VirnakMessengerRef messenger = virnak_engine_get_messenger(virnak_view_controller_get_engine(viewController_));
    if (!virnak_messenger_send(messenger, kLifecycleChannel, call.data(), call.size(),
                               &EngineHostWindow::OnCloseRequestReply, this)) {
        // No reply will come, so the close counts as confirmed and false lets the current message
        // continue.
        closeConfirmed_ = true;
        return false;
    }
    closeRequested_ = true;
    return true;
}

void EngineHostWindow::CloseConfirmed() {
    closeConfirmed_ = true;
    // Posted rather than sent, so the window closes on a later turn of the message loop, after the
    // engine's callback has returned. The null test matters because PostMessageW without a window
    // posts to the thread instead.
    if (HWND window = GetHandle()) PostMessageW(window, WM_CLOSE, 0, 0);
}

// The reply comes when the application's handling ends: after a cancelled dialog, or after its
// "confirmClose". An empty reply means nothing in the application listens: the window closes.
void EngineHostWindow::OnCloseRequestReply(const uint8_t*, size_t replySize, void* self) {
    auto* host = static_cast<EngineHostWindow*>(self);
    host->closeRequested_ = false;
    // If "confirmClose" came first, its WM_CLOSE is already posted and a second is not needed.
    if (replySize == 0 && !host->closeConfirmed_) host->CloseConfirmed();
}

void EngineHostWindow::OnLifecycleMessage(VirnakMessengerRef messenger, const char*, const uint8_t* message,
                                          size_t messageSize, VirnakMessageResponseRef response, void* self) {
    if (!isConfirmClose(message, messageSize)) {
        virnak_messenger_send_response(messenger, response, nullptr, 0);  // not implemented
        return;
    }
    const std::vector<uint8_t> done = successReply();
    // The answer goes out before the close is posted, while the engine is still there to carry it.
    virnak_messenger_send_response(messenger, response, done.data(), done.size());
    static_cast<EngineHostWindow*>(self)->CloseConfirmed();
}

void EngineHostWindow::OnWindowDestroyed() {
    // The engine is released before the base class does its own cleanup.
    ReleaseViewController();
    Win32Window::OnWindowDestroyed();
}

void EngineHostWindow::ReleaseViewController() {
    if (viewController_ == nullptr) return;
    VirnakViewControllerRef controller = viewController_;
    // Cleared before the destroy call, so window messages arriving during it skip the engine in
    // HandleMessage.
    viewController_ = nullptr;
    virnak_view_controller_destroy(controller);
}

}  // namespace host
