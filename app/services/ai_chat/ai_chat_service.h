#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "base/json.h"
#include "core/process_wide.h"
#include "nakama/nakama_client.h"
#include "services/ai_chat/ai_chat_context.h"

namespace companion {

struct ToolOutcome;

/// Runs one typed turn of the AI guide: the player's state as a Korean context block, the companion's full
/// system prompt and two tools (the player's state and the game knowledge), the reply trimmed for the chat
/// sheet, a memory of the last six exchanges per user, character and language, and the reply guard's log
/// lines. Never fails: every failure becomes a text to show.
class AiChatService : public game_settings::ProcessWide<AiChatService> {
public:
    static constexpr int kMaxHistoryEntries = 12;

    /// `displayLang` chooses the texts of this service ("ko", "ja", "zh", else English); `languageCode` is
    /// the locale's code sent to the service.
    QCoro::Task<QString> send(AiChatContext context, QString displayLang, QString languageCode, QString text,
                              QString userId, nakama::NakamaClient* client, std::optional<nakama::Session> session);

    const base::json::Json& history() const { return history_; }

    static base::json::Json chatTools();
    /// The result of one tool call for the turn's snapshot.
    static ToolOutcome handleChatTool(const QString& name, const AiChatContext& context);
    static QString emptyReplyText(const QString& displayLang);
    static QString failureText(const QString& displayLang);

private:
    QCoro::Task<std::optional<QString>> ask(const AiChatContext& context, const QString& languageCode,
                                            const QString& text, nakama::NakamaClient* client,
                                            std::optional<nakama::Session> session);
    void remember(const QString& text, const QString& reply);

    base::json::Json history_ = base::json::Json::array();
    std::optional<QString> historyKey_;
};

}  // namespace companion
