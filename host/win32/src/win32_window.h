#pragma once

#include <windows.h>

#include <string>

namespace host {

/// A DPI-scaled, resizable top-level window whose title bar follows the system's light or dark
/// theme and which holds one content window filling its client area.
class Win32Window {
public:
    struct Point {
        int x;
        int y;
    };
    struct Size {
        int width;
        int height;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    /// Creates the window hidden; `origin` and `size` are logical pixels (1/96 inch) scaled by
    /// the DPI of the monitor nearest the origin. True when the window exists and
    /// `OnWindowCreated` succeeded. Reopening replaces the window this object had.
    bool OpenWindow(const std::wstring& title, const Point& origin, const Size& size);
    /// Runs `OnWindowDestroyed`, destroys the native window, and unregisters the window class
    /// once no window object is alive.
    void DestroyNativeWindow();

    RECT ClientBounds() const;
    HWND GetHandle() const { return window_; }
    /// Makes `content` the child that fills the client area.
    void AttachContentWindow(HWND content);
    /// When set, destroying the window posts the quit message (code 0).
    void SetPostQuitOnDestroy(bool quit) { quitOnDestroy_ = quit; }
    /// Shows the window in its normal state, which also activates it.
    bool Reveal();

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

    /// The one window class of the process.
    static const wchar_t* ClassName();

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool OnWindowCreated();
    virtual void OnWindowDestroyed();

private:
    HWND window_ = nullptr;
    HWND content_ = nullptr;
    bool quitOnDestroy_ = false;
};

/// Sets the window's dark title bar from the user's "AppsUseLightTheme" setting; leaves it
/// untouched when the setting cannot be read.
void ApplySystemTheme(HWND window);

}  // namespace host
