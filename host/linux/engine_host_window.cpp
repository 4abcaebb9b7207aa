/*
 * Hosts an engine's view in a top-level Qt widget and leaves the decision to close to the
 * application. openWindow makes the native window, onWindowCreated builds the engine and
 * controller on it, and the next-frame callback shows it. A close first becomes a question on the
 * lifecycle channel; a confirming message or an empty reply sets closeConfirmed_ and queues a
 * second close, which tears everything down. controller_ is the state these paths share: while it
 * is null, events go straight to Qt and a close needs no confirmation.
 */
#include "engine_host_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <cmath>
#include <cstdio>

#include "engine/method_codec.h"
#include "plugin_registration.h"
#include "window_geometry.h"

namespace host {

EngineHostWindow::EngineHostWindow(HostProject project) : project_(std::move(project)) {
    // Qt would otherwise end the program when its last window closes; here closeEvent does that
    // itself, and only when quitOnDestroy_ is set.
    setAttribute(Qt::WA_QuitOnClose, false);
}

EngineHostWindow::~EngineHostWindow() {
    releaseViewController();
}

bool EngineHostWindow::openWindow(const QString& title, QPoint origin, QSize size) {
    // Runs before any step that can fail, so a failed reopen leaves neither the old window nor the
    // old engine.
    destroyNativeWindow();
    QScreen* screen = QGuiApplication::screenAt(origin);
    // screenAt gives null for a point on no screen; the primary screen then supplies the dpi and
    // ratio.
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return false;
    // Logical pixels become physical by dpi, then Qt's units by the screen's ratio: at 144 dpi and
    // ratio 1.5, width 1280 becomes 1920 and then 1280 again; at 144 dpi and ratio 1 it stays
    // 1920.
    const QRect physical = scaledWindowRect(origin, size, virnak_monitor_get_dpi(screen));
    setWindowTitle(title);
    setGeometry(toDeviceIndependent(physical, screen->devicePixelRatio()));
    (void)winId();  // the native window, still hidden
    // Qt sets this attribute once the native window exists, so it tells whether winId() managed to
    // create it.
    if (!testAttribute(Qt::WA_WState_Created)) return false;
    return onWindowCreated();
}

bool EngineHostWindow::onWindowCreated() {
    releaseViewController();
    // The controller is sized in physical pixels while width() and height() are in Qt's units:
    // 1280 at ratio 1.5 gives 1920.
    const qreal ratio = devicePixelRatioF();
    // properties points into this array, so it has to live until virnak_engine_create has
    // returned.
    std::vector<const char*> argv;
    const VirnakEngineProperties properties = engineProperties(project_, argv);
    VirnakEngineRef engine = virnak_engine_create(&properties);
    if (engine == nullptr) return false;
    controller_ = virnak_view_controller_create(static_cast<int>(std::lround(width() * ratio)),
                                                static_cast<int>(std::lround(height() * ratio)), engine);
    if (controller_ == nullptr) {
        std::fputs("Failed to create view controller.\n", stderr);
        return false;
    }
    VirnakViewRef view = virnak_view_controller_get_view(controller_);
    if (view == nullptr) return false;
    engine = virnak_view_controller_get_engine(controller_);
    registerPluginsWith(engine);
    installLifecycleChannel(engine);
    attachContentWindow(static_cast<QWidget*>(virnak_view_get_native_window(view)));
    // Set before the redraw is forced, so that the frame the redraw brings is the one that reveals
    // the window.
    virnak_engine_set_next_frame_callback(engine, &EngineHostWindow::reveal, this);
    virnak_view_controller_force_redraw(controller_);
    return true;
}

void EngineHostWindow::reveal(void* window) {
    auto* self = static_cast<EngineHostWindow*>(window);
    self->showNormal();
    self->activateWindow();
}

void EngineHostWindow::attachContentWindow(QWidget* child) {
    // content_ is a QPointer and turns null by itself when the child is deleted, which is why
    // event() and resizeEvent() test it before each use.
    content_ = child;
    if (child == nullptr) return;
    // setParent hides the widget it moves, so the show() below is needed even if the child was
    // visible before.
    child->setParent(this);
    child->setGeometry(rect());
    child->show();
    child->setFocus();
}

bool EngineHostWindow::event(QEvent* event) {
    intptr_t result = 0;
    // An event the engine reports as handled stops here and never reaches QWidget::event, and so
    // neither closeEvent nor resizeEvent.
    if (controller_ != nullptr && virnak_view_controller_handle_top_level_event(controller_, this, event, &result))
        return true;
    if (event->type() == QEvent::ApplicationFontChange && controller_ != nullptr)
        virnak_engine_reload_system_fonts(virnak_view_controller_get_engine(controller_));
    // Activation goes to the top-level widget; passing focus on lets the keyboard reach the
    // engine's view.
    if (event->type() == QEvent::WindowActivate && content_) content_->setFocus();
    return QWidget::event(event);
}

void EngineHostWindow::resizeEvent(QResizeEvent* event) {
    if (content_) content_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void EngineHostWindow::closeEvent(QCloseEvent* event) {
    // The first close is refused and turned into a question. The close made after the confirmation
    // falls through to the teardown, as does any close while no engine is held.
    if (controller_ != nullptr && !closeConfirmed_) {
        // The application decides; it answers "confirmClose" when the window may go.
        event->ignore();
        requestClose();
        return;
    }
    event->accept();
    // The engine is released before the loop is told to end, so it is already gone when the loop
    // returns.
    destroyNativeWindow();
    if (quitOnDestroy_) virnak_platform_quit(0);
}

namespace {
constexpr const char* kLifecycleChannel = "virnak/lifecycle";
}  // namespace

// Clears the flags for each new engine; a confirmation left from an earlier one would otherwise
// let the first close through without asking.
void EngineHostWindow::installLifecycleChannel(VirnakEngineRef engine) {
    closeConfirmed_ = false;
    closeRequested_ = false;
    exitRequested_ = false;
    virnak_messenger_set_callback(virnak_engine_get_messenger(engine), kLifecycleChannel,
                                  &EngineHostWindow::onLifecycleMessage, this);
}

void EngineHostWindow::requestClose() {
    if (closeRequested_) return;  // the application is still deciding on the last request
    // Set before the send, so that a reply delivered from within it would still find the flag and
    // clear it.
    closeRequested_ = true;
    const engine::Bytes call = engine::method_codec::encodeCall({"onCloseRequested", {}});
    VirnakMessengerRef messenger = virnak_engine_get_messenger(virnak_view_controller_get_engine(controller_));
    if (!virnak_messenger_send(messenger, kLifecycleChannel, call.data(), call.size(),
                               &EngineHostWindow::onCloseRequestReply, this)) {
        closeConfirmed_ = true;
        close();
    }
}

void EngineHostWindow::requestExit() {
    if (controller_ == nullptr) {
        virnak_platform_quit(0);
        return;
    }
    // closeRequested_ is not tested, so an exit request goes out even while a close question is
    // open. exitRequested_ is cleared only by installLifecycleChannel, which limits this to one
    // request per engine.
    if (exitRequested_ || closeConfirmed_) return;
    exitRequested_ = true;
    const engine::Bytes call = engine::method_codec::encodeCall({"onExitRequested", {}});
    VirnakMessengerRef messenger = virnak_engine_get_messenger(virnak_view_controller_get_engine(controller_));
    if (!virnak_messenger_send(messenger, kLifecycleChannel, call.data(), call.size(),
                               &EngineHostWindow::onExitRequestReply, this)) {
        // Nothing was sent, so no reply will come; with the flag set, closeEvent does not ask
        // again.
        closeConfirmed_ = true;
        close();
    }
}

// Without an application that listens (an empty reply), the window closes; otherwise it closes on the
// application's "confirmClose".
void EngineHostWindow::onExitRequestReply(const uint8_t*, size_t replySize, void* window) {
    auto* self = static_cast<EngineHostWindow*>(window);
    if (replySize == 0 && !self->closeConfirmed_) {
        self->closeConfirmed_ = true;
        // Queued, so the engine is not destroyed inside its own callback; with self as the context
        // object, Qt drops the call if the window is deleted first.
        QMetaObject::invokeMethod(self, [self] { self->close(); }, Qt::QueuedConnection);
    }
}

// The reply comes when the application's handling ends: after a cancelled dialog, or after its
// "confirmClose". An empty reply means nothing in the application listens: the window closes.
void EngineHostWindow::onCloseRequestReply(const uint8_t*, size_t replySize, void* window) {
    auto* self = static_cast<EngineHostWindow*>(window);
    // Cleared on every reply, so after a cancelled dialog the next close asks again.
    self->closeRequested_ = false;
    // When "confirmClose" came before this reply, a close is already queued and no second one is
    // added.
    if (replySize == 0 && !self->closeConfirmed_) {
        self->closeConfirmed_ = true;
        QMetaObject::invokeMethod(self, [self] { self->close(); }, Qt::QueuedConnection);
    }
}

void EngineHostWindow::onLifecycleMessage(VirnakMessengerRef messenger, const char*, const uint8_t* message,
                                          size_t messageSize, VirnakMessageResponseRef response, void* window) {
    auto* self = static_cast<EngineHostWindow*>(window);
    const auto call = engine::method_codec::decodeCall(engine::Bytes(message, message + messageSize));
    // A message that does not decode and a call of another method both get the same empty answer.
    if (!call.value || call.value->method != "confirmClose") {
        virnak_messenger_send_response(messenger, response, nullptr, 0);  // not implemented
        return;
    }
    const engine::Bytes done = engine::method_codec::encodeResult(engine::MethodResult::success());
    virnak_messenger_send_response(messenger, response, done.data(), done.size());
    // Closed on a later turn, so the answer leaves before the engine goes.
    self->closeConfirmed_ = true;
    QMetaObject::invokeMethod(self, [self] { self->close(); }, Qt::QueuedConnection);
}

void EngineHostWindow::destroyNativeWindow() {
    // The controller goes first, while the native window that holds its content still exists.
    releaseViewController();
    if (testAttribute(Qt::WA_WState_Created)) {
        hide();
        destroy();
    }
}

void EngineHostWindow::releaseViewController() {
    if (controller_ == nullptr) return;
    VirnakViewControllerRef controller = controller_;
    // Cleared before the destroy call, so events delivered during it find no controller and are
    // not offered to an engine that is going away.
    controller_ = nullptr;
    virnak_view_controller_destroy(controller);
}

}  // namespace host
