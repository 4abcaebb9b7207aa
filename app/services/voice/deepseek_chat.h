#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "base/clock.h"
#include "base/json.h"
#include "core/process_wide.h"

class QNetworkAccessManager;

namespace companion {

class DeepseekConfig;
using base::json::Json;

/// What a tool of the game answers: its result text, or why it failed (put into the conversation as
/// {"error": ...}).
struct ToolOutcome {
    QString text;
    std::optional<QString> error;
};
/// Runs one tool call: (tool name, decoded arguments, an object) → its outcome.
using ToolHandler = std::function<QCoro::Task<ToolOutcome>(QString, Json)>;

struct ChatOptions {
    bool jsonMode = false;
    QString tag;
    int timeoutMs = 8000;
};

/// The text pieces of one streamed reply, pulled one at a time; the stream simply ends on every
/// failure. Destroying it or calling cancel() stops reading and drops the connection.
class ChatDeltaStream {
public:
    struct State;
    explicit ChatDeltaStream(std::shared_ptr<State> state) : state_(std::move(state)) {}
    ChatDeltaStream(ChatDeltaStream&&) = default;
    ChatDeltaStream& operator=(ChatDeltaStream&&) = default;
    ~ChatDeltaStream();

    /// The next non-empty content delta, or none once the stream has ended.
    QCoro::Task<std::optional<QString>> next();
    void cancel();

private:
    std::shared_ptr<State> state_;
};

/// The only code that talks to the chat-completion service: one complete reply, a streamed reply (SSE)
/// or a reply after rounds of tool calls, over one shared network access manager. Nothing here fails
/// towards the caller: every failure is a diagnostics line and an absent reply (or an ended stream).
/// Every request has an overall deadline besides the wait for the response head, and reply sizes are
/// capped.
class ChatCompletionClient : public game_settings::ProcessWide<ChatCompletionClient> {
public:
    static constexpr int kMaxRounds = 4;
    static constexpr int kToolRoundTimeoutMs = 8000;
    static constexpr int kStreamTimeoutMs = 12000;
    static constexpr qint64 kMaxBodyBytes = 2 * 1024 * 1024;
    static constexpr qint64 kMaxEventLineBytes = 256 * 1024;
    static constexpr qint64 kReadChunkBytes = 16 * 1024;
    static constexpr int kOverallDeadlineMs = 45000;

    ChatCompletionClient(QNetworkAccessManager& network, DeepseekConfig& config, base::Scheduler& scheduler,
                         const base::Clock& clock);

    /// One complete reply, trimmed; none when disabled, empty, or on any failure.
    QCoro::Task<std::optional<QString>> chat(int maxTokens, Json messages, double temperature, ChatOptions options = {});
    /// A streamed reply; `timeoutMs` bounds the wait for the head and every gap between two pieces.
    ChatDeltaStream chatStream(Json messages, int timeoutMs = kStreamTimeoutMs);
    /// A reply after at most four requests, running the tool calls the service asks for in between.
    QCoro::Task<std::optional<QString>> chatWithTools(int maxTokens, Json messages, ToolHandler handler, Json tools,
                                                     QString tag = QStringLiteral("tools"));

    DeepseekConfig& config() { return config_; }

private:
    struct Response {
        int status = 0;
        QByteArray body;
        QString error;  // transport failure, time-out or size cap; empty when an HTTP answer arrived
    };
    QCoro::Task<Response> post(Json body, int headTimeoutMs);
    Json baseBody(const Json& messages, int maxTokens, double temperature, bool stream) const;

    QNetworkAccessManager& network_;
    DeepseekConfig& config_;
    base::Scheduler& scheduler_;
    const base::Clock& clock_;
};

/// The request's message list: the system prompt, then the memory turns ("model" becomes "assistant")
/// with neighbours of one role merged by a line feed, then the user text (appended to a final user turn).
Json buildChatMessages(const Json& memory, const QString& system, const QString& userText);

/// The service-facing operations under the names the companion uses; they go to the process's client.
QCoro::Task<std::optional<QString>> deepseekChat(int maxTokens, Json messages, double temperature,
                                                 ChatOptions options = {});
ChatDeltaStream deepseekChatStream(Json messages, int timeoutMs = ChatCompletionClient::kStreamTimeoutMs);
QCoro::Task<std::optional<QString>> deepseekChatWithTools(int maxTokens, Json messages, ToolHandler handler,
                                                          Json tools, QString tag = QStringLiteral("tools"));

/// Line feeds and carriage returns to blanks, trimmed, cut to `n` characters followed by "…".
QString chatLogHead(const QString& text, int n);
/// " (<p>% hit)" for a positive total, else empty.
QString cachePct(qint64 hit, qint64 miss);

}  // namespace companion
