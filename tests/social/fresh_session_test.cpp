// The session the realtime socket is opened with: the stored one, or a refreshed one once it expired.
#include "state/fresh_session.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "base/manual_clock.h"

namespace {

// Now, in seconds as the expiry claim counts it; the clock takes milliseconds, hence the factor of
// 1000 where it is made.
constexpr std::int64_t kNowSec = 1'700'000'000;

// Makes a token whose middle part carries the claims in URL-safe base64 without padding, as the
// token format requires. The expiry fits a double exactly. The same token serves for both
// arguments of restore, which must accept it, as the result is dereferenced unchecked.
nakama::Session sessionOf(const QString& userId, std::int64_t expSec) {
    const QByteArray claims = QJsonDocument(QJsonObject{{"uid", userId}, {"usn", "hunter"}, {"exp", double(expSec)}})
                                  .toJson(QJsonDocument::Compact);
    const QByteArray token =
        "e30." + claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) + ".sig";
    return *nakama::Session::restore(QString::fromLatin1(token), QString::fromLatin1(token));
}

struct Case {
    const char* name;
    std::optional<std::int64_t> storedExpSec;  // none: signed out
    bool refreshSucceeds;
    // Read only when the refresh succeeds.
    bool signedOutByRefresh;
    const char* expectedUser;  // nullptr: no session
    int expectedRefreshes;
};

TEST(FreshSession, refreshesOnlyAnExpiredSessionAndGivesWhatTheRefreshLeft) {
    // The boundary counts as expired: an expiry equal to now refreshes, one 60 seconds later does
    // not.
    const Case cases[] = {
        {"signed out", std::nullopt, true, false, nullptr, 0},
        {"still valid", kNowSec + 60, true, false, "old", 0},
        {"expired this second", kNowSec, true, false, "new", 1},
        {"expired, refresh fails", kNowSec - 60, false, false, nullptr, 1},
        {"expired, signed out meanwhile", kNowSec - 60, true, true, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base::ManualClock clock(kNowSec * 1000);
        std::optional<nakama::Session> stored;
        if (c.storedExpSec) stored = sessionOf(QStringLiteral("old"), *c.storedExpSec);
        int refreshes = 0;
        // Changes the stored session before it returns, so success alone does not promise that a
        // session exists.
        const auto refresh = [&]() -> QCoro::Task<bool> {
            ++refreshes;
            if (c.refreshSucceeds)
                stored = c.signedOutByRefresh ? std::nullopt
                                              : std::optional(sessionOf(QStringLiteral("new"), kNowSec + 3600));
            co_return c.refreshSucceeds;
        };
        // The getter hands out the session as it is at each call. It has to be read again after
        // the refresh, or "new" would never be returned. Waiting here keeps the captured locals
        // alive until the coroutine ends.
        const auto session = QCoro::waitFor(social::freshSession([&] { return stored; }, refresh, clock));
        EXPECT_EQ(refreshes, c.expectedRefreshes);
        if (c.expectedUser) {
            EXPECT_EQ(session ? session->userId() : QString(), QString::fromLatin1(c.expectedUser));
        } else {
            EXPECT_FALSE(session.has_value());
        }
    }
}

}  // namespace
