#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace game {

/// Sheet budgets of the world's two caches of idle sprite sheets. A monster page holds 1 to 2 MiB once
/// packed in bands: about three idle monster sheets stay ready for monsters that come back into view. The
/// others are decoded again, on the workers, when a monster of theirs comes within a quarter view of its
/// edges, well before it shows.
inline constexpr std::int64_t kPcAnimBudgetBytes = 251658240;  // 240 MiB
inline constexpr std::int64_t kMobAnimBudgetBytes = 4718592;  // 4.5 MiB
/// An idle sheet used within this window may stay while it fits the budget.
inline constexpr std::int64_t kSheetKeepWindowUs = 45'000'000;

/// One sheet that nobody wants now: when it was last used and how many bytes its pages hold.
template <typename Key>
struct EvictionCandidate {
    Key key;
    std::optional<std::int64_t> lastUsedUs;
    std::int64_t bytes = 0;
};

/// Picks the sheets to release from idle `candidates` (given in table order), oldest first. The
/// most recently used ones are kept while they were used within the keep window and fit the
/// budget together; a `force`d pass keeps none.
template <typename Key>
std::vector<Key> evictionVictims(std::vector<EvictionCandidate<Key>> candidates, std::int64_t budgetBytes,
                                 std::int64_t nowUs, bool force) {
    // Without a last use a sheet counts as used at the start of the epoch, the oldest possible.
    auto usedAt = [](const EvictionCandidate<Key>& c) { return c.lastUsedUs.value_or(0); };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const auto& a, const auto& b) { return usedAt(a) < usedAt(b); });
    std::vector<bool> keep(candidates.size(), false);
    std::int64_t total = 0;
    for (std::size_t i = candidates.size(); i-- > 0;) {
        const auto& c = candidates[i];
        if (force || !c.lastUsedUs || nowUs - *c.lastUsedUs >= kSheetKeepWindowUs) continue;
        // A sheet that does not fit is skipped; an older, smaller one may still fit.
        if (total + c.bytes <= budgetBytes) {
            total += c.bytes;
            keep[i] = true;
        }
    }
    std::vector<Key> victims;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (!keep[i]) victims.push_back(candidates[i].key);
    return victims;
}

}  // namespace game
