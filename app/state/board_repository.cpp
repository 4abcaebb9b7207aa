/*
 * Calls the board and direct-message functions on the game server and turns their replies into
 * records. Each method builds a JSON payload, sends it through callSocialRpc under the stored
 * session and hands the reply to a reader for a page, a list, a single record or a bare success. A
 * failed call or an unreadable reply comes back as the failure inside the Result, so callers must
 * check it before using the value.
 */
#include "state/board_repository.h"

#include "state/board_replies.h"

namespace social {

namespace {

using base::json::Json;
using nakama::Failure;
using nakama::Result;
using Ordered = nlohmann::ordered_json;
using board_replies::listOf;
using board_replies::objectOf;
using board_replies::pageOf;
using board_replies::recordOf;

// Gives UTF-8, the encoding nlohmann's dump requires of strings.
std::string s(const QString& text) { return text.toStdString(); }

// Leaves the key out of the payload when the value is empty, so the server sees an absent key and
// not an empty string.
void putIfNotEmpty(Ordered& payload, const char* key, const QString& value) {
    if (!value.isEmpty()) payload[key] = s(value);
}

// Looks only at whether the call succeeded; the reply's text is dropped, so even text that is not
// JSON counts as done.
Result<nakama::Done> doneOf(const Result<QString>& reply) {
    if (!reply) return reply.failure();
    return nakama::Done{};
}

}  // namespace

// The session, id and payload are taken by value, so they stay valid in the coroutine while it is
// suspended. The client is a reference and has to outlive the call.
QCoro::Task<Result<QString>> callSocialRpc(nakama::NakamaClient& client, nakama::Session session, QString id,
                                           Ordered payload) {
    // A default-constructed payload is null and would dump as "null"; empty() is true for it as
    // well, so "{}" is sent instead.
    const QString text = QString::fromStdString(payload.empty() ? std::string("{}") : payload.dump());
    const auto reply = co_await client.rpc(session, id, text, nakama::withDeadline(kSocialRpcTimeoutMs));
    if (!reply) co_return reply.failure();
    // A successful call without a payload reads as an empty object, so objectOf accepts it and a
    // list method returns no items where it would otherwise report a malformed reply.
    co_return reply->value_or(QStringLiteral("{}"));
}

QCoro::Task<Result<QList<BoardCategory>>> BoardRepository::categoryList() const {
    const auto reply = co_await callSocialRpc(*client_, session_, QStringLiteral("board_category_list"), Ordered::object());
    const auto object = objectOf(reply);
    if (!object) co_return object.failure();
    // A reply without "categories" gives an empty list, but one element that is not an object
    // fails the whole list.
    co_return listOf<BoardCategory>(*object, "categories");
}

// An empty cursor is left out, which asks for the first page; the cursor of the returned page goes
// into the next call. An empty category is left out too.
QCoro::Task<Result<BoardPage<BoardPost>>> BoardRepository::postList(QString categoryId, QString cursor) const {
    Ordered payload = Ordered::object();
    putIfNotEmpty(payload, "categoryId", categoryId);
    putIfNotEmpty(payload, "cursor", cursor);
    const auto reply = co_await callSocialRpc(*client_, session_, QStringLiteral("board_post_list"), payload);
    co_return pageOf<BoardPost>(reply, "posts");
}

QCoro::Task<Result<BoardPost>> BoardRepository::postGet(QString categoryId, QString key) const {
    // nlohmann reads a list of pairs that each start with a string as an object, so this gives
    // {"categoryId": ..., "key": ...}. Both keys are sent even when their values are empty.
    Ordered payload{{"categoryId", s(categoryId)}, {"key", s(key)}};
    const auto reply = co_await callSocialRpc(*client_, session_, QStringLiteral("board_post_get"), payload);
    const auto object = objectOf(reply);
    if (!object) co_return object.failure();
    // The record sits under "post" here, whereas the create and update replies are read as the
    // record itself. A missing or null post is a failure, since fromJson would turn it into a post
    // with blank fields.
    const Json* post = base::json::member(*object, "post");
    if (post == nullptr || !post->is_object()) co_return Failure::malformed(QStringLiteral("the reply has no post"));
    co_return BoardPost::fromJson(*post);
}

QCoro::Task<Result<BoardPost>> BoardRepository::postCreate(QString categoryId, QString title, QString body,
                                                           std::optional<QString> authorName) const {
    Ordered payload{{"categoryId", s(categoryId)}, {"title", s(title)}, {"body", s(body)}};
    // Tests presence, not content: no value omits the key, while a present but empty name is sent
    // as "".
    if (authorName) payload["authorName"] = s(*authorName);
    const auto reply = co_await callSocialRpc(*client_, session_, QStringLiteral("board_post_create"), payload);
    co_return recordOf<BoardPost>(reply);
}

QCoro::Task<Result<BoardPost>> BoardRepository::postUpdate(QString categoryId, QString key, QString title,
                                                           QString body) const {
    Ordered payload{{"categoryId", s(categoryId)}, {"key", s(key)}, {"title", s(title)}, {"body", s(body)}};
    const auto reply = co_await callSocialRpc(*client_, session_, QStringLiteral("board_post_update"), payload);
    co_return recordOf<BoardPost>(reply);
}

QCoro::Task<Result<nakama::Done>> BoardRepository::postDelete(QString categoryId, QString key) const {
    Ordered payload{{"categoryId", s(categoryId)}, {"key", s(key)}};
    const auto reply = co_await callSocialRpc(*client_, session_, QStringLiteral("board_post_delete"), payload);
    co_return doneOf(reply);
}

// The post id is sent even when empty; the category and post key go along only when they are
// known.
QCoro::Task<Result<BoardPage<BoardComment>>> BoardRepository::commentList(QString categoryId, QString postId,
                                                                          QString postKey) const {
    Ordered payload{{"postId", s(postId)}};
    putIfNotEmpty(payload, "categoryId", categoryId);
    putIfNotEmpty(payload, "postKey", postKey);
    const auto reply = co_await callSocialRpc(*client_, session_, QStringLiteral("board_comment_list"), payload);
    co_return pageOf<BoardComment>(reply, "comments");
}

QCoro::Task<Result<BoardComment>> BoardRepository::commentCreate(QString categoryId, QString postKey, QString postId,
                                                                 QString body, QString parentId, QString parentKey,
                                                                 std::optional<QString> authorName) const {
    Ordered payload{{"categoryId", s(categoryId)}, {"postKey", s(postKey)}, {"postId", s(postId)}, {"body", s(body)}};
    // Both parent values stay empty for a comment directly under the post, and the payload then
    // carries neither key.
    putIfNotEmpty(payload, "parentId", parentId);
    putIfNotEmpty(payload, "parentKey", parentKey);
    if (authorName) payload["authorName"] = s(*authorName);
    const auto reply = co_await callSocialRpc(*client_, session_, QStringLiteral("board_comment_create"), payload);
    // The reply's top-level object is read as the comment. A reply of "{}" therefore succeeds with
    // blank fields, so success alone does not prove that an id came back.
    co_return recordOf<BoardComment>(reply);
}

QCoro::Task<Result<BoardComment>> BoardRepository::commentUpdate(QString postId, QString key, QString body) const {
    Ordered payload{{"postId", s(postId)}, {"key", s(key)}, {"body", s(body)}};
    const auto reply = co_await callSocialRpc(*client_, session_, QStringLiteral("board_comment_update"), payload);
    co_return recordOf<BoardComment>(reply);
}

// The post id and comment key are always sent, the category and post key only when not empty.
QCoro::Task<Result<nakama::Done>> BoardRepository::commentDelete(QString categoryId, QString postId, QString postKey,
                                                                 QString key) const {
    Ordered payload{{"postId", s(postId)}, {"key", s(key)}};
    putIfNotEmpty(payload, "categoryId", categoryId);
    putIfNotEmpty(payload, "postKey", postKey);
    const auto reply = co_await callSocialRpc(*client_, session_, QStringLiteral("board_comment_delete"), payload);
    co_return doneOf(reply);
}

QCoro::Task<Result<QList<DmThread>>> DmRepository::threadList() const {
    const auto reply = co_await callSocialRpc(*client_, session_, QStringLiteral("dm_thread_list"), Ordered::object());
    const auto object = objectOf(reply);
    if (!object) co_return object.failure();
    // No "threads" key means no conversations, not an error.
    co_return listOf<DmThread>(*object, "threads");
}

QCoro::Task<Result<nakama::Done>> DmRepository::threadRead(QString peerId) const {
    Ordered payload{{"peerId", s(peerId)}};
    const auto reply = co_await callSocialRpc(*client_, session_, QStringLiteral("dm_thread_read"), payload);
    co_return doneOf(reply);
}

// Sends all four values even when empty, and reports only whether the call succeeded.
QCoro::Task<Result<nakama::Done>> DmRepository::sendTouch(QString peerId, QString peerName, QString myName,
                                                          QString message) const {
    Ordered payload{{"peerId", s(peerId)}, {"peerName", s(peerName)}, {"myName", s(myName)}, {"message", s(message)}};
    const auto reply = co_await callSocialRpc(*client_, session_, QStringLiteral("dm_send_touch"), payload);
    co_return doneOf(reply);
}

}  // namespace social
