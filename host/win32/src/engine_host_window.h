#pragma once

#include "engine_project.h"
#include "virnak_engine.h"
#include "win32_window.h"

namespace host {

/// The program's window: holds the engine's view as its content. Creating the window creates the
/// engine and its view from the project, registers the plug-ins and shows the window at the
/// engine's first frame; every window message is offered to the engine first; destroying the
/// window releases the engine.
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

    EngineProject project_;
    VirnakViewControllerRef viewController_ = nullptr;  // owns the engine and its view
};

}  // namespace host
