/*
 * Talks to a chat-completion service over HTTP in three ways: one complete reply, a stream of text
 * pieces, and a conversation that runs tools between requests. The first and third share `post`,
 * which collects a whole body under time and size limits. The stream instead returns at once, and
 * the reply's signals fill a shared state that the consumer drains with `next()`. All three build
 * on the same base body and request headers, refuse to start when the configuration or messages
 * are unusable, and report failures through the diagnostics log and an empty result.
 */
#include "services/voice/deepseek_chat.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QCoro/QCoroSignal>
#include <cmath>

#include "base/event_loop.h"
#include "base/lifetime.h"
#include "services/diagnostics_log.h"
#include "services/voice/chat_completion_wire.h"
#include "services/voice/deepseek_config.h"

namespace companion {
namespace {

QString tagPrefix(const QString& tag) { return tag.isEmpty() ? QString() : "[" + tag + "] "; }

QString quoted(const QString& text) { return "\"" + text + "\""; }

// Every request asks for thinking to be disabled, so any reasoning text in a reply is worth
// marking in the log.
QString thinkingWarning(qint64 reasoningChars) {
    return reasoningChars > 0 ? QStringLiteral(" ⚠️thinking-on") : QString();
}

}  // namespace

// Line breaks become blanks so that an excerpt stays on one log line. With n = 5, "hello world"
// gives "hello…", one character more than n.
QString chatLogHead(const QString& text, int n) {
    QString flat = text;
    flat.replace('\n', ' ').replace('\r', ' ');
    flat = flat.trimmed();
    return flat.size() > n ? flat.left(n) + QStringLiteral("…") : flat;
}

// 300 hits and 100 misses give " (75% hit)". With no counts the text is empty, which also avoids
// dividing by zero.
QString cachePct(qint64 hit, qint64 miss) {
    if (hit + miss <= 0) return {};
    return QStringLiteral(" (%1% hit)").arg(std::llround(static_cast<double>(hit) * 100.0 / static_cast<double>(hit + miss)));
}

// Builds the system message, then the remembered turns, then the new user text, joining neighbours
// of the same role. Memory of user "a", model "b", user "c" with the new text "d" gives system,
// user "a", assistant "b", user "c\nd".
Json buildChatMessages(const Json& memory, const QString& system, const QString& userText) {
    Json list = Json::array();
    list.push_back({{"role", "system"}, {"content", system.toStdString()}});
    auto appendTurn = [&list](const std::string& role, const std::string& content) {
        if (list.size() > 1 && list.back()["role"] == role) {
            list.back()["content"] = list.back()["content"].get<std::string>() + "\n" + content;
        } else {
            list.push_back({{"role", role}, {"content", content}});
        }
    };
    if (memory.is_array()) {
        for (const auto& entry : memory) {
            // Memory says "model" where the service expects "assistant"; any other role, or none,
            // counts as the user.
            const std::string role = base::json::readString(entry, "role").value_or("") == "model" ? "assistant" : "user";
            appendTurn(role, base::json::readString(entry, "text").value_or(""));
        }
    }
    appendTurn("user", userText.toStdString());
    return list;
}

// ---- the shared request step ----

ChatCompletionClient::ChatCompletionClient(QNetworkAccessManager& network, DeepseekConfig& config,
                                           base::Scheduler& scheduler, const base::Clock& clock)
    : network_(network), config_(config), scheduler_(scheduler), clock_(clock) {}

// Holds the fields common to all requests; callers add their own, such as "response_format" or
// "tools", to the returned object.
Json ChatCompletionClient::baseBody(const Json& messages, int maxTokens, double temperature, bool stream) const {
    return Json{{"model", config_.model().toStdString()},
                {"messages", messages},
                {"thinking", {{"type", "disabled"}}},
                {"temperature", temperature},
                {"max_tokens", maxTokens},
                {"stream", stream}};
}

namespace {

QNetworkRequest requestFor(const DeepseekConfig& config) {
    QNetworkRequest request(QUrl(config.endpoint() + QStringLiteral("/chat/completions")));
    request.setRawHeader("authorization", "Bearer " + config.apiKey().toUtf8());
    request.setRawHeader("content-type", "application/json; charset=utf-8");
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A redirect would carry the bearer key to wherever it points: none is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

// Gate in front of every request. When it fails the callers answer with an empty result and write
// no log line.
bool usable(const DeepseekConfig& config, const Json& messages) {
    return config.enabledFlag() && !config.apiKey().isEmpty() && messages.is_array() && !messages.empty();
}

}  // namespace

// Sends `body` and suspends until the reply finishes. Timeouts and the size cap do not resume the
// coroutine themselves: they record an error and abort, and the abort makes the reply emit
// `finished`, so there is one way out. A non-empty `error` means that the body must not be used.
QCoro::Task<ChatCompletionClient::Response> ChatCompletionClient::post(Json body, int headTimeoutMs) {
    // The reply is released with deleteLater because this coroutine can be resumed from within the
    // reply's own `finished` signal, where deleting it directly would destroy the sender.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        network_.post(requestFor(config_), base::json::dumpBytes(body)), [](QNetworkReply* r) { r->deleteLater(); });
    Response out;
    bool headSeen = false;
    QNetworkReply* raw = reply.get();
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [&headSeen] { headSeen = true; });
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [&out, raw] {
        out.body += raw->readAll();
        // The size is checked after each append, so the body may pass the cap by the last piece
        // before the transfer is aborted.
        if (out.body.size() > kMaxBodyBytes && out.error.isEmpty()) {
            out.error = QStringLiteral("reply larger than %1 bytes").arg(kMaxBodyBytes);
            raw->abort();
        }
    });
    base::ScopedTimer headTimer;
    base::ScopedTimer deadline;
    // Limits only the wait for the response headers; once they have arrived, a slow body is left
    // to the overall deadline.
    headTimer.startSingleShot(scheduler_, headTimeoutMs, [&] {
        if (headSeen || raw->isFinished()) return;
        out.error = QStringLiteral("TimeoutException: no response within %1ms").arg(headTimeoutMs);
        raw->abort();
    });
    deadline.startSingleShot(scheduler_, kOverallDeadlineMs, [&] {
        if (raw->isFinished()) return;
        out.error = QStringLiteral("TimeoutException: no complete reply within %1ms").arg(kOverallDeadlineMs);
        raw->abort();
    });
    // A reply that has already finished will not emit the signal again, and waiting for it would
    // not end.
    if (!raw->isFinished()) co_await qCoro(raw, &QNetworkReply::finished);
    // The handlers capture locals of this coroutine by reference, so they are detached, and the
    // timers cancelled, before it returns.
    raw->disconnect();
    headTimer.cancel();
    deadline.cancel();
    if (out.error.isEmpty()) out.body += raw->readAll();
    out.status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means that no HTTP answer came. For an answer such as 404 Qt reports an error as
    // well, but `error` stays empty and the caller judges the status.
    if (out.error.isEmpty() && out.status == 0) out.error = raw->errorString();
    co_return out;
}

