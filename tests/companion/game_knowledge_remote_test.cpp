// The game-knowledge record from the web host: only a usable web host is asked, and an answer that
// points to another origin is not followed.
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include "base/manual_clock.h"
#include "services/voice/game_knowledge.h"
#include "services/voice/game_knowledge_init.h"
#include "web_host/web_host_peer.h"

namespace companion {
namespace {

// Starts the game knowledge from three web addresses that must not yield a record, and checks that
// the one in use stays. One peer redirects to a second peer, which holds a newer record and must
// not be asked at all. Version, request log and cache file are checked after each case.
const QString kPath = QStringLiteral("/config/game_knowledge.json");
const QByteArray kNewer = R"({"version": 900, "promptBlock": "먼 곳의 블록"})";

TEST(GameKnowledgeRemote, aRefusedOrRedirectedRecordIsNotFetched) {
    testpeers::WebHostPeer web;
    testpeers::WebHostPeer elsewhere;
    ASSERT_TRUE(web.listen());
    ASSERT_TRUE(elsewhere.listen());
    // Its version, 900, is what the checks below look for: had it been taken over, the current
    // version would no longer be under 900.
    elsewhere.serve(kPath, kNewer);
    QNetworkAccessManager network;
    base::ManualClock clock;
    QTemporaryDir cache;
    const struct {
        const char* name;
        QUrl base;
    } cases[] = {
        {"redirected to another origin", QUrl(web.baseUrl())},
        {"plain http far away", QUrl("http://www.example.com/files")},
        {"no web host", QUrl()},
    };
    for (const auto& c : cases) {
        // The redirect is set for each case although only the first uses this peer, and it is
        // cleared at the end so that none is left for the next.
        web.inject(kPath, {testpeers::WebHostFault::Kind::redirect, 0, 0, 1, {},
                           QStringLiteral("http://localhost:%1").arg(elsewhere.port()) + kPath});
        QCoro::waitFor(initGameKnowledge({network, clock, cache.path(), c.base, false}));
        EXPECT_LT(GameKnowledge::current()->version, 900) << c.name;
        EXPECT_TRUE(elsewhere.requests().isEmpty()) << c.name;
        EXPECT_FALSE(QFile::exists(gameKnowledgeCachePath(cache.path()))) << c.name;
        web.clearFaults();
    }
}

}  // namespace
}  // namespace companion
