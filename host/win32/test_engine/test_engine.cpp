// A small engine for running the Windows host under test: it loads the application library and
// calls its entry point, makes a child window that paints a frame whenever a redraw is asked
// for and then calls the next-frame callback, and records what its host did.
#include <windows.h>
#include <shellscalingapi.h>

#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "test_engine_control.h"
#include "virnak_engine.h"

// The engine pointer is a plain back link: a messenger lives inside its engine or inside a
// registrar the engine owns.
struct VirnakMessenger {
    VirnakEngine* engine;
    std::string plugin;  // empty: the engine's own messenger
};

struct VirnakPluginRegistrar {
    VirnakMessenger messenger;
};

// Created on the stack by virnak_test_engine_send_to_host, so a handle to it is valid just until
// the handler returns.
struct VirnakMessageResponse {
    std::string channel;
};

struct VirnakEngine {
    std::vector<std::string> arguments;
    // The host's handlers on the engine's own messenger, by channel.
    std::map<std::string, std::pair<VirnakMessageCallback, void*>> handlers;
    HMODULE app = nullptr;
    VirnakAppEntryPoint entry = nullptr;
    // Set while a view controller owns this engine; virnak_engine_destroy refuses until it is
    // cleared.
    VirnakViewController* controller = nullptr;
    // Points back at this very object, so an engine must stay where it was allocated.
    VirnakMessenger messenger{this, {}};
    std::map<std::string, std::unique_ptr<VirnakPluginRegistrar>> registrars;
    VirnakVoidCallback nextFrame = nullptr;
    void* nextFrameData = nullptr;
};

struct VirnakView {
    HWND window = nullptr;
};

struct VirnakViewController {
    std::unique_ptr<VirnakEngine> engine;
    HWND holder = nullptr;  // the child's parent until the host adopts it
    VirnakView view;
    int frames = 0;
};

namespace {

constexpr UINT kDrawFrame = WM_APP + 1;
constexpr UINT kStartApplication = WM_APP + 2;
constexpr wchar_t kViewClass[] = L"VIRNAK_TEST_ENGINE_VIEW";

std::string record;
std::string recordCopy;
uint32_t dpiOverride = 0;
std::map<UINT, intptr_t> claimedMessages;
VirnakEngine* latestEngine = nullptr;

// Messages the host sent while the application "listens", waiting for their replies.
struct HeldMessage {
    VirnakBinaryReply reply;
    void* userData;
};
bool holdMessages = false;
std::deque<HeldMessage> heldMessages;

std::string hex(const uint8_t* bytes, size_t size) {
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        // Room for two digits and the terminator: bytes 8 and 2 come out as "0802".
        char digits[3];
        std::snprintf(digits, sizeof(digits), "%02x", bytes[i]);
        out += digits;
    }
    return out;
}

void note(const std::string& line) {
    record += line + "\n";
    char path[MAX_PATH];
    // With no record path in the environment the line stays in memory. Opening and closing the
    // file for each line writes it out at once, so a reader can see it while the program still
    // runs.
    if (GetEnvironmentVariableA("VIRNAK_TEST_ENGINE_RECORD", path, MAX_PATH) == 0) return;
    if (FILE* file = std::fopen(path, "ab")) {
        std::fputs((line + "\n").c_str(), file);
        std::fclose(file);
    }
}

std::wstring widen(const char* utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    // The size counts the terminator: "abc" gives 4 and a string of 3 characters, with the second
    // call's terminator landing on the string's own closing null. A failed conversion gives 0 and
    // an empty string.
    std::wstring wide(size > 0 ? size - 1 : 0, L'\0');
    if (size > 1) MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), size);
    return wide;
}

