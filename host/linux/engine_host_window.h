#pragma once

#include <QPointer>
#include <QWidget>

#include "host_project.h"
#include "virnak_engine.h"

namespace host {

/// The program's top-level window. Opening it creates the engine and its view from the project,
/// registers the plug-ins and shows the window once the engine has drawn its first frame; every
/// window event is offered to the engine first; closing it releases the engine. A request to close
/// the window is handed to the application ("onCloseRequested" on "virnak/lifecycle"), which may ask
/// the player first; the window closes when the application answers "confirmClose", or at once when
/// the application does not listen on that channel. requestExit() asks the application to end without
/// asking the player ("onExitRequested"), as after choosing "Exit".
class EngineHostWindow : public QWidget {
public:
    explicit EngineHostWindow(HostProject project);
    ~EngineHostWindow() override;

    /// Creates the window hidden, `origin` and `size` in logical pixels scaled to the monitor
    /// nearest the origin. False when the window, the engine or its view cannot be created;
    /// nothing is shown then. Reopening replaces the window and engine this object had.
    bool openWindow(const QString& title, QPoint origin, QSize size);
    /// When set, closing the window ends the UI loop with code 0.
    void setQuitOnDestroy(bool quit) { quitOnDestroy_ = quit; }

    VirnakViewControllerRef viewController() const { return controller_; }

    /// The program was told to end (Ctrl+C in its terminal): the application goes out as after its
    /// question was answered "Exit" (a live zone hears goodbye, pending settings are written) and
    /// answers "confirmClose"; without an application listening, the window closes at once.
    void requestExit();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool onWindowCreated();
    void destroyNativeWindow();
    void releaseViewController();
    void attachContentWindow(QWidget* child);
    static void reveal(void* window);
    void installLifecycleChannel(VirnakEngineRef engine);
    void requestClose();
    static void onCloseRequestReply(const uint8_t* reply, size_t replySize, void* window);
    static void onExitRequestReply(const uint8_t* reply, size_t replySize, void* window);
    static void onLifecycleMessage(VirnakMessengerRef messenger, const char* channel, const uint8_t* message,
                                   size_t messageSize, VirnakMessageResponseRef response, void* window);

    HostProject project_;
    VirnakViewControllerRef controller_ = nullptr;
    QPointer<QWidget> content_;
    bool quitOnDestroy_ = false;
    bool closeConfirmed_ = false;   // the application agreed: the next close request closes
    bool closeRequested_ = false;   // "onCloseRequested" sent and not yet answered
    bool exitRequested_ = false;    // "onExitRequested" sent
};

}  // namespace host
