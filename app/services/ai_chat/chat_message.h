#pragma once

#include <QString>
#include <cstdint>

namespace companion {

/// One message of the AI guide chat: the player's ("user") or the companion's ("model").
struct ChatMessage {
    QString role;
    QString text;
    std::int64_t timeMs = 0;  // local wall-clock time of creation; 0 or less shows no time

    bool isUser() const { return role == QLatin1String("user"); }
    bool operator==(const ChatMessage&) const = default;
};

}  // namespace companion
