#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace zone {

/// Item id → count in the order the ids first appeared on the wire (lists are short).
class ItemCounts {
public:
    using value_type = std::pair<QString, int>;

    /// Sets the count of `id`, keeping its place when it is already present.
    void set(const QString& id, int count) {
        if (int* c = find(id))
            *c = count;
        else
            entries_.emplace_back(id, count);
    }
    /// Adds to the count of `id` (an absent id starts at 0).
    void add(const QString& id, int count) {
        if (int* c = find(id))
            *c += count;
        else
            entries_.emplace_back(id, count);
    }
    /// The count of `id`, or 0 when absent.
    int count(const QString& id) const {
        for (const auto& [key, value] : entries_)
            if (key == id) return value;
        return 0;
    }
    bool contains(const QString& id) const {
        for (const auto& entry : entries_)
            if (entry.first == id) return true;
        return false;
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool operator==(const ItemCounts&) const = default;

private:
    int* find(const QString& id) {
        for (auto& [key, value] : entries_)
            if (key == id) return &value;
        return nullptr;
    }
    std::vector<value_type> entries_;
};

}  // namespace zone
