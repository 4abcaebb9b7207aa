/* The engine's desktop C interface: what a host program calls to start the application library,
 * show its view, register plug-ins and run the UI loop. No C++ exception crosses this interface:
 * every function reports failure through its result (NULL or false). All functions run on the UI
 * thread. */
#ifndef VIRNAK_ENGINE_H_
#define VIRNAK_ENGINE_H_

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define VIRNAK_ENGINE_EXPORT __attribute__((visibility("default")))
#else
#define VIRNAK_ENGINE_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VirnakEngine* VirnakEngineRef;
typedef struct VirnakViewController* VirnakViewControllerRef;
typedef struct VirnakView* VirnakViewRef;
typedef struct VirnakPluginRegistrar* VirnakPluginRegistrarRef;
typedef struct VirnakMessenger* VirnakMessengerRef;
typedef struct VirnakMessageResponse* VirnakMessageResponseRef;
typedef struct VirnakAppBinding* VirnakAppBindingRef;

/* On Linux a native window is a QWidget* and a monitor a QScreen*, both owned by Qt. */
typedef void* VirnakNativeWindow;
typedef void* VirnakMonitorRef;

typedef void (*VirnakVoidCallback)(void* user_data);

/* What the engine starts. Relative paths are taken from the program's own folder. */
typedef struct {
    const char* assets_path;
    const char* icu_data_path;    /* kept for the application; Qt brings its own locale data */
    const char* app_library_path; /* the application library, e.g. "data/app.so" */
    const char* entry_point;      /* NULL or "": VIRNAK_APP_DEFAULT_ENTRY_POINT */
    int entry_point_argc;
    const char** entry_point_argv; /* UTF-8 texts; NULL when there are none */
    uint32_t preferences;          /* 0: the engine's defaults */
} VirnakEngineProperties;

/* The application library's entry point. The engine calls it once, on the UI thread, on the loop
 * turn after a view controller took the engine over; the binding lives as long as that engine. */
typedef void (*VirnakAppEntryPoint)(VirnakAppBindingRef binding, int argc, const char* const* argv);
#define VIRNAK_APP_DEFAULT_ENTRY_POINT "virnak_app_main"

/* --- Engine ------------------------------------------------------------------------------- */

/* Copies the properties and loads the application library. NULL when the library or its entry
 * point cannot be loaded, or when the UI loop has not been initialised. */
VIRNAK_ENGINE_EXPORT VirnakEngineRef virnak_engine_create(const VirnakEngineProperties* properties);

/* Destroys an engine that no view controller has taken over; false (and nothing done) otherwise. */
VIRNAK_ENGINE_EXPORT bool virnak_engine_destroy(VirnakEngineRef engine);

/* The registrar for one plug-in, created on the first request for that name. */
VIRNAK_ENGINE_EXPORT VirnakPluginRegistrarRef virnak_engine_get_plugin_registrar(VirnakEngineRef engine,
                                                                                const char* plugin_name);

/* The platform side of the engine's message channels, used by plug-ins and the host. */
VIRNAK_ENGINE_EXPORT VirnakMessengerRef virnak_engine_get_messenger(VirnakEngineRef engine);

/* Calls `callback` once, after the next frame has been drawn. Replaces a callback not yet called. */
VIRNAK_ENGINE_EXPORT void virnak_engine_set_next_frame_callback(VirnakEngineRef engine, VirnakVoidCallback callback,
                                                                void* user_data);

/* Reloads the system fonts and lays out the application's text again. */
VIRNAK_ENGINE_EXPORT void virnak_engine_reload_system_fonts(VirnakEngineRef engine);

/* --- View controller and view --------------------------------------------------------------- */

/* Creates the view (width x height physical pixels) and takes the engine over, whether or not
 * this succeeds. NULL on failure. */
VIRNAK_ENGINE_EXPORT VirnakViewControllerRef virnak_view_controller_create(int width, int height,
                                                                          VirnakEngineRef engine);

