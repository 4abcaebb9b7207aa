#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class EncodableValue;
using Bytes = std::vector<std::uint8_t>;
using EncodableList = std::vector<EncodableValue>;
/// Keys and values in the order they were written; equal keys are kept as they came.
using EncodableMap = std::vector<std::pair<EncodableValue, EncodableValue>>;

/// One value of the standard codec: null, bool, int32, int64, double, UTF-8 string, bytes, list or map.
class EncodableValue
    : public std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, Bytes,
                          EncodableList, EncodableMap> {
public:
    using variant::variant;
    EncodableValue(const char* text) : variant(std::string(text)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(*this); }

    template <typename T>
    const T* get() const {
        return std::get_if<T>(this);
    }
};

bool operator==(const EncodableValue& a, const EncodableValue& b);

/// The value under `key` in a map, or none.
const EncodableValue* findInMap(const EncodableMap& map, const EncodableValue& key);

}  // namespace engine
