#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <nlohmann/json.hpp>

class QTcpServer;
class QTcpSocket;

namespace testpeers {

/// One tool call the peer's reply asks for.
struct ChatToolCall {
    QString id;
    QString name;
    QString arguments;  // the JSON text handed back as "arguments" (may be anything)
};

/// How the peer answers one request.
struct ChatReply {
    enum class Kind {
        content,    // a complete reply with `content` (and `reasoning`), or the tool calls of `toolCalls`
        stream,     // server-sent events, one per delta of `deltas`, then "[DONE]" unless `withoutDone`
        status,     // the status `status` with `body` as it is
        hang,       // never answers until the client hangs up
        malformed,  // status 200 with `body` as it is (not JSON)
    };
    Kind kind = Kind::content;
    QString content;
    QString reasoning;
    QString finishReason = QStringLiteral("stop");
    QList<ChatToolCall> toolCalls;
    QStringList deltas;
    bool withoutDone = false;
    /// After the deltas the connection stays open without a further byte (a hang mid-stream).
    bool hangAfterDeltas = false;
    /// After the deltas, one-character deltas follow without end (no finish event, no "[DONE]"): as fast
    /// as the connection takes them, or one every `delayMs`.
    bool endless = false;
    /// Raw event lines put before the first delta (comments, broken JSON, blank data lines).
    QList<QByteArray> extraLines;
    /// Sends the event bytes in pieces of this many bytes (0: one piece per event).
    int pieceBytes = 0;
    /// Pause before each piece.
    int delayMs = 0;
    int status = 200;
    QByteArray body;
    /// A "Location" header sent with a `status` reply (a redirect).
    QByteArray location;

    static ChatReply text(QString content);
    static ChatReply streamOf(QStringList deltas);
    static ChatReply tools(QList<ChatToolCall> calls);
    static ChatReply refusal(int status = 500, QByteArray body = R"({"error":{"message":"refused"}})");
    static ChatReply hangs();
};

/// One request as the peer saw it.
struct ChatRequest {
    QString path;
    QString authorization;
    QString contentType;
    nlohmann::json body;  // discarded (null) when the body was not JSON

    bool streamed() const;
    int maxTokens() const;
    /// The "content" of the last message (usually the player's words with their context).
    QString lastContent() const;
    QString systemContent() const;
    bool hasTools() const;
    /// Whether some message has the role "tool".
    bool hasToolResult() const;
};

/// A chat-completion service on loopback: POST <base>/chat/completions with plain and streamed (SSE)
/// replies and tool calls. A test scripts the replies in order with enqueue(), or decides per request
/// with a responder (used when the queue is empty); failures are scripted replies of their own.
class ChatCompletionPeer final : public QObject {
    Q_OBJECT
public:
    using Responder = std::function<ChatReply(const ChatRequest&)>;

    explicit ChatCompletionPeer(QObject* parent = nullptr);
    ~ChatCompletionPeer() override;

    bool listen(quint16 port = 0);
    quint16 port() const;
    /// "http://127.0.0.1:<port>": the endpoint the game server names.
    QString baseUrl() const;

    void enqueue(ChatReply reply);
    void setResponder(Responder responder) { responder_ = std::move(responder); }
    /// The key a request's bearer authorization must carry (401 otherwise); empty accepts any.
    void setApiKey(QString key) { apiKey_ = std::move(key); }

    const QList<ChatRequest>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    /// Requests whose connection is held open right now by a hang or a stream without end.
    int openHangs() const;

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const ChatRequest& request);
    ChatReply replyFor(const ChatRequest& request);

    QTcpServer* server_;
    std::deque<ChatReply> queue_;
    Responder responder_;
    QString apiKey_;
    QList<ChatRequest> requests_;
    QList<QTcpSocket*> hanging_;
};

/// A small rule-based stand-in for the service in local play: commands become actions, the route
/// classifier gets its route, anything else a short friendly answer in the player's language.
ChatReply ruleBasedReply(const ChatRequest& request);

}  // namespace testpeers
