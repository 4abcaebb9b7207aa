/*
 * Runs unary gRPC calls as coroutines that resume on the thread that started them. A call method
 * fills a protobuf request, prepare() packs it with the authorization and deadline into a
 * CallState, and awaiting a UnaryCall starts it; the status then decides between a Failure and the
 * converted reply. The client and its running calls share one ClientChannel, so whichever lets go
 * last frees it. Call methods read channel_ only before they suspend and touch no member
 * afterwards, which lets the client be destroyed meanwhile. The starting thread needs a running Qt
 * event loop, or the task never resumes.
 */
#include "nakama/nakama_client.h"

#include <grpcpp/grpcpp.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <coroutine>
#include <functional>
#include <utility>

#include "nakama/auth_header.h"
#include "nakama/reply_conversions.h"
#include "nakama_api.grpc.pb.h"

namespace nakama {

using Stub = api::Nakama::Stub;

namespace detail {
// Filled once by the client's constructor and only read after that, so running calls can share it.
struct ClientChannel {
    GameServerEndpoint endpoint;
    std::shared_ptr<grpc::Channel> channel;
    std::shared_ptr<Stub> stub;
};
}  // namespace detail

namespace {

// One receiver per thread: a finished call resumes its task on the thread that started it.
QObject* threadReceiver() {
    // A QObject belongs to the thread that creates it, here the first caller on each thread, and
    // queued calls to it run in that thread's event loop.
    thread_local QObject receiver;
    return &receiver;
}

// Both directions go through UTF-8, the encoding protobuf requires of string fields.
std::string toStd(const QString& text) { return text.toStdString(); }
QString fromStd(const std::string& text) { return QString::fromStdString(text); }

// The generated interface overloads each method name; the std::function parameter picks the form
// with a completion callback rather than the one with a reactor.
template <typename Request, typename Response>
using AsyncMethod = void (Stub::async_interface::*)(grpc::ClientContext*, const Request*, Response*,
                                                      std::function<void(grpc::Status)>);

// What one unary call owns; kept by the awaiting coroutine until it has resumed.
template <typename Request, typename Response>
struct CallState {
    // Keeps the channel and stub alive when the client is destroyed during the call. Declared
    // first, so it is released after the context and messages below.
    std::shared_ptr<detail::ClientChannel> channel;
    // A context serves one call only, so a repeated call needs a fresh CallState.
    grpc::ClientContext context;
    Request request;
    Response response;
    grpc::Status status;
    std::coroutine_handle<> handle;
};

// Awaitable of one unary call through gRPC's callback API. The callback runs on a gRPC thread and
// only posts the resumption back to the starting thread's event loop.
template <typename Request, typename Response>
class UnaryCall {
public:
    UnaryCall(std::shared_ptr<CallState<Request, Response>> state, AsyncMethod<Request, Response> method)
        : state_(std::move(state)), method_(method) {}

    // The reply can never be there yet, because the call starts only in await_suspend().
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        // Stored before the call starts, since the callback may run on another thread before this
        // function returns. Even then the resumption is only queued, so the coroutine is fully
        // suspended by the time it runs.
        state_->handle = handle;
        // Must be fetched here: inside the callback the same function would return the receiver of
        // gRPC's thread, and the task would resume there.
        QObject* receiver = threadReceiver();
        // The awaiting coroutine's frame owns the state until it resumes, so the callback needs only a
        // plain pointer: the state, and with it the channel, is then always released on the calling
        // thread, never on gRPC's callback thread (which must not tear down its own channel).
        CallState<Request, Response>* state = state_.get();
        auto* async = state->channel->stub->async();
        (async->*method_)(&state->context, &state->request, &state->response,
                          [state, receiver](grpc::Status status) {
                              // Written before the resumption is posted, so the awaiting thread
                              // finds the final status when it resumes.
                              state->status = std::move(status);
                              QMetaObject::invokeMethod(
                                  receiver, [state] { state->handle.resume(); }, Qt::QueuedConnection);
                          });
    }
    grpc::Status await_resume() const { return state_->status; }

private:
    // A share beside the caller's own local one. Callers read the response from theirs after the
    // await, when this awaitable is already gone.
    std::shared_ptr<CallState<Request, Response>> state_;
    AsyncMethod<Request, Response> method_;
};

// Builds the state of a call that has not started yet. Response appears in no parameter, so
// callers have to name the template arguments themselves.
template <typename Request, typename Response>
std::shared_ptr<CallState<Request, Response>> prepare(const std::shared_ptr<detail::ClientChannel>& channel,
                                                      Request request, const std::string& authorization,
                                                      const CallOptions& options) {
    // Created in place on the heap: a ClientContext can be neither copied nor moved, and gRPC
    // keeps the addresses of the context and messages while the call runs.
    auto state = std::make_shared<CallState<Request, Response>>();
    state->channel = channel;
    state->request = std::move(request);
    // gRPC metadata keys must be lower case, and they must be added before the call starts.
    state->context.AddMetadata("authorization", authorization);
    if (options.deadlineMs) {
        // gRPC takes a moment, not a duration: 5000 means five seconds from now, connecting
        // included. A value of 0 is still a deadline, one that has already passed; only an absent
        // value means none.
        state->context.set_deadline(std::chrono::system_clock::now() + std::chrono::milliseconds(*options.deadlineMs));
    }
    return state;
}

// The cast works because StatusCode uses gRPC's own numbers, so 14 becomes unavailable. The
// failure is not marked as refused, so its shownText() includes the status name.
Failure toFailure(const grpc::Status& status) {
    return Failure::call(static_cast<StatusCode>(status.error_code()), fromStd(status.error_message()));
}

// The reply is converted only after an OK status, as a failed call leaves no usable message in it.
Result<Session> toSession(const grpc::Status& status, const api::Session& reply) {
    if (!status.ok()) return toFailure(status);
    return sessionFromReply(reply);
}

// Default SSL options make gRPC check the server against its default root certificates. Without
// TLS the channel is plain text.
std::shared_ptr<grpc::ChannelCredentials> credentialsFor(const GameServerEndpoint& endpoint) {
    if (endpoint.useTls) return grpc::SslCredentials(grpc::SslCredentialsOptions());
    return grpc::InsecureChannelCredentials();
}

}  // namespace

