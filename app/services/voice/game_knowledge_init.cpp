/*
 * Brings the game knowledge record up to date in two steps: the copy cached on disk is offered
 * first, then the one published under the web base URL. Both texts pass through the same parser
 * and the same adoptIfNewer call. A remote text is written to the cache only after that call
 * accepts its record.
 */
#include "services/voice/game_knowledge_init.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "net/bounded_fetch.h"
#include "net/web_host_request.h"
#include "services/diagnostics_log.h"
#include "services/voice/game_knowledge.h"

namespace companion {

namespace {

void adoptCached(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    // Asking for one byte past the limit tells an oversized file from one that exactly fills it,
    // so a cut-off text is not parsed.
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
    core::FetchRequest request{url, core::FetchKind::gameKnowledge};
    const core::FetchResult answer = co_await core::boundedFetch(source.network, source.scheduler, std::move(request));
    if (!answer.ok()) co_return;
    const QByteArray& body = answer.body;
    const std::optional<GameKnowledge> remote = GameKnowledge::fromJsonText(body);
    // A remote record that does not parse or is not adopted leaves the cache file untouched.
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

// The source is taken by value so its strings survive the suspension, but the network and
// scheduler are references and must outlive the fetch.
QCoro::Task<> initGameKnowledge(GameKnowledgeSource source) {
    adoptCached(gameKnowledgeCachePath(source.cacheDir));
    co_await revalidateFromRemote(std::move(source));
}

}  // namespace companion
