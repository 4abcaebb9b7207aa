#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace game {

/// A small map that keeps insertion order: the world iterates its component tables and sheet
/// caches in the order entries arrived. Lookups are linear, which suits its few hundred entries.
template <typename K, typename V>
class OrderedTable {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    const_iterator find(const K& key) const {
        return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == key; });
    }
    iterator find(const K& key) {
        return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == key; });
    }
    bool contains(const K& key) const { return find(key) != end(); }
    /// The value of `key`, or nullptr.
    const V* get(const K& key) const {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }
    V* get(const K& key) {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }
    /// Replaces the value of an existing key in place, else appends.
    void insert(const K& key, V value) {
        if (V* existing = get(key)) *existing = std::move(value);
        else entries_.emplace_back(key, std::move(value));
    }
    /// Removes `key`; returns whether it was there.
    bool remove(const K& key) {
        auto it = find(key);
        if (it == end()) return false;
        entries_.erase(it);
        return true;
    }
    void clear() { entries_.clear(); }

private:
    std::vector<value_type> entries_;
};

}  // namespace game
