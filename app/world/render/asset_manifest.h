#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace game {

/// The asset keys of "asset_manifest.json" (a JSON array; its strings in order, anything else
/// skipped); none when the text is not a JSON array.
std::optional<QStringList> parseAssetManifest(const QByteArray& json);

}  // namespace game