// Relative paths are taken from the program's folder, not the working folder.
std::wstring fromProgramFolder(const char* path) {
    std::wstring wide = widen(path);
    // A drive letter or a leading backslash marks a path to be used as it stands; "data\app.so"
    // has neither and is joined to the program's folder.
    if (wide.size() > 1 && (wide[1] == L':' || wide[0] == L'\\')) return wide;
    wchar_t program[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring folder(program, length);
    // Keeps the last backslash: "C:\game\host.exe" is cut to the 8 characters "C:\game\".
    folder.resize(folder.find_last_of(L'\\') + 1);
    return folder + wide;
}

bool rootVisible(HWND window) {
    return IsWindowVisible(GetAncestor(window, GA_ROOT)) != FALSE;
}

VirnakViewController* controllerOf(HWND window) {
    // Null for the holder window, and for the view before its controller is stored or after it is
    // removed; viewProcedure then falls back to default handling.
    return reinterpret_cast<VirnakViewController*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void drawFrame(VirnakViewController* controller, HDC dc) {
    RECT bounds;
    GetClientRect(controller->view.window, &bounds);
    HBRUSH brush = CreateSolidBrush(RGB(16, 24, 40));
    FillRect(dc, &bounds, brush);
    DeleteObject(brush);
    VirnakEngine& engine = *controller->engine;
    note("frame " + std::to_string(++controller->frames) + " visible=" +
         (rootVisible(controller->view.window) ? "1" : "0"));
    if (engine.nextFrame == nullptr) return;
    VirnakVoidCallback callback = engine.nextFrame;
    // Cleared before the call, so the callback runs for one frame and may register a successor
    // that survives for the next. The visibility is recorded on both sides of the call to show
    // whether the callback revealed the window.
    engine.nextFrame = nullptr;
    callback(engine.nextFrameData);
    note(std::string("after next-frame callback visible=") + (rootVisible(controller->view.window) ? "1" : "0"));
}

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    VirnakViewController* controller = controllerOf(window);
    if (controller == nullptr) return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
        case kDrawFrame: {
            // A posted frame is drawn even when the window is hidden, where Windows would send no
            // WM_PAINT; that lets the next-frame callback run before the host is shown.
            HDC dc = GetDC(window);
            drawFrame(controller, dc);
            ReleaseDC(window, dc);
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // BeginPaint marks the area as drawn; without it Windows would keep asking with
            // WM_PAINT.
            HDC dc = BeginPaint(window, &paint);
            drawFrame(controller, dc);
            EndPaint(window, &paint);
            return 0;
        }
        case kStartApplication: {
            VirnakEngine& engine = *controller->engine;
            std::vector<const char*> argv;
            for (const auto& argument : engine.arguments) argv.push_back(argument.c_str());
            engine.entry(nullptr, static_cast<int>(argv.size()), argv.data());
            return 0;
        }
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

HINSTANCE thisModule() {
    HMODULE module = nullptr;
    // Finds the module by an address inside it, which gives the library's handle when this code is
    // built as one, not the program's. The reference count is untouched, so the handle needs no
    // FreeLibrary.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&viewProcedure), &module);
    return module;
}

void registerViewClass() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &viewProcedure;
    windowClass.hInstance = thisModule();
    windowClass.lpszClassName = kViewClass;
    RegisterClassExW(&windowClass);  // fails harmlessly when already registered
}

void readDpiFromEnvironment() {
    static bool read = false;
    // Read once, by both the query and the setter, so a value set by a test is not overwritten by
    // a later environment read.
    if (read) return;
    read = true;
    char value[16];
    if (GetEnvironmentVariableA("VIRNAK_TEST_ENGINE_DPI", value, sizeof(value)) > 0)
        dpiOverride = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
}

}  // namespace

