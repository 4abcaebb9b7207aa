// The C interface over the engine's C++ classes. Every entry catches what the C++ side could
// throw, so no exception crosses into the host.
#include <QApplication>
#include <QByteArray>
#include <QScreen>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "base/graphics_device.h"
#include "engine/engine.h"
#include "engine/view_controller.h"
#include "engine/view.h"
#include "virnak_engine.h"

using engine::Bytes;

namespace {

// Runs fn and hands back its result; if it throws, the reason goes to stderr and the caller gets
// `failed`. Result is deduced from `failed`, so fn must return something convertible to that type.
template <typename Result, typename Fn>
Result guarded(Result failed, Fn&& fn) noexcept {
    try {
        return fn();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[engine] %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "[engine] unexpected failure\n");
    }
    return failed;
}

// guarded() needs a value to return, so the work is wrapped in a lambda that yields a dummy 0,
// which is then dropped.
template <typename Fn>
void guardedVoid(Fn&& fn) noexcept {
    guarded(0, [&] {
        fn();
        return 0;
    });
}

// The inverse of refOf(). The cast is only valid for a reference that refOf() made, because the
// pointer behind it must be exactly a BinaryMessenger pointer.
engine::BinaryMessenger& messengerOf(VirnakMessengerRef ref) {
    return *reinterpret_cast<engine::BinaryMessenger*>(ref);
}

// Taking the base class by reference converts a derived messenger to its BinaryMessenger part
// before the type is erased, which messengerOf() depends on.
VirnakMessengerRef refOf(engine::BinaryMessenger& messenger) {
    return reinterpret_cast<VirnakMessengerRef>(&messenger);
}

/// A pending answer handed to a C callback; freed when answered.
struct PendingResponse {
    engine::BinaryMessenger::Reply reply;
};

// QApplication keeps references to argc and argv for its whole life, so they live here, next to
// the bytes argv[0] points to. Members are destroyed in reverse order, so `application` must stay
// declared after them.
struct Platform {
    int argc = 1;
    QByteArray programName;
    // The second slot stays null as the terminator that follows the program name.
    char* argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> application;
    // An exit code given to virnak_platform_quit() that virnak_platform_run_loop() has not
    // consumed yet.
    std::optional<int> pendingExit;
};

// Built on first use and kept until the process ends, so the entries below share one state.
Platform& platform() {
    static Platform instance;
    return instance;
}

}  // namespace

