#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

#include "nakama/nakama_client.h"
#include "state/board_records.h"

namespace social {

/// Time limit of the board and direct-message server functions.
inline constexpr std::int64_t kSocialRpcTimeoutMs = 10'000;

/// Calls a board or direct-message server function with a JSON object payload (keys in the order
/// given) and a 10 s limit; gives the reply's payload text, "{}" when it has none.
QCoro::Task<nakama::Result<QString>> callSocialRpc(nakama::NakamaClient& client, nakama::Session session, QString id,
                                                   nlohmann::ordered_json payload);

/// The message board's server functions for one session. Every failure (a refusal, the time-out, a
/// reply that is not the expected JSON object) comes back as the failure of the result.
class BoardRepository {
public:
    BoardRepository(nakama::NakamaClient& client, nakama::Session session)
        : client_(&client), session_(std::move(session)) {}

    const nakama::Session& session() const { return session_; }

    QCoro::Task<nakama::Result<QList<BoardCategory>>> categoryList() const;
    QCoro::Task<nakama::Result<BoardPage<BoardPost>>> postList(QString categoryId, QString cursor = {}) const;
    QCoro::Task<nakama::Result<BoardPost>> postGet(QString categoryId, QString key) const;
    QCoro::Task<nakama::Result<BoardPost>> postCreate(QString categoryId, QString title, QString body,
                                                      std::optional<QString> authorName = std::nullopt) const;
    QCoro::Task<nakama::Result<BoardPost>> postUpdate(QString categoryId, QString key, QString title,
                                                      QString body) const;
    QCoro::Task<nakama::Result<nakama::Done>> postDelete(QString categoryId, QString key) const;
    QCoro::Task<nakama::Result<BoardPage<BoardComment>>> commentList(QString categoryId, QString postId,
                                                                      QString postKey) const;
    QCoro::Task<nakama::Result<BoardComment>> commentCreate(QString categoryId, QString postKey, QString postId,
                                                            QString body, QString parentId, QString parentKey,
                                                            std::optional<QString> authorName = std::nullopt) const;
    QCoro::Task<nakama::Result<BoardComment>> commentUpdate(QString postId, QString key, QString body) const;
    QCoro::Task<nakama::Result<nakama::Done>> commentDelete(QString categoryId, QString postId, QString postKey,
                                                            QString key) const;

private:
    nakama::NakamaClient* client_;
    nakama::Session session_;
};

/// The direct-message threads' server functions for one session.
class DmRepository {
public:
    DmRepository(nakama::NakamaClient& client, nakama::Session session)
        : client_(&client), session_(std::move(session)) {}

    QCoro::Task<nakama::Result<QList<DmThread>>> threadList() const;
    QCoro::Task<nakama::Result<nakama::Done>> threadRead(QString peerId) const;
    QCoro::Task<nakama::Result<nakama::Done>> sendTouch(QString peerId, QString peerName, QString myName,
                                                        QString message) const;

private:
    nakama::NakamaClient* client_;
    nakama::Session session_;
};

}  // namespace social
