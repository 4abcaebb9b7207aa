// Stands in for the system's window-manager library in the host tests, which must see the
// title-bar attributes the host sets; the system's own under Wine keeps none it could report.
#include <windows.h>

#include <map>
#include <utility>

namespace {
// Per window and attribute: how often it was set and the last 4-byte value.
std::map<std::pair<HWND, DWORD>, std::pair<int, int>> attributes;
}  // namespace

extern "C" HRESULT WINAPI DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
    if (value == nullptr || size != sizeof(int)) return E_INVALIDARG;
    auto& entry = attributes[{window, attribute}];
    ++entry.first;
    entry.second = *static_cast<const int*>(value);
    return S_OK;
}

// How often `attribute` was set on `window`, and the last value set.
extern "C" int virnak_test_dwm_attribute(HWND window, DWORD attribute, int* value) {
    const auto found = attributes.find({window, attribute});
    if (found == attributes.end()) return 0;
    *value = found->second.second;
    return found->second.first;
}

extern "C" void virnak_test_dwm_clear(void) {
    attributes.clear();
}
