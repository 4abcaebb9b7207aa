#include "services/voice/game_knowledge_init.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <memory>

#include "net/web_host_request.h"
#include "services/diagnostics_log.h"
#include "services/voice/game_knowledge.h"

namespace companion {

namespace {

void adoptCached(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray text = file.read(kMaxKnowledgeBytes + 1);
    if (text.size() > kMaxKnowledgeBytes) return;
    if (const std::optional<GameKnowledge> cached = GameKnowledge::fromJsonText(text)) GameKnowledge::adoptIfNewer(*cached);
}

QCoro::Task<> revalidateFromRemote(GameKnowledgeSource source) {
    if (const QString problem = core::webHostProblem(source.webBaseUrl); !problem.isEmpty()) {
        core::diagLog("GameKnowledge: remote record unavailable: " + problem);
        co_return;
    }
    QUrl url = source.webBaseUrl;
    url.setPath(url.path() + (source.staging ? QStringLiteral("/config/game_knowledge-staging.json")
                                             : QStringLiteral("/config/game_knowledge.json")));
    QNetworkRequest request = core::webHostRequest(url);
    request.setTransferTimeout(kKnowledgeTimeoutMs);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(source.network.get(request),
                                                                   [](QNetworkReply* r) { r->deleteLater(); });
    QNetworkReply* raw = reply.get();
    QByteArray body;
    bool tooLarge = false;
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [&] {
        body += raw->readAll();
        if (body.size() > kMaxKnowledgeBytes && !tooLarge) {
            tooLarge = true;
            raw->abort();
        }
    });
    // The transfer time-out covers silence; this covers a peer that trickles forever.
    base::ScopedTimer deadline;
    deadline.startSingleShot(source.scheduler, 3 * kKnowledgeTimeoutMs, [raw] {
        if (!raw->isFinished()) raw->abort();
    });
    if (!raw->isFinished()) co_await qCoro(raw, &QNetworkReply::finished);
    raw->disconnect();
    if (!tooLarge) body += raw->readAll();
    if (tooLarge || raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) co_return;
    const std::optional<GameKnowledge> remote = GameKnowledge::fromJsonText(body);
    if (!remote || !GameKnowledge::adoptIfNewer(*remote)) co_return;
    QDir().mkpath(source.cacheDir);
    QSaveFile file(gameKnowledgeCachePath(source.cacheDir));  // written whole or not at all
    if (file.open(QIODevice::WriteOnly)) {
        file.write(body);
        file.commit();
    }
}

}  // namespace

QString gameKnowledgeCachePath(const QString& cacheDir) {
    return QDir(cacheDir).filePath(QStringLiteral("game_knowledge.json"));
}

QCoro::Task<> initGameKnowledge(GameKnowledgeSource source) {
    adoptCached(gameKnowledgeCachePath(source.cacheDir));
    co_await revalidateFromRemote(std::move(source));
}

}  // namespace companion
