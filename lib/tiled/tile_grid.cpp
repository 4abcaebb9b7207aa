/*
 * Stores a layer's tile ids in one of two forms: bytes in small_ that index the ids in table_, or
 * the ids themselves in wide_. Filling the whole grid chooses the form afresh, while changing
 * single cells can only move it from bytes to whole ids. Readers tell the forms apart by whether
 * small_ is empty, so small_ and wide_ must not both hold cells.
 */
#include "tiled/tile_grid.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace tiled {

namespace {
// A slot has to fit the one byte a cell takes, so slots run from 0 to 255.
constexpr std::size_t kTableLimit = 256;
}  // namespace

int TileGrid::indexOf(std::uint32_t gid) {
    const auto it = std::find(table_.begin(), table_.end(), gid);
    if (it != table_.end()) return int(it - table_.begin());
    if (table_.size() == kTableLimit) return -1;
    table_.push_back(gid);
    return int(table_.size() - 1);
}

void TileGrid::assign(const std::vector<std::uint32_t>& gids) {
    table_.clear();
    small_.clear();
    wide_.clear();
    std::vector<std::uint8_t> small(gids.size());
    // Each id's slot is found in constant time, whatever the layer holds; neighbouring cells mostly hold
    // the same id, so the last one is tried first.
    std::unordered_map<std::uint32_t, std::uint8_t> slotOfId;
    std::uint32_t lastGid = 0;
    std::uint8_t lastSlot = 0;
    bool any = false;
    for (std::size_t i = 0; i < gids.size(); ++i) {
        if (!any || gids[i] != lastGid) {
            any = true;
            lastGid = gids[i];
            auto found = slotOfId.find(lastGid);
            if (found == slotOfId.end()) {
                // A 257th different id ends the byte form: the slots written so far are dropped
                // with the local vector, and small_ is still empty from the start, so wide_ alone
                // holds the layer.
                if (table_.size() == kTableLimit) {
                    table_.clear();
                    wide_ = gids;
                    return;
                }
                found = slotOfId.emplace(lastGid, std::uint8_t(table_.size())).first;
                table_.push_back(lastGid);
            }
            lastSlot = found->second;
        }
        small[i] = lastSlot;
    }
    small_ = std::move(small);
    table_.shrink_to_fit();
}

void TileGrid::assign(std::size_t count, std::uint32_t gid) {
    table_.assign(1, gid);
    small_.assign(count, 0);
    wide_.clear();
    if (count == 0) table_.clear();
}

void TileGrid::set(std::size_t index, std::uint32_t gid) {
    if (small_.empty()) {
        wide_[index] = gid;
        return;
    }
    const int slot = indexOf(gid);
    if (slot >= 0) {
        small_[index] = std::uint8_t(slot);
        return;
    }
    // The cells are expanded while table_ and small_ still agree; clearing either first would lose
    // the ids.
    std::vector<std::uint32_t> gids = toVector();
    gids[index] = gid;
    table_.clear();
    small_.clear();
    wide_ = std::move(gids);
}

std::vector<std::uint32_t> TileGrid::usedIds() const {
    if (!small_.empty()) {
        // set() leaves an overwritten id in the table, so only slots that some cell still points
        // to count as used.
        std::vector<bool> used(table_.size(), false);
        for (std::uint8_t i : small_) used[i] = true;
        std::vector<std::uint32_t> ids;
        for (std::size_t i = 0; i < table_.size(); ++i)
            if (used[i]) ids.push_back(table_[i]);
        return ids;
    }
    std::unordered_set<std::uint32_t> seen;
    std::vector<std::uint32_t> ids;
    for (std::uint32_t g : wide_)
        if (seen.insert(g).second) ids.push_back(g);
    return ids;
}

std::vector<std::uint32_t> TileGrid::toVector() const {
    if (!small_.empty()) {
        std::vector<std::uint32_t> gids(small_.size());
        for (std::size_t i = 0; i < small_.size(); ++i) gids[i] = table_[small_[i]];
        return gids;
    }
    return wide_;
}

std::size_t TileGrid::byteSize() const {
    return small_.size() + table_.size() * sizeof(std::uint32_t) + wide_.size() * sizeof(std::uint32_t);
}

}  // namespace tiled