// ---- one complete reply ----

QCoro::Task<std::optional<QString>> ChatCompletionClient::chat(int maxTokens, Json messages, double temperature,
                                                               ChatOptions options) {
    // Returns none without a log line; the failures further down each leave one, except a reply
    // without a choice.
    if (!usable(config_, messages)) co_return std::nullopt;
    const QString log = QStringLiteral("deepseek ") + tagPrefix(options.tag);
    Json body = baseBody(messages, maxTokens, temperature, false);
    if (options.jsonMode) body["response_format"] = {{"type", "json_object"}};
    const std::int64_t started = clock_.monotonicMs();
    // `body` is complete by now, since it is moved into the request; the time around this call
    // covers the network exchange, not the decoding.
    const Response response = co_await post(std::move(body), options.timeoutMs);
    const std::int64_t elapsed = clock_.monotonicMs() - started;
    if (!response.error.isEmpty()) {
        core::diagLog(log + "EXC " + response.error);
        co_return std::nullopt;
    }
    const QString text = QString::fromUtf8(response.body);
    if (response.status != 200) {
        core::diagLog(log + QStringLiteral("status %1 ").arg(response.status) + quoted(chatLogHead(text, 200)));
        co_return std::nullopt;
    }
    const auto reply = decodeChatReply(response.body);
    if (!reply) {
        core::diagLog(log + "EXC FormatException: reply is not a JSON object");
        co_return std::nullopt;
    }
    const QString& model = reply->model;
    const UsageCounts& usage = reply->usage;
    if (reply->hasUsage)
        core::diagLog(log + QStringLiteral("usage: model=%1 ⏱ %2ms cache_hit=%3 cache_miss=%4%5 out=%6")
                                .arg(model).arg(elapsed).arg(usage.hit).arg(usage.miss)
                                .arg(cachePct(usage.hit, usage.miss)).arg(usage.out));
    // Checked after the usage line, so tokens spent on a reply without a choice still show in the
    // log.
    if (!reply->hasChoice) co_return std::nullopt;
    const qint64 reasoningLen = reply->reasoningLen;
    const QString& finish = reply->finishReason;
    // A cut answer is only noted here; the text that did arrive is still returned below.
    if (finish == QLatin1String("length"))
        core::diagLog(log + QStringLiteral("⚠️ finish_reason=length — 답변이 max_tokens(%1)에서 잘림").arg(maxTokens));
    // Trimming comes first, so an answer of blanks alone counts as empty and takes the failure
    // path.
    const QString content = reply->content.trimmed();
    if (!content.isEmpty()) {
        core::diagLog(log + QStringLiteral("✅ ⏱ %1ms 응답 model=%2 reasoningLen=%3%4 content(%5자): ")
                                .arg(elapsed).arg(model).arg(reasoningLen).arg(thinkingWarning(reasoningLen))
                                .arg(content.size()) +
                      quoted(chatLogHead(content, 60)));
        co_return content;
    }
    // Zero reasoning length points to the token limit or the reply format, anything above it to
    // reasoning that used up the budget.
    const QString why = reasoningLen == 0
                            ? QStringLiteral("reasoning 은 없는데 content 도 빔 — max_tokens 부족/응답 형식 이상.")
                            : QStringLiteral("thinking(reasoning)이 답변 예산을 다 써서 최종 답이 안 나왔습니다 "
                                             "(v4-flash 가 thinking:disabled 를 무시한 정황).");
    core::diagLog(log + QStringLiteral("❌ 응답 본문(content)이 비어 있어 발화 못 함 — model=%1 finish=%2 out=%3 reasoningLen=%4. ")
                            .arg(model, finish).arg(usage.out).arg(reasoningLen) +
                  why + " 응답원문=" + quoted(chatLogHead(text, 200)));
    co_return std::nullopt;
}

