#include "engine_host_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdio>

#include "plugin_registration.h"
#include "window_geometry.h"

namespace host {

EngineHostWindow::EngineHostWindow(HostProject project) : project_(std::move(project)) {
    setAttribute(Qt::WA_QuitOnClose, false);
}

EngineHostWindow::~EngineHostWindow() {
    releaseViewController();
}

bool EngineHostWindow::openWindow(const QString& title, QPoint origin, QSize size) {
    destroyNativeWindow();
    QScreen* screen = QGuiApplication::screenAt(origin);
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return false;
    const QRect physical = scaledWindowRect(origin, size, virnak_monitor_get_dpi(screen));
    setWindowTitle(title);
    setGeometry(toDeviceIndependent(physical, screen->devicePixelRatio()));
    (void)winId();  // the native window, still hidden
    if (!testAttribute(Qt::WA_WState_Created)) return false;
    return onWindowCreated();
}

bool EngineHostWindow::onWindowCreated() {
    releaseViewController();
    const qreal ratio = devicePixelRatioF();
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
    attachContentWindow(static_cast<QWidget*>(virnak_view_get_native_window(view)));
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
    content_ = child;
    if (child == nullptr) return;
    child->setParent(this);
    child->setGeometry(rect());
    child->show();
    child->setFocus();
}

bool EngineHostWindow::event(QEvent* event) {
    intptr_t result = 0;
    if (controller_ != nullptr && virnak_view_controller_handle_top_level_event(controller_, this, event, &result))
        return true;
    if (event->type() == QEvent::ApplicationFontChange && controller_ != nullptr)
        virnak_engine_reload_system_fonts(virnak_view_controller_get_engine(controller_));
    if (event->type() == QEvent::WindowActivate && content_) content_->setFocus();
    return QWidget::event(event);
}

void EngineHostWindow::resizeEvent(QResizeEvent* event) {
    if (content_) content_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void EngineHostWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    destroyNativeWindow();
    if (quitOnDestroy_) virnak_platform_quit(0);
}

void EngineHostWindow::destroyNativeWindow() {
    releaseViewController();
    if (testAttribute(Qt::WA_WState_Created)) {
        hide();
        destroy();
    }
}

void EngineHostWindow::releaseViewController() {
    if (controller_ == nullptr) return;
    VirnakViewControllerRef controller = controller_;
    controller_ = nullptr;
    virnak_view_controller_destroy(controller);
}

}  // namespace host
