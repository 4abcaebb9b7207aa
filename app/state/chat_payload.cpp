/*
 * Translates between chat message content, a small JSON text, and the values the client works
 * with. Incoming content goes through `decodeChatPayload` into a `ChatLine`, with unreadable parts
 * falling back to defaults instead of failing. For outgoing text, `sanitizeChatText` does the
 * cleaning and length limit, and `encodeChatContent` only wraps what it is given.
 */
#include "state/chat_payload.h"

#include <QRegularExpression>
#include <limits>

#include "base/json.h"

namespace social {

QString roomName(GroupChannel channel) { return QStringLiteral("virnak:") + channelName(channel); }

QString channelName(GroupChannel channel) {
    switch (channel) {
        case GroupChannel::global: return QStringLiteral("global");
        case GroupChannel::trade: return QStringLiteral("trade");
        case GroupChannel::lfp: return QStringLiteral("lfp");
    }
    return {};
}

QString toString(GroupChannel channel) { return QStringLiteral("GroupChannel.") + channelName(channel); }

namespace {

// Accepts an integer or a string holding one, since `encodeChatContent` writes the level as a
// string. Zero, negative numbers and values beyond int give none.
std::optional<int> levelOf(const base::json::Json& value) {
    std::optional<std::int64_t> level;
    if (base::json::isInteger(value)) {
        level = base::json::asInt(value);
    } else if (value.is_string()) {
        bool ok = false;
        const qlonglong parsed = QString::fromStdString(value.get<std::string>()).toLongLong(&ok);
        if (ok) level = parsed;
    }
    if (!level || *level < 1 || *level > std::numeric_limits<int>::max()) return std::nullopt;
    return int(*level);
}

// Tab, line feed and carriage return pass so that the whitespace step can turn them into a blank.
// Vertical tab and form feed are dropped here, so they join their neighbours instead of separating
// them.
bool isKept(char32_t cp) { return !((cp < 32 && cp != 9 && cp != 10 && cp != 13) || cp == 127); }

}  // namespace

ChatPayload decodeChatPayload(const QString& content) {
    const auto parsed = base::json::parse(content.toUtf8());
    if (!parsed || !parsed->is_object()) return {};
    ChatPayload payload;
    payload.text = base::json::readQString(*parsed, "message").value_or(QString());
    if (const auto* lv = base::json::member(*parsed, "lv")) payload.level = levelOf(*lv);
    if (const auto* deleted = base::json::member(*parsed, "deleted")) {
        // Only the string "1" or a JSON true marks a deletion; the number 1 does not.
        payload.deleted = (deleted->is_string() && deleted->get<std::string>() == "1") ||
                          (deleted->is_boolean() && deleted->get<bool>());
    }
    return payload;
}

// The JSON dump quotes and escapes the text. For "hi" at level 12 the result is
// {"message":"hi","lv":"12"}; at level 0 the "lv" key is left out.
QString encodeChatContent(const QString& text, int level) {
    // Written by hand: the keys keep their order ("message", then "lv").
    QString content = QStringLiteral("{\"message\":") +
                      QString::fromStdString(base::json::dump(base::json::Json(text.toStdString())));
    if (level >= 1) content += QStringLiteral(",\"lv\":\"%1\"").arg(level);
    return content + u'}';
}

QString deletedChatContent() { return QStringLiteral(R"({"message":"","deleted":"1"})"); }

QString sanitizeChatText(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is copied as a unit and the index skips its second half.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept.append(c);
            kept.append(text.at(++i));
            continue;
        }
        if (isKept(c.unicode())) kept.append(c);
    }
    // ECMAScript's \s: tab, line feed, vertical tab, form feed, carriage return, blank, no-break space,
    // the space separators, line and paragraph separators and the byte-order mark.
    static const QRegularExpression whitespace(
        QStringLiteral("[\\t\\n\\x{000B}\\f\\r \\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}"
                       "\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]+"));
    static const QRegularExpression ends(QStringLiteral("^ +| +$"));
    // Runs become plain blanks first, so trimming only has to look for blanks at the ends.
    QString cleaned = kept.replace(whitespace, QStringLiteral(" ")).remove(ends);
    if (cleaned.size() > kChatTextMax) {
        qsizetype cut = kChatTextMax;
        // Never split a surrogate pair: a pair across the limit goes whole.
        if (cleaned.at(cut - 1).isHighSurrogate() && cleaned.at(cut).isLowSurrogate()) --cut;
        cleaned = cleaned.left(cut).remove(ends);
    }
    return cleaned;
}

ChatLine ChatLine::fromModel(const nakama::ChannelMessage& message, GroupChannel channel, const QString& myUserId) {
    const ChatPayload payload = decodeChatPayload(message.content);
    ChatLine line;
    line.channel = channel;
    line.channelId = message.channelId;
    line.messageId = message.messageId;
    line.senderId = message.senderId;
    line.senderName = message.username;
    line.text = payload.text;
    line.level = payload.level;
    line.deleted = payload.deleted;
    line.timeMs = message.createTimeMs;
    // Without the empty check, a message with no sender would count as the player's own while no
    // user id is known.
    line.mine = !myUserId.isEmpty() && message.senderId == myUserId;
    return line;
}

// The text is replaced even when the new one is empty. A level can be set but not cleared, because
// none means keep the old one.
ChatLine ChatLine::copyWith(QString newText, std::optional<bool> newDeleted, std::optional<int> newLevel) const {
    ChatLine line = *this;
    line.text = std::move(newText);
    if (newDeleted) line.deleted = *newDeleted;
    if (newLevel) line.level = newLevel;
    return line;
}

}  // namespace social
