#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace zone {

/// An immutable map from id to record kept as one sorted vector: a snapshot builds hundreds of
/// entries many times a second, so one allocation per map instead of one per entry.
template <typename K, typename V>
class IdMap {
public:
    using value_type = std::pair<K, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    IdMap() = default;
    /// Builds from records in wire order; a later record with the same id replaces an earlier one.
    static IdMap fromRecords(std::vector<value_type> records) {
        IdMap map;
        map.entries_ = std::move(records);
        if (!isStrictlyAscending(map.entries_)) map.sortKeepingLast();
        return map;
    }

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    const_iterator find(const K& key) const {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                   [](const value_type& e, const K& k) { return e.first < k; });
        return it != entries_.end() && it->first == key ? it : entries_.end();
    }
    bool contains(const K& key) const { return find(key) != end(); }
    /// The record of `key`, or nullptr.
    const V* get(const K& key) const {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }

    bool operator==(const IdMap&) const = default;

private:
    static bool isStrictlyAscending(const std::vector<value_type>& v) {
        for (std::size_t i = 1; i < v.size(); ++i)
            if (!(v[i - 1].first < v[i].first)) return false;
        return true;
    }
    void sortKeepingLast() {
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const value_type& a, const value_type& b) { return a.first < b.first; });
        // Among equal ids keep the last one in wire order.
        std::vector<value_type> kept;
        kept.reserve(entries_.size());
        for (auto& entry : entries_) {
            if (!kept.empty() && kept.back().first == entry.first)
                kept.back() = std::move(entry);
            else
                kept.push_back(std::move(entry));
        }
        entries_ = std::move(kept);
    }

    std::vector<value_type> entries_;
};

}  // namespace zone
