#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <optional>

namespace hud {

/// The stored name of an enumerated value, from its table of names in declaration order.
template <typename E, std::size_t N>
QString enumName(E value, const std::array<const char*, N>& names) {
    return QString::fromLatin1(names.at(static_cast<std::size_t>(value)));
}

/// The value whose stored name is exactly `name`, or none.
template <typename E, std::size_t N>
std::optional<E> enumFromName(const QString& name, const std::array<const char*, N>& names) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i])) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace hud