extern "C" {

// Needs virnak_platform_initialize() first, because Engine::create() refuses to work without a
// QApplication. The host owns the returned engine until it destroys it or gives it to a view
// controller.
VirnakEngineRef virnak_engine_create(const VirnakEngineProperties* properties) {
    return guarded<VirnakEngineRef>(nullptr, [&]() -> VirnakEngineRef {
        if (properties == nullptr) return nullptr;
        std::string error;
        auto created = engine::Engine::create(engine::EngineProject::fromProperties(*properties), error);
        if (!created) {
            std::fprintf(stderr, "[engine] cannot start the application: %s\n", error.c_str());
            return nullptr;
        }
        return created.release()->toRef();
    });
}

// Returns true only if the engine was deleted here. Null, or an engine that a view controller has
// taken over, gives false and leaves everything as it was.
bool virnak_engine_destroy(VirnakEngineRef engine) {
    return guarded(false, [&] {
        if (engine == nullptr) return false;
        engine::Engine* target = &engine::Engine::fromRef(engine);
        if (target->takenOver()) return false;  // its view controller owns it
        delete target;
        return true;
    });
}

// Asking again with the same name gives the same registrar. It belongs to the engine, so the host
// must not use it after the engine is gone.
VirnakPluginRegistrarRef virnak_engine_get_plugin_registrar(VirnakEngineRef engine, const char* plugin_name) {
    return guarded<VirnakPluginRegistrarRef>(nullptr, [&]() -> VirnakPluginRegistrarRef {
        if (engine == nullptr || plugin_name == nullptr) return nullptr;
        return engine::Engine::fromRef(engine).registrar(plugin_name).toRef();
    });
}

VirnakMessengerRef virnak_engine_get_messenger(VirnakEngineRef engine) {
    if (engine == nullptr) return nullptr;
    return refOf(engine::Engine::fromRef(engine).platformMessenger());
}

// The callback fires once, after the next drawn frame, and must be set again for another. A null
// callback clears a waiting one. user_data is passed back untouched, so it has to stay valid until
// then.
void virnak_engine_set_next_frame_callback(VirnakEngineRef engine, VirnakVoidCallback callback, void* user_data) {
    guardedVoid([&] {
        if (engine == nullptr) return;
        std::function<void()> fn;
        if (callback != nullptr) fn = [callback, user_data] { callback(user_data); };
        engine::Engine::fromRef(engine).setNextFrameCallback(std::move(fn));
    });
}

void virnak_engine_reload_system_fonts(VirnakEngineRef engine) {
    guardedVoid([&] {
        if (engine != nullptr) engine::Engine::fromRef(engine).reloadSystemFonts();
    });
}

// Takes ownership of the engine, so pass one that no controller has yet. The engine is consumed
// even when null comes back: with a width of 0, for instance, create() returns nothing and the
// engine is deleted with its unique_ptr.
VirnakViewControllerRef virnak_view_controller_create(int width, int height, VirnakEngineRef engine) {
    return guarded<VirnakViewControllerRef>(nullptr, [&]() -> VirnakViewControllerRef {
        if (engine == nullptr) return nullptr;
        std::unique_ptr<engine::Engine> owned(&engine::Engine::fromRef(engine));
        auto controller = engine::ViewController::create(width, height, std::move(owned));
        return controller ? controller.release()->toRef() : nullptr;
    });
}

// Also destroys the view and the engine, so references obtained from this controller end here.
void virnak_view_controller_destroy(VirnakViewControllerRef controller) {
    guardedVoid([&] {
        if (controller != nullptr) delete &engine::ViewController::fromRef(controller);
    });
}

VirnakEngineRef virnak_view_controller_get_engine(VirnakViewControllerRef controller) {
    if (controller == nullptr) return nullptr;
    return engine::ViewController::fromRef(controller).engine().toRef();
}

VirnakViewRef virnak_view_controller_get_view(VirnakViewControllerRef controller) {
    if (controller == nullptr) return nullptr;
    return reinterpret_cast<VirnakViewRef>(engine::ViewController::fromRef(controller).view());
}

void virnak_view_controller_force_redraw(VirnakViewControllerRef controller) {
    guardedVoid([&] {
        if (controller != nullptr) engine::ViewController::fromRef(controller).forceRedraw();
    });
}

bool virnak_view_controller_handle_top_level_event(VirnakViewControllerRef controller, VirnakNativeWindow window,
                                                   void* event, intptr_t* result) {
    return guarded(false, [&] {
        if (controller == nullptr || event == nullptr) return false;
        return engine::ViewController::fromRef(controller).handleTopLevelEvent(
            static_cast<QWidget*>(window), static_cast<QEvent*>(event), result);
    });
}

// The pointer goes out as a QWidget pointer because
// virnak_view_controller_handle_top_level_event() casts a window straight back to that type. A
// null view gives a null window.
VirnakNativeWindow virnak_view_get_native_window(VirnakViewRef view) {
    return static_cast<QWidget*>(reinterpret_cast<engine::View*>(view));
}

uint32_t virnak_monitor_get_dpi(VirnakMonitorRef monitor) {
    if (monitor == nullptr) return 96;
    const auto* screen = static_cast<QScreen*>(monitor);
    // Qt reports logical DPI after its own scaling; the monitor's DPI includes the scale.
    return static_cast<uint32_t>(std::lround(screen->logicalDotsPerInch() * screen->devicePixelRatio()));
}

void virnak_resync_output_streams(void) {
    guardedVoid([] {
        // The C++ streams go first, since they may pass their text on to the C buffers, which
        // fflush(nullptr) then writes out for all open output streams.
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::ios::sync_with_stdio(true);
    });
}

// True means that the message was handed to the messenger, not that it was answered. The answer's
// bytes are lent to `reply` for the duration of that call only, so the host must copy what it
// wants to keep.
bool virnak_messenger_send(VirnakMessengerRef messenger, const char* channel, const uint8_t* message,
                           size_t message_size, VirnakBinaryReply reply, void* user_data) {
    return guarded(false, [&] {
        if (messenger == nullptr || channel == nullptr) return false;
        // A null message counts as empty whatever message_size says, because the range then ends
        // where it starts.
        Bytes bytes(message, message + (message != nullptr ? message_size : 0));
        messengerOf(messenger).send(channel, std::move(bytes), [reply, user_data](const Bytes& answer) {
            if (reply != nullptr) reply(answer.data(), answer.size(), user_data);
        });
        return true;
    });
}

// Accepts each response exactly once, since the object behind it is freed here. The messenger
// argument is not needed: the pending response carries its own reply function. Empty data is a
// valid answer, which the method codec reads as "not implemented".
void virnak_messenger_send_response(VirnakMessengerRef, VirnakMessageResponseRef response, const uint8_t* data,
                                    size_t data_size) {
    guardedVoid([&] {
        if (response == nullptr) return;
        // Taking ownership before replying frees the response even if the reply throws.
        std::unique_ptr<PendingResponse> pending(reinterpret_cast<PendingResponse*>(response));
        pending->reply(Bytes(data, data + (data != nullptr ? data_size : 0)));
    });
}

// Installs a callback for the channel, or removes the handler when the callback is null. user_data
// must stay valid for as long as the callback is installed.
void virnak_messenger_set_callback(VirnakMessengerRef messenger, const char* channel,
                                   VirnakMessageCallback callback, void* user_data) {
    guardedVoid([&] {
        if (messenger == nullptr || channel == nullptr) return;
        if (callback == nullptr) {
            messengerOf(messenger).setMessageHandler(channel, nullptr);
            return;
        }
        // The channel name is copied into the handler because the host's string need only last for
        // this call.
        messengerOf(messenger).setMessageHandler(
            channel, [messenger, name = std::string(channel), callback, user_data](
                         const Bytes& message, engine::BinaryMessenger::Reply reply) {
                // Ownership passes through C as a bare pointer. The callback may answer later, but
                // it must hand the response to virnak_messenger_send_response() for it to be
                // freed.
                auto* pending = new PendingResponse{std::move(reply)};
                callback(messenger, name.c_str(), message.data(), message.size(),
                         reinterpret_cast<VirnakMessageResponseRef>(pending), user_data);
            });
    });
}

VirnakMessengerRef virnak_plugin_registrar_get_messenger(VirnakPluginRegistrarRef registrar) {
    if (registrar == nullptr) return nullptr;
    return refOf(engine::PluginRegistrar::fromRef(registrar).messenger());
}

// Creates the one QApplication of the process. Returns false if one exists already, whether made
// here or by the host. After virnak_platform_shutdown() it can be called again.
bool virnak_platform_initialize(const char* program_name) {
    return guarded(false, [&] {
        Platform& p = platform();
        if (p.application || QCoreApplication::instance() != nullptr) return false;
        p.programName = QByteArray(program_name != nullptr ? program_name : "virnak");
        p.argv[0] = p.programName.data();
        p.argc = 1;
        // The game view shares textures between its OpenGL widgets. Without a graphics device it draws
        // with the raster backend, and the shared context, made with the application, would only map a
        // software driver.
        if (base::graphicsDevicePresent()) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        p.application = std::make_unique<QApplication>(p.argc, p.argv);
        QApplication::setQuitOnLastWindowClosed(false);  // the host decides when the loop ends
        return true;
    });
}

// Blocks until virnak_platform_quit() and returns its code. If quit(3) came before the loop, this
// returns 3 at once without entering it, and the next call blocks as usual. An exception gives 1.
int virnak_platform_run_loop(void) {
    return guarded(1, [] {
        Platform& p = platform();
        if (p.pendingExit) {
            const int code = *p.pendingExit;
            p.pendingExit.reset();
            return code;
        }
        const int code = QCoreApplication::exec();
        // A quit during the loop also stored its code; without this reset the next run would
        // return immediately.
        p.pendingExit.reset();
        return code;
    });
}

// Works before or during the loop. When called several times before the loop starts, the last code
// wins.
void virnak_platform_quit(int exit_code) {
    guardedVoid([&] {
        if (QCoreApplication::instance() == nullptr) return;
        // exit() only ends a loop that runs; remember the code for one that has not started yet.
        platform().pendingExit = exit_code;
        QCoreApplication::exit(exit_code);
    });
}

void virnak_platform_shutdown(void) {
    guardedVoid([] { platform().application.reset(); });
}

}  // extern "C"
