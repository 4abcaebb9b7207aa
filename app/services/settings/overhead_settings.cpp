/*
 * Drives copying, JSON conversion and hashing of the overhead switches from one table, kFields, by
 * looping over member pointers. Each row ties a JSON name to the switch in OverheadSettings and to
 * its optional in Change.
 */
#include "services/settings/overhead_settings.h"

#include <QHashFunctions>
#include <array>

#include "services/settings/settings_json_storage.h"

namespace game_settings {

namespace {

// The nine switches by name, in field order, as members of the value and of its change.
struct Field {
    const char* name;
    bool OverheadSettings::*value;
    std::optional<bool> OverheadSettings::Change::*change;
};

using S = OverheadSettings;
using C = OverheadSettings::Change;
// A new switch needs a row here besides its two struct members; without one, copyWith() would
// ignore its change and toJson() would not store it.
constexpr std::array<Field, 9> kFields = {{
    {"selfHpBar", &S::selfHpBar, &C::selfHpBar},
    {"selfName", &S::selfName, &C::selfName},
    {"selfLevel", &S::selfLevel, &C::selfLevel},
    {"remoteHpBar", &S::remoteHpBar, &C::remoteHpBar},
    {"remoteName", &S::remoteName, &C::remoteName},
    {"remoteLevel", &S::remoteLevel, &C::remoteLevel},
    {"mobHpBar", &S::mobHpBar, &C::mobHpBar},
    {"mobName", &S::mobName, &C::mobName},
    {"mobLevel", &S::mobLevel, &C::mobLevel},
}};

}  // namespace

OverheadSettings OverheadSettings::copyWith(const Change& change) const {
    OverheadSettings next = *this;
    // If change sets only mobName to false, value_or yields false for it and the present value for
    // the other eight.
    for (const Field& field : kFields)
        next.*field.value = (change.*field.change).value_or(this->*field.value);
    return next;
}

nlohmann::ordered_json OverheadSettings::toJson() const {
    nlohmann::ordered_json json;
    json["version"] = 1;
    for (const Field& field : kFields) json[field.name] = this->*field.value;
    return json;
}

std::optional<OverheadSettings> OverheadSettings::fromJson(const base::json::Json& object, QString& error) {
    const OverheadSettings defaults;
    OverheadSettings settings;
    for (const Field& field : kFields)
        settings.*field.value = readFlag(object, field.name, defaults.*field.value, error);
    // Tested once after all nine reads, so text already in error on entry also fails the read.
    if (!error.isEmpty()) return std::nullopt;
    return settings;
}

std::size_t qHash(const OverheadSettings& settings, std::size_t seed) {
    QtPrivate::QHashCombine combine;
    // Covers the same nine switches that operator== compares, so equal settings hash alike under
    // one seed.
    for (const Field& field : kFields) seed = combine(seed, settings.*field.value);
    return seed;
}

}  // namespace game_settings
