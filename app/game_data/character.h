#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

#include "base/json.h"

namespace character {

/// Male or female; the wire form is the value name.
enum class CharacterGender { male, female };

/// The value whose name equals `text` exactly; male for anything else, the empty text included.
CharacterGender genderFromString(QStringView text);
/// "male" or "female".
QString genderName(CharacterGender gender);
/// "CharacterGender." followed by the value name.
QString toString(CharacterGender gender);

/// The values `Character::copyWith` replaces; an absent one is kept.
struct CharacterChanges {
    std::optional<QString> name = std::nullopt;
    std::optional<CharacterGender> gender = std::nullopt;
    std::optional<std::int64_t> level = std::nullopt;
};

/// One of the account's characters. Immutable; characters are matched by `id` only.
class Character {
public:
    Character(QString id, QString name, CharacterGender gender, std::int64_t createdAt = 0,
              std::int64_t level = 1);

    /// Reads {"id": string, "name": string, "gender": string, "createdAt": number}; any of them missing or of
    /// another type gives none. The time stamp is truncated toward zero; the level is always 1.
    static std::optional<Character> fromJson(const base::json::Json& object);
    /// The four keys of `fromJson`; the level is not written.
    base::json::Json toJson() const;
    /// A new character with the given values replaced; id and time stamp are always kept.
    Character copyWith(const CharacterChanges& changes = {}) const;

    const QString& id() const { return id_; }
    const QString& name() const { return name_; }
    CharacterGender gender() const { return gender_; }
    /// The server's time stamp, carried through and written back, never shown or compared.
    std::int64_t createdAt() const { return createdAt_; }
    std::int64_t level() const { return level_; }

private:
    QString id_;
    QString name_;
    CharacterGender gender_;
    std::int64_t createdAt_;
    std::int64_t level_;
};

/// One listing of the account's characters; the empty listing stands for "nobody signed in".
struct CharacterListResult {
    QList<Character> characters;
    int slotsUsed = 0;
    int slotsMax = 5;
};

}  // namespace character