// ---- a streamed reply ----

struct ChatDeltaStream::State {
    // Pieces not yet taken by `next()`. They outlive the end of the stream, so a consumer still
    // gets what arrived before it; only `cancel()` drops them.
    std::deque<QString> items;
    bool ended = false;
    // Room for one suspended `next()`, so calls must not overlap: the next one starts after the
    // previous has returned.
    std::coroutine_handle<> waiter;
    // Turns null by itself if the reply is destroyed elsewhere, which `end()` checks before
    // touching it.
    QPointer<QNetworkReply> reply;
    // The receiver of this stream's connections to the reply, so that ending them leaves Qt's own
    // connections in place (the abort has to reach the network thread to close the connection).
    QObject listener;
    // Restarted for each piece, whereas `deadline` is armed once for the whole stream.
    base::ScopedTimer gap;
    base::ScopedTimer deadline;
    EventLineSplitter lines{ChatCompletionClient::kMaxEventLineBytes};
    qint64 received = 0;
    bool badTextLogged = false;
    bool cancelled = false;
    // counters for the log lines
    int pieces = 0;
    int deltas = 0;
    int reasoningDeltas = 0;
    qint64 reasoningChars = 0;
    QString finish;
    QString head;
    std::int64_t started = 0;
    // Milliseconds from the start to the first content piece; unset until one arrives, which is
    // how that first piece is recognized.
    std::optional<std::int64_t> ttft;

