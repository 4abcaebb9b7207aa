#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nav {

/// A set of non-negative ints that hands back its least member in three word operations: one bit per
/// value, and above that one bit per non-empty word at each of two further levels. Emptying it costs
/// its non-empty words only, so a set sized for a whole grid is cheap to reuse for a few hundred cells.
class IndexBitset {
public:
    /// Adds `value`; nothing when it is already there. The set grows to hold it.
    void insert(int value) {
        const auto v = static_cast<std::size_t>(value);
        if ((v >> 6) >= words_.size()) grow(v);
        std::uint64_t& word = words_[v >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (v & 63);
        if ((word & bit) != 0) return;
        word |= bit;
        groups_[v >> 12] |= std::uint64_t{1} << ((v >> 6) & 63);
        top_[v >> 18] |= std::uint64_t{1} << ((v >> 12) & 63);
        ++count_;
    }
    /// Removes and returns the least member; the set must not be empty.
    int popLeast();
    /// Removes every member, keeping the storage.
    void clear();
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

private:
    void grow(std::size_t value);

    std::vector<std::uint64_t> words_;   // bit v & 63 of word v >> 6: value v
    std::vector<std::uint64_t> groups_;  // bit w & 63 of group w >> 6: word w is not empty
    std::vector<std::uint64_t> top_;     // bit g & 63 of top word g >> 6: group g is not empty
    std::size_t count_ = 0;
};

}  // namespace nav
