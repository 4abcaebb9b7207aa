#pragma once

#include "engine_project.h"
#include "virnak_engine.h"
#include "win32_window.h"

namespace host {

/// The program's window: holds the engine's view as its content. Creating the window creates the
/// engine and its view from the project, registers the plug-ins and shows the window at the
/// engine's first frame; every window message is offered to the engine first; destroying the
/// window releases the engine. A request to close the window (WM_CLOSE) is handed to the
/// application ("onCloseRequested" on "virnak/lifecycle"), which may ask the player first; the
/// window closes when the application answers "confirmClose", or at once when nothing in the
/// application listens.
class EngineHostWindow : public Win32Window {
public:
    explicit EngineHostWindow(const EngineProject& project);
    ~EngineHostWindow() override;

    VirnakViewControllerRef ViewController() const { return viewController_; }

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    bool OnWindowCreated() override;
    void OnWindowDestroyed() override;

private:
    void ReleaseViewController();
    void InstallLifecycleChannel(VirnakEngineRef engine);
    /// Hands a close request to the application; false when it cannot take it, and the window
    /// is to close now.
    bool HandCloseRequestToApplication();
    /// The application agreed: closes the window on a later turn, so an answer on its way leaves
    /// before the engine goes.
    void CloseConfirmed();
    static void OnCloseRequestReply(const uint8_t* reply, size_t replySize, void* self);
    static void OnLifecycleMessage(VirnakMessengerRef messenger, const char* channel, const uint8_t* message,
                                   size_t messageSize, VirnakMessageResponseRef response, void* self);

    EngineProject project_;
    VirnakViewControllerRef viewController_ = nullptr;  // owns the engine and its view
    bool closeConfirmed_ = false;  // the application agreed: the next WM_CLOSE closes
    bool closeRequested_ = false;  // "onCloseRequested" sent and not yet answered
};

}  // namespace host