    // Resumes the consumer from the event loop instead of on the spot, so its code does not run
    // inside the network handler that called `push()` or `end()`. The handle is cleared first, so
    // two pushes in a row schedule only one resume.
    void wake() {
        if (!waiter) return;
        const std::coroutine_handle<> handle = std::exchange(waiter, {});
        base::postToLoop([handle] { handle.resume(); });
    }
    void push(QString delta) {
        items.push_back(std::move(delta));
        wake();
    }
    // The single place where a stream finishes, whatever the cause; repeated calls do nothing.
    // `ended` is set first and the waiter woken last, so a resumed `next()` finds the final state.
    void end() {
        if (ended) return;
        ended = true;
        gap.cancel();
        deadline.cancel();
        if (reply) {
            QNetworkReply* r = reply;
            reply = nullptr;
            // The listeners go before the abort, because aborting emits `finished` and would lead
            // back into this stream's handlers.
            QObject::disconnect(r, nullptr, &listener, nullptr);
            if (!r->isFinished()) r->abort();
            r->deleteLater();
        }
        wake();
    }
};

// Dropping the stream aborts its request, so the object has to be kept for as long as pieces are
// wanted.
ChatDeltaStream::~ChatDeltaStream() { cancel(); }

void ChatDeltaStream::cancel() {
    if (!state_) return;
    // The queue is cleared even when the stream has already ended, so after a cancel `next()`
    // gives none instead of leftover pieces.
    state_->items.clear();
    if (state_->ended) return;
    state_->cancelled = true;
    state_->end();
}

// Gives the next piece, waiting if necessary, and none once the stream has ended and the queue is
// empty. With "a" and "b" queued on an ended stream, three calls give "a", "b" and none. Failure
// and normal end look alike to the consumer.
QCoro::Task<std::optional<QString>> ChatDeltaStream::next() {
    // This copy keeps the state alive while suspended: if the stream object is destroyed
    // meanwhile, its cancel wakes this coroutine, which then still reads a valid, ended state.
    std::shared_ptr<State> state = state_;
    if (!state) co_return std::nullopt;
    struct Wait {
        State& state;
        bool await_ready() const noexcept { return !state.items.empty() || state.ended; }
        void await_suspend(std::coroutine_handle<> handle) { state.waiter = handle; }
        void await_resume() const noexcept {}
    };
    if (state->items.empty() && !state->ended) co_await Wait{*state};
    // Waking up to an empty queue means that the stream ended or was cancelled.
    if (state->items.empty()) co_return std::nullopt;
    QString delta = std::move(state->items.front());
    state->items.pop_front();
    co_return delta;
}

