/*
 * Keeps three levels of bits in step, so that the least member is found from the top down and
 * empty stretches are skipped. A bit in an upper level is set exactly while the word below it is
 * non-zero, and removal must preserve that.
 */
#include "world/pathfinding/index_bitset.h"

#include <QtGlobal>
#include <bit>

namespace nav {

// For 70000 the descent reads bit 17 of top word 0, bit 5 of group 17 and bit 48 of word 1093.
int IndexBitset::popLeast() {
    Q_ASSERT(count_ > 0);
    std::size_t t = 0;
    while (top_[t] == 0) ++t;
    const std::size_t g = (t << 6) | static_cast<std::size_t>(std::countr_zero(top_[t]));
    const std::size_t w = (g << 6) | static_cast<std::size_t>(std::countr_zero(groups_[g]));
    std::uint64_t& word = words_[w];
    const std::size_t value = (w << 6) | static_cast<std::size_t>(std::countr_zero(word));
    // Clearing the lowest set bit of each level that has just emptied below.
    word &= word - 1;
    if (word == 0) {
        groups_[g] &= groups_[g] - 1;
        if (groups_[g] == 0) top_[t] &= top_[t] - 1;
    }
    --count_;
    return static_cast<int>(value);
}

void IndexBitset::clear() {
    if (count_ == 0) return;
    for (std::size_t t = 0; t < top_.size(); ++t) {
        for (std::uint64_t groupBits = top_[t]; groupBits != 0; groupBits &= groupBits - 1) {
            const std::size_t g = (t << 6) | static_cast<std::size_t>(std::countr_zero(groupBits));
            for (std::uint64_t wordBits = groups_[g]; wordBits != 0; wordBits &= wordBits - 1)
                words_[(g << 6) | static_cast<std::size_t>(std::countr_zero(wordBits))] = 0;
            groups_[g] = 0;
        }
        top_[t] = 0;
    }
    count_ = 0;
}

// Called only for a value past the last word, so nothing shrinks and members stay. Value 359999
// needs 5625 words, 88 groups and 2 top words.
void IndexBitset::grow(std::size_t value) {
    const std::size_t words = (value >> 6) + 1;
    words_.resize(words, 0);
    groups_.resize((words + 63) >> 6, 0);
    top_.resize((words + 4095) >> 12, 0);
}

}  // namespace nav
