#pragma once

#include <QAnyStringView>
#include <QLatin1StringView>
#include <array>
#include <cstddef>

namespace catalogs {

/// A constant table of rows keyed by an ASCII text id (`Row::id`), kept in the order the game lists them.
/// `find` answers the row or nullptr: an unknown id is never an error.
template <class Row, std::size_t N>
class CatalogTable {
public:
    constexpr explicit CatalogTable(const std::array<Row, N>& rows) : rows_(rows) {}

    /// Exact, case-sensitive match; no trimming.
    const Row* find(QAnyStringView id) const {
        for (const Row& row : rows_) {
            if (QAnyStringView::equal(id, QLatin1StringView(row.id))) return &row;
        }
        return nullptr;
    }
    bool contains(QAnyStringView id) const { return find(id) != nullptr; }

    constexpr auto begin() const { return rows_.begin(); }
    constexpr auto end() const { return rows_.end(); }
    constexpr std::size_t size() const { return N; }
    constexpr const Row& operator[](std::size_t i) const { return rows_[i]; }

private:
    std::array<Row, N> rows_;
};

}  // namespace catalogs