namespace {

const QString kStreamLog = QStringLiteral("deepseek stream [chat-stream] ");

// Used for both good endings, with and without "[DONE]"; `withDone` only selects the wording.
void logStreamSuccess(const ChatDeltaStream::State& s, std::int64_t now, bool withDone) {
    core::diagLog(kStreamLog + (withDone ? QStringLiteral("✅ [DONE] ⏱ TTFT=") : QStringLiteral("✅ [DONE] 없이 종료 — ⏱ TTFT=")) +
                  QStringLiteral("%1ms 총=%2ms 델타=%3 finish=%4").arg(s.ttft.value_or(0)).arg(now - s.started).arg(s.deltas).arg(s.finish) +
                  thinkingWarning(s.reasoningChars) + " 답앞부분=" + quoted(chatLogHead(s.head, 60)));
}

// One decoded chunk: its counters, and its content handed on.
void takeChunk(ChatDeltaStream::State& s, const StreamLine& chunk, std::int64_t now) {
    // Chunks without a reason leave the earlier one in place, so the last one given reaches the
    // log.
    if (chunk.finishReason) s.finish = *chunk.finishReason;
    if (!chunk.reasoning.isEmpty()) {
        ++s.reasoningDeltas;
        s.reasoningChars += chunk.reasoning.size();
    }
    // Reasoning has been counted above but is not handed on; a chunk with nothing else ends here.
    if (chunk.content.isEmpty()) return;
    // Measured at the first content, not at the first reasoning: a start at 1000 and content at
    // 1450 give 450 ms, however much reasoning came between.
    if (!s.ttft) {
        s.ttft = now - s.started;
        core::diagLog(kStreamLog + QStringLiteral("첫 content 델타 도착 — 발화 시작 ⏱ TTFT=%1ms").arg(*s.ttft));
    }
    // Collects a short beginning for the log. Whole pieces are added while it is under 80
    // characters, so it can run past that, and the log line cuts it to 60.
    if (s.head.size() < 80) s.head += chunk.content;
    ++s.deltas;
    s.push(chunk.content);
}

// Reached when the connection closes with status 200 before "[DONE]"; having delivered any content
// is enough to count as success.
void logStreamEnd(const ChatDeltaStream::State& s, std::int64_t now) {
    if (s.deltas > 0) return logStreamSuccess(s, now, false);
    core::diagLog(kStreamLog + QStringLiteral("❌ 스트림 종료 — content 델타 0 (chunks=%1, [DONE] 없음, reasoningDeltas=%2 reasoningChars=%3 finish=%4)")
                                   .arg(s.pieces).arg(s.reasoningDeltas).arg(s.reasoningChars).arg(s.finish));
}

// One event line; false when it ends the stream. A payload that is not valid UTF-8 is dropped whole.
bool takeLine(ChatDeltaStream::State& s, QByteArrayView line, std::int64_t now) {
    const StreamLine decoded = decodeStreamLine(line);
    switch (decoded.kind) {
        case StreamLine::Kind::ignored: return true;
        case StreamLine::Kind::badText:
            // Logged once per stream, while later events with bad text are dropped silently.
            if (!std::exchange(s.badTextLogged, true))
                core::diagLog(kStreamLog + QStringLiteral("event dropped: not valid UTF-8"));
            return true;
        case StreamLine::Kind::done:
            if (s.deltas > 0) {
                logStreamSuccess(s, now, true);
            } else {
                core::diagLog(kStreamLog + QStringLiteral("❌ [DONE] 이지만 최종 답변 content 델타가 0개입니다 (chunks=%1 reasoningDeltas=%2 "
                                                          "reasoningChars=%3 finish=%4). 의미: 연결은 성공했지만 TTS 로 읽을 본문이 없었습니다. "
                                                          "reasoning 값이 있으면 thinking/reasoning 이 출력 예산을 쓴 경우입니다.")
                                               .arg(s.pieces).arg(s.reasoningDeltas).arg(s.reasoningChars).arg(s.finish));
            }
            // False makes the splitter stop, so lines after "[DONE]" are not looked at.
            return false;
        case StreamLine::Kind::chunk: takeChunk(s, decoded, now); return true;
    }
    return true;
}

}  // namespace