extern "C" {

VirnakEngineRef virnak_engine_create(const VirnakEngineProperties* properties) {
    const std::wstring library = fromProgramFolder(properties->app_library_path);
    // The library is loaded and its entry point found before an engine is allocated, so a refusal
    // has at most the library to give back.
    HMODULE app = LoadLibraryW(library.c_str());
    if (app == nullptr) {
        note(std::string("engine refused: no application library at ") + properties->app_library_path);
        return nullptr;
    }
    const char* entryName = properties->entry_point != nullptr && properties->entry_point[0] != '\0'
                                ? properties->entry_point
                                : VIRNAK_APP_DEFAULT_ENTRY_POINT;
    auto entry = reinterpret_cast<VirnakAppEntryPoint>(reinterpret_cast<void*>(GetProcAddress(app, entryName)));
    if (entry == nullptr) {
        FreeLibrary(app);
        note("engine refused: no entry point");
        return nullptr;
    }
    auto* engine = new VirnakEngine;
    engine->app = app;
    engine->entry = entry;
    for (int i = 0; i < properties->entry_point_argc; ++i) engine->arguments.emplace_back(properties->entry_point_argv[i]);
    latestEngine = engine;
    note(std::string("engine created assets=") + properties->assets_path + " icu=" + properties->icu_data_path +
         " app=" + properties->app_library_path + " argc=" + std::to_string(properties->entry_point_argc));
    return engine;
}

bool virnak_engine_destroy(VirnakEngineRef engine) {
    // A controller owns its engine, so destroying the engine directly is refused while one is
    // attached.
    if (engine == nullptr || engine->controller != nullptr) return false;
    if (engine == latestEngine) {
        latestEngine = nullptr;
        heldMessages.clear();  // replies of a gone engine never come
    }
    // Must precede the delete, since the handle is read from the engine.
    FreeLibrary(engine->app);
    delete engine;
    return true;
}

VirnakPluginRegistrarRef virnak_engine_get_plugin_registrar(VirnakEngineRef engine, const char* plugin_name) {
    auto& registrar = engine->registrars[plugin_name];
    // A name asked for twice yields the same registrar, so handles given out stay valid until the
    // engine goes.
    if (!registrar) registrar.reset(new VirnakPluginRegistrar{{engine, plugin_name}});
    note(std::string("registrar ") + plugin_name);
    return registrar.get();
}

VirnakMessengerRef virnak_engine_get_messenger(VirnakEngineRef engine) {
    return &engine->messenger;
}

void virnak_engine_set_next_frame_callback(VirnakEngineRef engine, VirnakVoidCallback callback, void* user_data) {
    engine->nextFrame = callback;
    engine->nextFrameData = user_data;
    note("next-frame callback set");
}

void virnak_engine_reload_system_fonts(VirnakEngineRef) {
    note("fonts reloaded");
}

VirnakViewControllerRef virnak_view_controller_create(int width, int height, VirnakEngineRef engine) {
    auto controller = std::make_unique<VirnakViewController>();
    controller->engine.reset(engine);
    registerViewClass();
    // A child window needs a parent at creation, and the host supplies its own later; the holder
    // fills in until then.
    controller->holder = CreateWindowExW(0, kViewClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, thisModule(),
                                         nullptr);
    controller->view.window = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                                              width, height, controller->holder, nullptr, thisModule(), nullptr);
    if (controller->holder == nullptr || controller->view.window == nullptr) {
        if (controller->holder != nullptr) DestroyWindow(controller->holder);
        // The controller took the engine on entry, so on failure it is destroyed here and the
        // caller must not destroy it again. Calling release() gives up ownership first, which
        // prevents a second delete. The engine's controller link is still null, so the destroy is
        // not refused.
        virnak_engine_destroy(controller->engine.release());
        return nullptr;
    }
    engine->controller = controller.get();
    SetWindowLongPtrW(controller->view.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(controller.get()));
    // Posted rather than called, so the application starts from the message loop after creation
    // has returned.
    PostMessageW(controller->view.window, kStartApplication, 0, 0);
    note("view controller created " + std::to_string(width) + "x" + std::to_string(height));
    return controller.release();
}

void virnak_view_controller_destroy(VirnakViewControllerRef controller) {
    if (controller == nullptr) return;
    // The view may already be gone with the host window that adopted it. Otherwise its controller
    // link is cleared first, so messages sent during destruction get default handling.
    if (IsWindow(controller->view.window)) {
        SetWindowLongPtrW(controller->view.window, GWLP_USERDATA, 0);
        DestroyWindow(controller->view.window);
    }
    DestroyWindow(controller->holder);
    // The back link has to be cleared before the destroy, which would otherwise return false and
    // leave the engine allocated.
    controller->engine->controller = nullptr;
    virnak_engine_destroy(controller->engine.release());
    delete controller;
    note("view controller destroyed");
}

VirnakEngineRef virnak_view_controller_get_engine(VirnakViewControllerRef controller) {
    return controller->engine.get();
}

VirnakViewRef virnak_view_controller_get_view(VirnakViewControllerRef controller) {
    return &controller->view;
}

void virnak_view_controller_force_redraw(VirnakViewControllerRef controller) {
    note("redraw forced");
    PostMessageW(controller->view.window, kDrawFrame, 0, 0);
}

