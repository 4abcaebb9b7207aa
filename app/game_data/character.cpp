/*
 * Builds characters from JSON, writes them back, copies them with changes, and maps genders to and
 * from their names. fromJson needs all four of its fields and calls the constructor without a
 * level, so a parsed character gets the default level. copyWith leaves the original alone and
 * carries its id and time stamp into the new one.
 */
#include "game_data/character.h"

#include <cmath>
#include <limits>
#include <utility>

namespace character {

namespace {

/// A JSON number as an integer, truncated toward zero; reals beyond the 64-bit range saturate.
std::optional<std::int64_t> truncatedInt(const base::json::Json& object, std::string_view key) {
    // Integers are tried first because a double holds every whole number exactly only up to 2^53;
    // beyond that, going through readNumber could round the value.
    if (auto exact = base::json::readInt(object, key)) return exact;
    const std::optional<double> number = base::json::readNumber(object, key);
    if (!number) return std::nullopt;
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    // 2^63 is one more than the largest 64-bit integer, so it must saturate too, as casting it
    // would be undefined. The lower test is strict because -2^63 itself fits.
    if (*number >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (*number < -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(*number));
}

}  // namespace

CharacterGender genderFromString(QStringView text) {
    return text == u"female" ? CharacterGender::female : CharacterGender::male;
}

QString genderName(CharacterGender gender) {
    return gender == CharacterGender::female ? QStringLiteral("female") : QStringLiteral("male");
}

QString toString(CharacterGender gender) {
    return QStringLiteral("CharacterGender.") + genderName(gender);
}

Character::Character(QString id, QString name, CharacterGender gender, std::int64_t createdAt,
                     std::int64_t level)
    : id_(std::move(id)), name_(std::move(name)), gender_(gender), createdAt_(createdAt), level_(level) {}

std::optional<Character> Character::fromJson(const base::json::Json& object) {
    auto id = base::json::readQString(object, "id");
    auto name = base::json::readQString(object, "name");
    const auto gender = base::json::readQString(object, "gender");
    const auto createdAt = truncatedInt(object, "createdAt");
    // Only a missing gender fails here; an unknown gender text gets through and becomes male
    // below.
    if (!id || !name || !gender || !createdAt) return std::nullopt;
    return Character(std::move(*id), std::move(*name), genderFromString(*gender), *createdAt);
}

base::json::Json Character::toJson() const {
    return base::json::Json{{"id", id_.toStdString()},
                            {"name", name_.toStdString()},
                            {"gender", genderName(gender_).toStdString()},
                            {"createdAt", createdAt_}};
}

Character Character::copyWith(const CharacterChanges& changes) const {
    return Character(id_, changes.name.value_or(name_), changes.gender.value_or(gender_), createdAt_,
                     changes.level.value_or(level_));
}

}  // namespace character