// Starts a streamed request and returns without waiting for an answer; the handlers connected
// below feed the state as the event loop runs. `timeoutMs` limits the silence between pieces, not
// the whole stream.
ChatDeltaStream ChatCompletionClient::chatStream(Json messages, int timeoutMs) {
    auto state = std::make_shared<ChatDeltaStream::State>();
    if (!usable(config_, messages)) {
        // An already ended state lets the caller treat a refused request like an empty stream: its
        // first `next()` gives none at once.
        state->ended = true;
        return ChatDeltaStream(state);
    }
    Json body = baseBody(messages, 160, 0.3, true);
    state->started = clock_.monotonicMs();
    QNetworkReply* reply = network_.post(requestFor(config_), base::json::dumpBytes(body));
    state->reply = reply;
    // The reply's buffer limit holds the network thread back once that much waits unread, so a peer
    // sending faster than the stream is parsed cannot fill memory. Qt hands the limit on only to a
    // request under way, so it is set once the request has gone out.
    QObject::connect(reply, &QNetworkReply::requestSent, &state->listener, [reply] { reply->setReadBufferSize(4 * kReadChunkBytes); });
    // The state owns the timers whose callbacks are created below; a strong pointer in them would
    // make the state keep itself alive, and dropping the stream would no longer end it.
    std::weak_ptr<ChatDeltaStream::State> weak = state;
    // Captured as plain pointers so that the callbacks need not hold `this`; the clock and the
    // scheduler must outlive the stream.
    const base::Clock* clock = &clock_;
    base::Scheduler* scheduler = &scheduler_;
    // The check for `ended` lets only the first failure be logged, for instance when a timeout
    // comes after the size cap.
    auto fail = [weak](const QString& error) {
        if (auto s = weak.lock(); s && !s->ended) {
            core::diagLog(kStreamLog + "EXC " + error);
            s->end();
        }
    };
    // Runs once at the start and again with each piece read. With a limit of 5000 ms, pieces every
    // 4 seconds keep the stream open, while 5 seconds of silence end it.
    auto armGap = [weak, scheduler, timeoutMs, fail] {
        if (auto s = weak.lock())
            s->gap.startSingleShot(*scheduler, timeoutMs, [fail, timeoutMs] {
                fail(QStringLiteral("TimeoutException: no piece within %1ms").arg(timeoutMs));
            });
    };
    armGap();
    // Not restarted by pieces, so it also ends a stream that keeps trickling within the gap limit.
    state->deadline.startSingleShot(scheduler_, kOverallDeadlineMs, [fail] {
        fail(QStringLiteral("TimeoutException: stream longer than %1ms").arg(kOverallDeadlineMs));
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &state->listener, [weak, reply] {
        auto s = weak.lock();
        if (!s || s->ended) return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Ending at the headers keeps the body of an error answer from being read as events.
        if (status != 200) {
            core::diagLog(kStreamLog + QStringLiteral("status %1").arg(status));
            s->end();
            return;
        }
        core::diagLog(kStreamLog + QStringLiteral("status 200 — SSE 수신 시작"));
    });
    // Reads until the buffer is empty, since one signal can stand for more data than a single
    // chunk. Each chunk passes the gap timer, the size cap and then the line splitter, which keeps
    // an unfinished line for the next chunk.
    QObject::connect(reply, &QNetworkReply::readyRead, &state->listener, [weak, reply, clock, armGap, fail] {
        auto s = weak.lock();
        if (!s || s->ended) return;
        // Bounded chunks, each scanned once for line ends.
        while (!s->ended) {
            const QByteArray bytes = reply->read(kReadChunkBytes);
            if (bytes.isEmpty()) return;
            armGap();
            if (++s->pieces == 1) core::diagLog(kStreamLog + QStringLiteral("첫 청크 수신 len=%1").arg(bytes.size()));
            s->received += bytes.size();
            // Counts raw bytes, including reasoning and event framing, so a stream that carries no
            // content is bounded too.
            if (s->received > kMaxBodyBytes)
                return fail(QStringLiteral("stream larger than %1 bytes").arg(kMaxBodyBytes));
            const auto result = s->lines.add(bytes, [&](QByteArrayView line) {
                // `line` points into the splitter's buffer and is valid only during this call, so
                // what is kept from it must be copied, as the decoding does.
                return takeLine(*s, line, clock->monotonicMs()) && !s->ended;
            });
            if (result == EventLineSplitter::Result::lineTooLong) return fail(QStringLiteral("event line longer than the cap"));
            if (result == EventLineSplitter::Result::stopped) return s->end();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &state->listener, [weak, reply, clock] {
        auto s = weak.lock();
        if (!s || s->ended) return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Zero means that no HTTP answer arrived, as with a failed connection. Other failing
        // statuses were logged when the headers came and have already ended the stream.
        if (status == 0) core::diagLog(kStreamLog + "EXC " + reply->errorString());
        else if (status == 200) logStreamEnd(*s, clock->monotonicMs());
        s->end();
    });
    return ChatDeltaStream(state);
}

// ---- a reply with tool rounds ----

QCoro::Task<std::optional<QString>> ChatCompletionClient::chatWithTools(int maxTokens, Json messages, ToolHandler handler,
                                                                        Json tools, QString tag) {
    if (!usable(config_, messages)) co_return std::nullopt;
    const QString log = QStringLiteral("deepseek tools ") + tagPrefix(tag);
    // The conversation sent to the service grows in this copy: each tool round appends the
    // assistant's message and one result per call. Two messages and a reply with two calls make
    // five for the next round.
    Json working = messages;
    const std::int64_t started = clock_.monotonicMs();
    // Bounds a model that keeps asking for tools; each pass is a full request with its own
    // timeout.
    for (int round = 0; round < kMaxRounds; ++round) {
        Json body = baseBody(working, maxTokens, 0.3, false);
        body["tools"] = tools;
        const Response response = co_await post(std::move(body), kToolRoundTimeoutMs);
        if (!response.error.isEmpty()) {
            core::diagLog(log + "EXC " + response.error);
            co_return std::nullopt;
        }
        if (response.status != 200) {
            core::diagLog(log + QStringLiteral("status %1 ").arg(response.status) +
                          quoted(chatLogHead(QString::fromUtf8(response.body), 200)));
            co_return std::nullopt;
        }
        const auto reply = decodeChatReply(response.body);
        if (!reply) {
            core::diagLog(log + "EXC FormatException: reply is not a JSON object");
            co_return std::nullopt;
        }
        if (!reply->message) co_return std::nullopt;
        if (!reply->toolCalls.isEmpty()) {
            // The assistant message goes back as received and ahead of the results, because the
            // chat-completion format ties tool results to the calls in the message before them.
            working.push_back(*reply->message);
            // The calls run one after another, each awaited before the next, so their results are
            // appended in the order of the calls.
            for (const ToolCallFields& call : reply->toolCalls) {
                core::diagLog(log + QStringLiteral("TOOL CALL: %1 (round %2)").arg(call.name).arg(round));
                ToolOutcome outcome;
                try {
                    outcome = co_await handler(call.name, call.arguments);
                } catch (const std::exception& error) {
                    outcome.error = QString::fromUtf8(error.what());
                }
                // An error takes precedence over any text and is wrapped as an object such as
                // `{"error":"not found"}`; a plain result goes out unchanged.
                const std::string result = outcome.error ? Json{{"error", outcome.error->toStdString()}}.dump()
                                                         : outcome.text.toStdString();
                Json toolMessage{{"role", "tool"}, {"content", result}};
                // Repeats the id of the call, by which the service matches results to calls when
                // one reply holds several.
                toolMessage["tool_call_id"] = call.id;
                working.push_back(std::move(toolMessage));
            }
            continue;
        }
        // A message without tool calls is the final answer.
        const QString& model = reply->model;
        const qint64 reasoningLen = reply->reasoningLen;
        const QString content = reply->content.trimmed();
        if (content.isEmpty()) {
            core::diagLog(log + QStringLiteral("❌ 최종 답변 content 비어 있음 — model=%1 reasoningLen=%2").arg(model).arg(reasoningLen));
            co_return std::nullopt;
        }
        const UsageCounts& usage = reply->usage;
        // The time covers all rounds and the tools they ran, while the token counts are those of
        // the last reply alone.
        core::diagLog(log + QStringLiteral("✅ ⏱ %1ms 최종 답변 model=%2 cache_hit=%3 cache_miss=%4%5 reasoningLen=%6%7 content(%8자): ")
                                .arg(clock_.monotonicMs() - started).arg(model).arg(usage.hit).arg(usage.miss)
                                .arg(cachePct(usage.hit, usage.miss)).arg(reasoningLen).arg(thinkingWarning(reasoningLen))
                                .arg(content.size()) +
                      quoted(chatLogHead(content, 60)));
        co_return content;
    }
    // Reached when the last permitted round still asked for tools; their results were gathered but
    // no request followed to use them.
    co_return std::nullopt;
}

// This and the two functions below forward to the shared client. They are not coroutines
// themselves and hand on the client's task or stream, so the arguments are moved straight into it.
QCoro::Task<std::optional<QString>> deepseekChat(int maxTokens, Json messages, double temperature, ChatOptions options) {
    return ChatCompletionClient::instance().chat(maxTokens, std::move(messages), temperature, std::move(options));
}

ChatDeltaStream deepseekChatStream(Json messages, int timeoutMs) {
    return ChatCompletionClient::instance().chatStream(std::move(messages), timeoutMs);
}

QCoro::Task<std::optional<QString>> deepseekChatWithTools(int maxTokens, Json messages, ToolHandler handler, Json tools,
                                                          QString tag) {
    return ChatCompletionClient::instance().chatWithTools(maxTokens, std::move(messages), std::move(handler),
                                                          std::move(tools), std::move(tag));
}

}  // namespace companion