bool virnak_view_controller_handle_top_level_event(VirnakViewControllerRef, VirnakNativeWindow, void* event,
                                                   intptr_t* result) {
    const MSG* message = static_cast<const MSG*>(event);
    const auto claimed = claimedMessages.find(message->message);
    if (claimed == claimedMessages.end()) return false;
    *result = claimed->second;
    note("handled message " + std::to_string(message->message));
    return true;
}

VirnakNativeWindow virnak_view_get_native_window(VirnakViewRef view) {
    return view->window;
}

uint32_t virnak_monitor_get_dpi(VirnakMonitorRef monitor) {
    readDpiFromEnvironment();
    // An override wins over the monitor's own value; 96 is the answer when there is neither.
    if (dpiOverride != 0) return dpiOverride;
    UINT x = 96, y = 96;
    if (monitor == nullptr || GetDpiForMonitor(static_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &x, &y) != S_OK)
        return 96;
    return x;
}

void virnak_resync_output_streams(void) {
    std::fflush(stdout);
    std::fflush(stderr);
    note("output streams resynchronised");
}

bool virnak_messenger_send(VirnakMessengerRef, const char* channel, const uint8_t* message, size_t message_size,
                           VirnakBinaryReply reply, void* user_data) {
    note(std::string("send on ") + channel + " " + hex(message, message_size));
    // False tells the host that nothing listens; the message has been recorded either way.
    if (!holdMessages) return false;
    heldMessages.push_back({reply, user_data});
    return true;
}

void virnak_messenger_send_response(VirnakMessengerRef, VirnakMessageResponseRef response, const uint8_t* data,
                                    size_t data_size) {
    note("response on " + response->channel + " " + (data_size == 0 ? std::string("empty") : hex(data, data_size)));
}

void virnak_messenger_set_callback(VirnakMessengerRef messenger, const char* channel, VirnakMessageCallback callback,
                                   void* user_data) {
    // Handlers of plug-in messengers are recorded but not kept, so virnak_test_engine_send_to_host
    // reaches just those on the engine's own messenger. A null callback is stored and later counts
    // as no handler.
    if (messenger->plugin.empty()) messenger->engine->handlers[channel] = {callback, user_data};
    note("channel " + messenger->plugin + " " + channel);
}

VirnakMessengerRef virnak_plugin_registrar_get_messenger(VirnakPluginRegistrarRef registrar) {
    return &registrar->messenger;
}

const char* virnak_test_engine_record(void) {
    // The copy keeps the returned text valid while further lines are recorded; the next call
    // replaces it.
    recordCopy = record;
    return recordCopy.c_str();
}

void virnak_test_engine_clear_record(void) {
    record.clear();
}

void virnak_test_engine_note(const char* line) {
    note(line);
}

void virnak_test_engine_set_dpi(uint32_t dpi) {
    readDpiFromEnvironment();
    dpiOverride = dpi;
}

void virnak_test_engine_claim_message(uint32_t message, intptr_t result) {
    claimedMessages[message] = result;
}

void virnak_test_engine_release_messages(void) {
    claimedMessages.clear();
}

void virnak_test_engine_hold_messages(bool hold) {
    holdMessages = hold;
    // Replies still held are dropped without their callbacks being called.
    if (!hold) heldMessages.clear();
}

bool virnak_test_engine_reply(const uint8_t* reply, size_t reply_size) {
    if (heldMessages.empty()) return false;
    const HeldMessage held = heldMessages.front();
    // Removed before the callback runs, so the callback can send again and queue a new message
    // without disturbing this one. Replies go out in the order of sending.
    heldMessages.pop_front();
    if (held.reply != nullptr) held.reply(reply, reply_size, held.userData);
    return true;
}

bool virnak_test_engine_send_to_host(const char* channel, const uint8_t* message, size_t message_size) {
    if (latestEngine == nullptr) return false;
    const auto handler = latestEngine->handlers.find(channel);
    if (handler == latestEngine->handlers.end() || handler->second.first == nullptr) return false;
    VirnakMessageResponse response{channel};
    handler->second.first(&latestEngine->messenger, channel, message, message_size, &response, handler->second.second);
    // True means that a handler ran, not that it responded.
    return true;
}

}  // extern "C"