// Creating the channel does not wait for a connection, so an unreachable server shows up as the
// failure of a call, not here.
NakamaClient::NakamaClient(GameServerEndpoint endpoint) : channel_(std::make_shared<detail::ClientChannel>()) {
    // An IPv6 address goes in brackets before the port.
    const bool ipv6 = endpoint.host.contains(u':') && !endpoint.host.startsWith(u'[');
    const QString host = ipv6 ? u'[' + endpoint.host + u']' : endpoint.host;
    // Host "::1" with port 443 becomes "[::1]:443"; a host that already starts with a bracket is
    // used as given.
    const std::string target = toStd(host) + ":" + std::to_string(endpoint.port);
    channel_->channel = grpc::CreateChannel(target, credentialsFor(endpoint));
    channel_->stub = api::Nakama::NewStub(channel_->channel);
    // Moved last, because the target and the credentials above still read it.
    channel_->endpoint = std::move(endpoint);
}

// Gives up only the client's share of the channel; running calls hold their own through CallState.
NakamaClient::~NakamaClient() = default;

// The reference points into the shared channel data, so it should not be kept beyond the client's
// life.
const GameServerEndpoint& NakamaClient::endpoint() const { return channel_->endpoint; }

// Uses the server key, as there is no session token before this call succeeds.
QCoro::Task<Result<Session>> NakamaClient::authenticateCustom(QString customId, bool create,
                                                              QMap<QString, QString> vars, CallOptions options) {
    api::AuthenticateCustomRequest request;
    request.mutable_account()->set_id(toStd(customId));
    for (auto it = vars.cbegin(); it != vars.cend(); ++it) {
        (*request.mutable_account()->mutable_vars())[toStd(it.key())] = toStd(it.value());
    }
    // Setting the value makes the wrapper message present even for false, so the server can tell
    // "do not create" from "not given".
    request.mutable_create()->set_value(create);
    auto state = prepare<api::AuthenticateCustomRequest, api::Session>(
        channel_, std::move(request), basicAuthorization(channel_->endpoint.serverKey), options);
    // The local state keeps the request, context and reply alive across this suspension; it must
    // not be moved into the awaitable, as the reply is read from it below.
    const grpc::Status status = co_await UnaryCall(state, &Stub::async_interface::AuthenticateCustom);
    co_return toSession(status, state->response);
}

// The session's own token takes no part: the refresh token goes in the request and the server key
// in the header. The new session is only returned, so the caller has to store it.
QCoro::Task<Result<Session>> NakamaClient::sessionRefresh(Session session, QMap<QString, QString> vars,
                                                          CallOptions options) {
    api::SessionRefreshRequest request;
    request.set_token(toStd(session.refreshToken()));
    for (auto it = vars.cbegin(); it != vars.cend(); ++it) (*request.mutable_vars())[toStd(it.key())] = toStd(it.value());
    auto state = prepare<api::SessionRefreshRequest, api::Session>(
        channel_, std::move(request), basicAuthorization(channel_->endpoint.serverKey), options);
    const grpc::Status status = co_await UnaryCall(state, &Stub::async_interface::SessionRefresh);
    co_return toSession(status, state->response);
}

