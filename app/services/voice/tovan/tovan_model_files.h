#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace voice {

/// A synthesizer model folder and the SHA-256 digest that each of its files must have.
struct TovanModelFiles {
    QString dir;
    QHash<QString, QString> sha256ByName;

    bool operator==(const TovanModelFiles&) const = default;

    /// The seven files the synthesizer loads, in its configuration's order.
    static const QStringList& requiredNames();
};

}  // namespace voice
