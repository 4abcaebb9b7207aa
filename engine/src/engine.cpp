/*
 * Loads the application's library and runs its entry point inside the host's Qt loop. create()
 * resolves the library and symbol up front, so those failures reach the caller as text; run() then
 * attaches a view and queues the start. From there the application supplies a root widget, and the
 * view reports each drawn frame back through frameDrawn(). The engine also keeps one registrar per
 * plugin name and a list of the channels they register.
 */
#include "engine/engine.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QMetaObject>
#include <cstdio>
#include <exception>

#include "engine/view.h"

namespace engine {

// Relative paths are taken from the executable's directory, not the working directory:
// "lib/app.so" beside /opt/game/run becomes /opt/game/lib/app.so. Empty stays empty, so callers
// can still tell that nothing was given.
QString resolveProjectPath(const std::string& path) {
    const QString text = QString::fromStdString(path);
    if (text.isEmpty() || QDir::isAbsolutePath(text)) return text;
    return QDir(QCoreApplication::applicationDirPath()).filePath(text);
}

namespace {

/// Loads the library for good: objects and posted work of the application may outlive the
/// engine, so its code is never unmapped.
VirnakAppEntryPoint loadEntryPoint(const EngineProject& project, std::string& error) {
    const QByteArray path = resolveProjectPath(project.appLibraryPath).toLocal8Bit();
    if (path.isEmpty()) {
        error = "no application library given";
        return nullptr;
    }
    // RTLD_NOW resolves functions here, so a missing one fails as a load error and not in the
    // middle of a run. RTLD_LOCAL keeps the library's symbols out of the lookup of other
    // libraries.
    void* library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr) {
        const char* why = dlerror();
        error = why != nullptr ? why : "cannot load " + path.toStdString();
        return nullptr;
    }
    const std::string symbol = project.entryPoint.empty() ? VIRNAK_APP_DEFAULT_ENTRY_POINT : project.entryPoint;
    void* entry = dlsym(library, symbol.c_str());
    if (entry == nullptr) {
        error = "the application library has no entry point " + symbol;
        return nullptr;
    }
    return reinterpret_cast<VirnakAppEntryPoint>(entry);
}

}  // namespace

std::unique_ptr<Engine> Engine::create(EngineProject project, std::string& error) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        error = "the UI loop is not initialised";
        return nullptr;
    }
    const VirnakAppEntryPoint entry = loadEntryPoint(project, error);
    // loadEntryPoint() has already filled in `error`. The project is moved only after this, as the
    // loader still reads it.
    if (entry == nullptr) return nullptr;
    return std::unique_ptr<Engine>(new Engine(std::move(project), entry));
}

Engine::Engine(EngineProject project, VirnakAppEntryPoint entryPoint)
    : project_(std::move(project)), entryPoint_(entryPoint) {}

Engine::~Engine() = default;

// Creates the registrar on the first request for a name. Its listener captures this engine, so
// each handler that the plugin installs is appended to registrations_, including repeats for the
// same channel.
PluginRegistrar& Engine::registrar(const std::string& pluginName) {
    auto& slot = registrars_[pluginName];
    if (!slot)
        slot = std::make_unique<PluginRegistrar>(
            pluginName, messengers_.platform(),
            [this](const std::string& plugin, const std::string& channel) {
                registrations_.push_back({plugin, channel});
            });
    return *slot;
}

void Engine::setNextFrameCallback(std::function<void()> callback) {
    nextFrameCallback_ = std::move(callback);
}

void Engine::frameDrawn() {
    if (!nextFrameCallback_) return;
    // The slot is emptied before the call so that the callback can set a new one for the following
    // frame without having it wiped.
    auto callback = std::move(nextFrameCallback_);
    nextFrameCallback_ = nullptr;
    callback();
}

void Engine::reloadSystemFonts() {
    // Lets fontconfig rescan if its configuration or font directories changed; this has to precede
    // the layout pass below.
    FcInitBringUptoDate();
    if (!view_) return;
    // Widgets re-read their fonts and lay out their text again.
    for (QWidget* widget : view_->findChildren<QWidget*>()) {
        QEvent change(QEvent::FontChange);
        QCoreApplication::sendEvent(widget, &change);
    }
    view_->scheduleFrame();
}

void Engine::run(View* view) {
    takenOver_ = true;
    view_ = view;
    // Queued, so the caller gets its controller back before application code runs. With
    // loopContext_ as the receiver, Qt drops the call if that object is destroyed first.
    QMetaObject::invokeMethod(&loopContext_, [this] { startApplication(); }, Qt::QueuedConnection);
}

void Engine::startApplication() {
    if (started_) return;
    started_ = true;
    // The pointers borrow from project_.arguments, but the array itself lasts only for the call.
    // Two arguments give argc 2 and three slots, the last one null.
    std::vector<const char*> argv;
    for (const auto& argument : project_.arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    try {
        entryPoint_(AppBinding::toRef(), static_cast<int>(project_.arguments.size()), argv.data());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[engine] the application's entry point failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "[engine] the application's entry point failed\n");
    }
}

void Engine::setRootWidget(QWidget* root) {
    // Without a view the widget is ignored and stays with the caller.
    if (view_) view_->setContent(root);
}

QString Engine::assetsPath() const {
    return resolveProjectPath(project_.assetsPath);
}

}  // namespace engine
