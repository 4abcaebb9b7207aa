#pragma once

#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace game {

enum class LandmarkKind {
    hunt,      // a hunting ground, or a district that stands for its hunting grounds
    safe,      // the safe zone: no monsters
    waypoint,  // a place to walk to, with no monsters of its own
};

/// One named place of the main map that the player can name by voice or text.
struct Landmark {
    QString id;      // lower-case ASCII, exchanged between prompt, parser and executor
    QString koName;  // spoken in replies
    double x = 0;    // world centimetres
    double y = 0;
    QStringList aliases;                  // Korean and English names; the prompt shows the first four
    QString monsters;                     // display names joined by ", "; only the prompt uses it
    std::optional<QString> districtCode;  // absent only for the safe zone
    LandmarkKind kind = LandmarkKind::hunt;

    QPointF cm() const { return {x, y}; }
};

/// The 34 landmarks in table order (the order breaks ties between aliases and orders the prompt).
const std::vector<Landmark>& kLandmarks();

/// The ids of kLandmarks(), built on first use.
const QSet<QString>& kLandmarkIds();

/// The landmark whose id equals `id` exactly (case-sensitive), or null.
const Landmark* landmarkById(const QString& id);

/// The landmark named anywhere in a free text: the longest alias contained in it after lower-casing
/// and removing white space wins; equal lengths go to table order. Null when none is named.
const Landmark* resolveLandmark(const QString& text);

/// The district code of the landmark named in `text`, with "kwanak" folded into "gwanak".
std::optional<QString> districtCodeOf(const QString& text);

/// The place list of the voice-command prompt, one line per landmark.
QString landmarkIntentBlock();

}  // namespace game
