#pragma once

#include <string_view>

namespace nav {

/// The Base64 walkability bitset compiled in for a map id, or an empty view when the map has none of
/// its own. Generated at build time from the same map data as the maps' "Blockers" layers.
std::string_view embeddedWalkableBitsBase64(std::string_view mapId);

}  // namespace nav
