#pragma once

#include <QString>
#include <QStringList>

namespace companion {

/// Names of things the game does not have that occur in a reply (lower case, in list order).
QStringList findSuspiciousTerms(const QString& reply);

/// Whether a reply seems to recommend hunting for EXP although no district gives any.
bool repliesExpWhereNone(const QString& reply, bool noExpAnywhere);

}  // namespace companion
