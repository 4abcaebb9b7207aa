// Fuzz target: JSON text from outside must parse or be refused, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = base::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (value) {
        (void)base::json::readInt(*value, "a");
        (void)base::json::readString(*value, "b");
        (void)base::json::dump(*value);
    }
    return 0;
}