// Sends both tokens in the request, and the session token again as the authorization. The client
// keeps no session, so the caller must drop its own copy.
QCoro::Task<Result<Done>> NakamaClient::sessionLogout(Session session, CallOptions options) {
    api::SessionLogoutRequest request;
    request.set_token(toStd(session.token()));
    request.set_refresh_token(toStd(session.refreshToken()));
    auto state = prepare<api::SessionLogoutRequest, google::protobuf::Empty>(
        channel_, std::move(request), bearerAuthorization(session.token()), options);
    const grpc::Status status = co_await UnaryCall(state, &Stub::async_interface::SessionLogout);
    if (!status.ok()) co_return toFailure(status);
    co_return Done{};
}

QCoro::Task<Result<Account>> NakamaClient::getAccount(Session session, CallOptions options) {
    // The request is empty: the Bearer token alone tells the server whose account is meant.
    auto state = prepare<google::protobuf::Empty, api::Account>(channel_, google::protobuf::Empty(),
                                                                bearerAuthorization(session.token()), options);
    const grpc::Status status = co_await UnaryCall(state, &Stub::async_interface::GetAccount);
    if (!status.ok()) co_return toFailure(status);
    co_return accountFromReply(state->response);
}

// Wraps the one field in an AccountUpdate and leaves the rest to the other overload. Without a
// display name the request still goes out, with no field set.
QCoro::Task<Result<Done>> NakamaClient::updateAccount(Session session, std::optional<QString> displayName,
                                                      CallOptions options) {
    AccountUpdate update;
    update.displayName = std::move(displayName);
    co_return co_await updateAccount(std::move(session), std::move(update), options);
}

QCoro::Task<Result<Done>> NakamaClient::updateAccount(Session session, AccountUpdate update, CallOptions options) {
    api::UpdateAccountRequest request;
    // These tests ask whether a field was given, not whether it has text: an empty text creates a
    // wrapper holding "", while an absent one creates no wrapper at all.
    if (update.username) request.mutable_username()->set_value(toStd(*update.username));
    if (update.displayName) request.mutable_display_name()->set_value(toStd(*update.displayName));
    if (update.avatarUrl) request.mutable_avatar_url()->set_value(toStd(*update.avatarUrl));
    if (update.langTag) request.mutable_lang_tag()->set_value(toStd(*update.langTag));
    if (update.location) request.mutable_location()->set_value(toStd(*update.location));
    if (update.timezone) request.mutable_timezone()->set_value(toStd(*update.timezone));
    auto state = prepare<api::UpdateAccountRequest, google::protobuf::Empty>(
        channel_, std::move(request), bearerAuthorization(session.token()), options);
    const grpc::Status status = co_await UnaryCall(state, &Stub::async_interface::UpdateAccount);
    if (!status.ok()) co_return toFailure(status);
    co_return Done{};
}

QCoro::Task<Result<QList<StorageObject>>> NakamaClient::readStorageObjects(Session session,
                                                                            QList<StorageObjectId> ids,
                                                                            CallOptions options) {
    api::ReadStorageObjectsRequest request;
    // Since missing objects are left out of the reply, results must be matched by collection, key
    // and user id, not by position in this list.
    for (const StorageObjectId& id : ids) {
        auto* out = request.add_object_ids();
        out->set_collection(toStd(id.collection));
        out->set_key(toStd(id.key));
        out->set_user_id(toStd(id.userId));
    }
    auto state = prepare<api::ReadStorageObjectsRequest, api::StorageObjects>(
        channel_, std::move(request), bearerAuthorization(session.token()), options);
    const grpc::Status status = co_await UnaryCall(state, &Stub::async_interface::ReadStorageObjects);
    if (!status.ok()) co_return toFailure(status);
    co_return objectsFromReply(state->response);
}

// Puts the objects into a single request, so one status covers the whole batch and
// acknowledgements come back only when it is OK.
QCoro::Task<Result<QList<StorageAck>>> NakamaClient::writeStorageObjects(Session session, QList<StorageWrite> objects,
                                                                         CallOptions options) {
    api::WriteStorageObjectsRequest request;
    for (const StorageWrite& object : objects) {
        auto* out = request.add_objects();
        out->set_collection(toStd(object.collection));
        out->set_key(toStd(object.key));
        out->set_value(toStd(object.value));
        out->set_version(toStd(object.version));
        // Tests presence, not value: permission 0 is sent as an explicit 0, while an absent
        // permission leaves the field out.
        if (object.permissionRead) out->mutable_permission_read()->set_value(*object.permissionRead);
        if (object.permissionWrite) out->mutable_permission_write()->set_value(*object.permissionWrite);
    }
    auto state = prepare<api::WriteStorageObjectsRequest, api::StorageObjectAcks>(
        channel_, std::move(request), bearerAuthorization(session.token()), options);
    const grpc::Status status = co_await UnaryCall(state, &Stub::async_interface::WriteStorageObjects);
    if (!status.ok()) co_return toFailure(status);
    co_return acksFromReply(state->response);
}

