#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include "base/clock.h"
#include "net/bounded_fetch.h"

class QNetworkAccessManager;

namespace companion {

/// Where the knowledge record is cached and published.
struct GameKnowledgeSource {
    QNetworkAccessManager& network;
    base::Scheduler& scheduler;
    QString cacheDir;  // the application-support folder
    QUrl webBaseUrl;
    bool staging = false;
};

inline constexpr qint64 kMaxKnowledgeBytes = core::fetchLimits(core::FetchKind::gameKnowledge).maxBodyBytes;

/// "game_knowledge.json" in `cacheDir`.
QString gameKnowledgeCachePath(const QString& cacheDir);

/// Adopts a newer cached record, then a newer one from the web host (caching its text whole). Every failure
/// leaves the record in use as it was, silently.
QCoro::Task<> initGameKnowledge(GameKnowledgeSource source);

}  // namespace companion
