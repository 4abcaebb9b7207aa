#pragma once

#include <QString>
#include <QStringList>

namespace catalogs {

/// The ids of a catalog's rows in iteration order.
template <class Table>
QStringList idsOf(const Table& table) {
    QStringList ids;
    for (const auto& row : table) ids << QString(row.id);
    return ids;
}

}  // namespace catalogs
