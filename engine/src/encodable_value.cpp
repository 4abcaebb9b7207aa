/*
 * Compares encodable values and looks them up in a map by linear search, where the first entry
 * with an equal key wins.
 */
#include "engine/encodable_value.h"

namespace engine {

bool operator==(const EncodableValue& a, const EncodableValue& b) {
    using Base = EncodableValue::variant;
    // Comparing as the variant base keeps this operator from calling itself. Types must match too:
    // a 32-bit 1 differs from a 64-bit 1.
    return static_cast<const Base&>(a) == static_cast<const Base&>(b);
}

const EncodableValue* findInMap(const EncodableMap& map, const EncodableValue& key) {
    for (const auto& [k, v] : map)
        if (k == key) return &v;
    return nullptr;
}

}  // namespace engine
