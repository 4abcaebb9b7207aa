#pragma once

#include <unordered_set>

namespace nav {

/// Cell indices (x + y * n) that a search may not enter and that break line of sight; the game world
/// passes the cells around a stuck player. A null pointer stands for no set.
using BlockedCells = std::unordered_set<int>;

inline bool isBlocked(const BlockedCells* blocked, int index) {
    return blocked != nullptr && blocked->contains(index);
}

}  // namespace nav
