#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <limits>
#include <memory>
#include <optional>

#include "base/json.h"

namespace companion {

/// The knowledge record the companion answers from: a prompt block, extra knowledge and reply limits.
/// The maker can publish a newer one; a built-in default is used until then.
struct GameKnowledge {
    qint64 version = 0;
    QString promptBlock;
    QString zoneKnowledge;
    QString extraKnowledge;
    QMap<QString, QString> answers;
    int chatMaxTokens = 512;
    int voiceMaxTokens = 1024;
    int voiceReplyMaxChars = 100;
    int chatReplyMaxChars = 400;

    /// A record is usable only with a prompt block.
    bool isValid() const { return !promptBlock.trimmed().isEmpty(); }

    /// Strict reading of a JSON object: any value of the wrong type refuses the whole record. Numbers
    /// lose their fraction; the limits are clamped to the ranges the reply paths can handle.
    static std::optional<GameKnowledge> fromJson(const base::json::Json& object);
    /// Parses JSON text and reads it strictly; unreadable text gives none.
    static std::optional<GameKnowledge> fromJsonText(const QByteArray& text);

    /// The record shipped with the client.
    static const GameKnowledge& builtIn();
    /// The record in use; it is replaced as a whole, never changed in place.
    static std::shared_ptr<const GameKnowledge> current();
    /// Puts `record` in use when it is valid and of a higher version than the one in use.
    static bool adoptIfNewer(const GameKnowledge& record);
    /// Puts `record` in use unconditionally (start-up state and tests).
    static void setCurrent(GameKnowledge record);

    bool operator==(const GameKnowledge&) const = default;
};

// Limits read from outside are at least 1 (zero or a negative number would silence every reply) and
// fit an int; any value the maker publishes inside that range is taken as it is.
inline constexpr int kMinLimit = 1;
inline constexpr int kMaxLimit = std::numeric_limits<int>::max();

/// What the companion's "searchGameKnowledge" tool answers: the game's fixed facts, a hunting tip and the
/// extra knowledge of the record in use.
QString gameKnowledgeToolResult();

}  // namespace companion