QCoro::Task<Result<std::optional<QString>>> NakamaClient::rpc(Session session, QString id,
                                                              std::optional<QString> payload, CallOptions options) {
    api::Rpc request;
    request.set_id(toStd(id));
    if (payload) request.set_payload(toStd(*payload));
    // Request and reply share one message type, so the returned payload is read from
    // state->response, not from the request.
    auto state =
        prepare<api::Rpc, api::Rpc>(channel_, std::move(request), bearerAuthorization(session.token()), options);
    const grpc::Status status = co_await UnaryCall(state, &Stub::async_interface::RpcFunc);
    if (!status.ok()) co_return toFailure(status);
    co_return rpcPayloadFromReply(state->response);
}

QCoro::Task<Result<ChannelMessageList>> NakamaClient::listChannelMessages(Session session, QString channelId,
                                                                          int limit, bool forward,
                                                                          std::optional<QString> cursor,
                                                                          CallOptions options) {
    api::ListChannelMessagesRequest request;
    request.set_channel_id(toStd(channelId));
    // The limit is passed on unchecked, so judging its range is left to the server.
    request.mutable_limit()->set_value(limit);
    request.mutable_forward()->set_value(forward);
    // Left out for the first page; for the following one the caller passes the nextCursor of the
    // page before, with the same direction.
    if (cursor) request.set_cursor(toStd(*cursor));
    auto state = prepare<api::ListChannelMessagesRequest, api::ChannelMessageList>(
        channel_, std::move(request), bearerAuthorization(session.token()), options);
    const grpc::Status status = co_await UnaryCall(state, &Stub::async_interface::ListChannelMessages);
    if (!status.ok()) co_return toFailure(status);
    co_return messageListFromReply(state->response);
}

QCoro::Task<Result<FriendList>> NakamaClient::listFriends(Session session, std::optional<FriendState> friendState,
                                                          int limit, std::optional<QString> cursor,
                                                          CallOptions options) {
    api::ListFriendsRequest request;
    request.mutable_limit()->set_value(limit);
    // FriendState::friend_ is 0, so the test must be on presence: asking for friends sends an
    // explicit 0, and no state sends no filter.
    if (friendState) request.mutable_state()->set_value(static_cast<int>(*friendState));
    if (cursor) request.set_cursor(toStd(*cursor));
    auto state = prepare<api::ListFriendsRequest, api::FriendList>(channel_, std::move(request),
                                                                   bearerAuthorization(session.token()), options);
    const grpc::Status status = co_await UnaryCall(state, &Stub::async_interface::ListFriends);
    if (!status.ok()) co_return toFailure(status);
    co_return friendListFromReply(state->response);
}

QCoro::Task<Result<Done>> NakamaClient::blockFriends(Session session, QList<QString> ids, CallOptions options) {
    api::BlockFriendsRequest request;
    // The ids travel in one request, so a failure is reported for the call as a whole and does not
    // say which id caused it.
    for (const QString& id : ids) request.add_ids(toStd(id));
    auto state = prepare<api::BlockFriendsRequest, google::protobuf::Empty>(
        channel_, std::move(request), bearerAuthorization(session.token()), options);
    const grpc::Status status = co_await UnaryCall(state, &Stub::async_interface::BlockFriends);
    if (!status.ok()) co_return toFailure(status);
    co_return Done{};
}

// Follows the same path as blockFriends(), and Done likewise means only that the server answered
// with OK.
QCoro::Task<Result<Done>> NakamaClient::deleteFriends(Session session, QList<QString> ids, CallOptions options) {
    api::DeleteFriendsRequest request;
    for (const QString& id : ids) request.add_ids(toStd(id));
    auto state = prepare<api::DeleteFriendsRequest, google::protobuf::Empty>(
        channel_, std::move(request), bearerAuthorization(session.token()), options);
    const grpc::Status status = co_await UnaryCall(state, &Stub::async_interface::DeleteFriends);
    if (!status.ok()) co_return toFailure(status);
    co_return Done{};
}

}  // namespace nakama
