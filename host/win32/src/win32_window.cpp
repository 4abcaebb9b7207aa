/*
 * Wraps one native top-level window in an object and routes its messages to virtual methods.
 * OpenWindow passes the object through CreateWindowExW, WindowProcedure stores it with the native
 * window at WM_NCCREATE, and later messages reach HandleMessage through that stored pointer.
 * Destruction can start from the object or from the system, and both paths meet in
 * DestroyNativeWindow. The window class is shared by the process: it is registered at the first
 * opening and unregistered when the count of window objects reaches zero.
 */
#include "win32_window.h"

#include <dwmapi.h>

#include "virnak_engine.h"

namespace host {

namespace {

constexpr wchar_t kWindowClassName[] = L"VIRNAK_HOST_WINDOW";
constexpr int kProgramIconId = 101;
constexpr DWORD kImmersiveDarkModeAttribute = 20;
constexpr wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kLightThemeValue[] = L"AppsUseLightTheme";

// Process-wide, touched only on the UI thread.
int liveWindowCount = 0;

bool& classRegistered() {
    static bool registered = false;
    return registered;
}

void registerWindowClass() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &Win32Window::WindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kProgramIconId));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClassName;
    RegisterClassExW(&windowClass);
}

// The cast drops the fraction: 10 logical pixels at a scale of 1.25 give 12.5, stored as 12.
int scaled(int logical, double scale) {
    return static_cast<int>(logical * scale);
}

// Older systems lack the call; their non-client area then stays unscaled.
void enableNonClientDpiScaling(HWND window) {
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (user32 == nullptr) return;
    using Function = BOOL(WINAPI*)(HWND);
    // Looked up by name at run time, so the program still starts where the function is absent.
    auto function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (function != nullptr) function(window);
    FreeLibrary(user32);
}

}  // namespace

Win32Window::Win32Window() {
    ++liveWindowCount;
}

Win32Window::~Win32Window() {
    // Counted down first, so that the last object's DestroyNativeWindow sees zero and unregisters
    // the class. A derived class's part is already gone here, so its OnWindowDestroyed does not
    // run from this call.
    --liveWindowCount;
    DestroyNativeWindow();
}

const wchar_t* Win32Window::ClassName() {
    return kWindowClassName;
}

bool Win32Window::OpenWindow(const std::wstring& title, const Point& origin, const Size& size) {
    DestroyNativeWindow();
    if (!classRegistered()) {
        registerWindowClass();
        classRegistered() = true;
    }
    HMONITOR monitor = MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
    // At 144 DPI the scale is 1.5, so a size of 1280 by 720 becomes 1920 by 1080.
    const double scale = virnak_monitor_get_dpi(monitor) / 96.0;
    HWND window = CreateWindowExW(0, kWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW, scaled(origin.x, scale),
                                  scaled(origin.y, scale), scaled(size.width, scale), scaled(size.height, scale),
                                  nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr) return false;
    ApplySystemTheme(window);
    return OnWindowCreated();
}

void Win32Window::DestroyNativeWindow() {
    OnWindowDestroyed();
    if (window_ != nullptr) {
        HWND window = window_;
        // Cleared before the call because DestroyWindow sends WM_DESTROY synchronously, and
        // HandleMessage answers it by entering this method again; the inner run finds null and
        // does not destroy twice. OnWindowDestroyed runs in both passes, so an override has to
        // tolerate a repeat.
        window_ = nullptr;
        DestroyWindow(window);
    }
    if (liveWindowCount == 0) {
        UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr));
        classRegistered() = false;
    }
}

RECT Win32Window::ClientBounds() const {
    RECT bounds{};
    GetClientRect(window_, &bounds);
    return bounds;
}

void Win32Window::AttachContentWindow(HWND content) {
    content_ = content;
    SetParent(content, window_);
    const RECT bounds = ClientBounds();
    MoveWindow(content, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
    SetFocus(content);
}

bool Win32Window::Reveal() {
    // ShowWindow reports whether the window was visible before, so the first showing of a hidden
    // window returns false.
    return ShowWindow(window_, SW_SHOWNORMAL);
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        self->window_ = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // Messages sent before WM_NCCREATE find no stored pointer and get default handling.
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr) return self->HandleMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    switch (message) {
        case WM_DESTROY:
            window_ = nullptr;
            DestroyNativeWindow();
            if (quitOnDestroy_) PostQuitMessage(0);
            return 0;
        case WM_SIZE:
            if (content_ != nullptr) {
                const RECT bounds = ClientBounds();
                MoveWindow(content_, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                           TRUE);
            }
            return 0;
        case WM_ACTIVATE:
            // Activation goes to the top-level window, so focus is passed on to the content to let
            // it receive the keys.
            if (content_ != nullptr) SetFocus(content_);
            return 0;
        case WM_DPICHANGED: {
            const auto* suggested = reinterpret_cast<const RECT*>(lparam);
            // Resizing here leads to WM_SIZE, which refits the content to the new client area.
            SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_DWMCOLORIZATIONCOLORCHANGED:
            ApplySystemTheme(window);
            return 0;
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

bool Win32Window::OnWindowCreated() {
    return true;
}

void Win32Window::OnWindowDestroyed() {}

void ApplySystemTheme(HWND window) {
    DWORD lightTheme = 0;
    DWORD size = sizeof(lightTheme);
    if (RegGetValueW(HKEY_CURRENT_USER, kThemeKey, kLightThemeValue, RRF_RT_REG_DWORD, nullptr, &lightTheme, &size) !=
        ERROR_SUCCESS)
        return;
    const BOOL dark = lightTheme == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &dark, sizeof(dark));
}

}  // namespace host