/* Destroys the view and the engine the controller took over. */
VIRNAK_ENGINE_EXPORT void virnak_view_controller_destroy(VirnakViewControllerRef controller);

VIRNAK_ENGINE_EXPORT VirnakEngineRef virnak_view_controller_get_engine(VirnakViewControllerRef controller);
VIRNAK_ENGINE_EXPORT VirnakViewRef virnak_view_controller_get_view(VirnakViewControllerRef controller);

/* Schedules a frame. */
VIRNAK_ENGINE_EXPORT void virnak_view_controller_force_redraw(VirnakViewControllerRef controller);

/* Offers an event of the host's top-level window (a QEvent* on Linux) to the engine and its
 * plug-ins. True when it was handled; `result` then holds the answer. */
VIRNAK_ENGINE_EXPORT bool virnak_view_controller_handle_top_level_event(VirnakViewControllerRef controller,
                                                                       VirnakNativeWindow window, void* event,
                                                                       intptr_t* result);

/* The view's native child window, for the host to place in its own window. */
VIRNAK_ENGINE_EXPORT VirnakNativeWindow virnak_view_get_native_window(VirnakViewRef view);

/* --- Monitors and output ----------------------------------------------------------------------- */

/* Dots per inch of a monitor (96 is a scale of 1); 96 when the monitor is NULL. */
VIRNAK_ENGINE_EXPORT uint32_t virnak_monitor_get_dpi(VirnakMonitorRef monitor);

/* Flushes and re-synchronises the engine's buffered standard output and error streams. */
VIRNAK_ENGINE_EXPORT void virnak_resync_output_streams(void);

/* --- Messenger ---------------------------------------------------------------------------------- */

typedef void (*VirnakBinaryReply)(const uint8_t* reply, size_t reply_size, void* user_data);
typedef void (*VirnakMessageCallback)(VirnakMessengerRef messenger, const char* channel, const uint8_t* message,
                                      size_t message_size, VirnakMessageResponseRef response, void* user_data);

/* Sends a message to the application's handler of `channel`; the reply arrives on a later loop
 * turn (empty when the application has no handler). False when nothing could be sent. */
VIRNAK_ENGINE_EXPORT bool virnak_messenger_send(VirnakMessengerRef messenger, const char* channel,
                                                const uint8_t* message, size_t message_size,
                                                VirnakBinaryReply reply, void* user_data);

/* Answers a message received by a callback; each response is answered exactly once. */
VIRNAK_ENGINE_EXPORT void virnak_messenger_send_response(VirnakMessengerRef messenger,
                                                         VirnakMessageResponseRef response, const uint8_t* data,
                                                         size_t data_size);

/* Sets (or with NULL removes) the handler of messages the application sends on `channel`. */
VIRNAK_ENGINE_EXPORT void virnak_messenger_set_callback(VirnakMessengerRef messenger, const char* channel,
                                                        VirnakMessageCallback callback, void* user_data);

VIRNAK_ENGINE_EXPORT VirnakMessengerRef virnak_plugin_registrar_get_messenger(VirnakPluginRegistrarRef registrar);

/* --- The UI loop (Linux) --------------------------------------------------------------------------- */

/* Creates the UI thread's application object. Only the program name is given: every other
 * argument belongs to the application. False on failure or when called twice. */
VIRNAK_ENGINE_EXPORT bool virnak_platform_initialize(const char* program_name);

/* Runs the loop until virnak_platform_quit; returns the code given there. */
VIRNAK_ENGINE_EXPORT int virnak_platform_run_loop(void);

/* Ends the running loop (or the next one) with `exit_code`. */
VIRNAK_ENGINE_EXPORT void virnak_platform_quit(int exit_code);

/* Destroys the application object; call after every window and engine is gone. */
VIRNAK_ENGINE_EXPORT void virnak_platform_shutdown(void);

#ifdef __cplusplus
}
#endif

#endif /* VIRNAK_ENGINE_H_ */
