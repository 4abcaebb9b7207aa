/*
 * Collects the manifest's strings in one pass; an empty array gives an empty list, while text that
 * fails to parse gives none.
 */
#include "world/render/asset_manifest.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace game {

std::optional<QStringList> parseAssetManifest(const QByteArray& json) {
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isArray()) return std::nullopt;
    QStringList keys;
    for (const QJsonValue& value : doc.array())
        if (value.isString()) keys << value.toString();
    return keys;
}

}  // namespace game
