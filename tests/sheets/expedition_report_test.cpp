// The expedition report sheet on real widgets, for reports claimed from the game-server peer through
// the expedition repository.
#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <atomic>

#include "base/json.h"
#include "features/game/sheets/expedition_report_sheet.h"
#include "game_server_fixture.h"
#include "state/expedition_repository.h"
#include "sheet_navigator.h"
#include "ui/navigator.h"

namespace {

using base::json::Json;
using game_server_peer::InjectedFailure;
using gameserver_test::run;

// Kept outside the fixture because the configuration goes to the base class constructor, which
// runs before any member of the derived fixture exists. Being atomic, it can be read by the peer
// and moved by a test without a torn value, even across threads.
std::atomic<std::int64_t> peerNowMs{0};

game_server_peer::PeerConfig peerOnItsOwnClock() {
    game_server_peer::PeerConfig config;
    // Loaded anew on each call, so adding to the variable moves the peer's time at its next look.
    config.nowMs = [] { return peerNowMs.load(); };
    // 4 hours are 14400 seconds, and the test jumps 90 minutes, or 5400 seconds. A session shorter
    // than that jump would have run out before the claim.
    config.sessionLifetimeSec = 4 * 3600;  // outlives the expedition
    return config;
}

class ExpeditionReportTest : public gameserver_test::GameServerTest, protected sheets_test::SheetNavigator {
protected:
    // The body runs after the base constructor and before SetUp. It also takes back the 90 minutes
    // an earlier test may have added.
    ExpeditionReportTest() : GameServerTest(peerOnItsOwnClock()) { peerNowMs = QDateTime::currentMSecsSinceEpoch(); }

    void SetUp() override {
        GameServerTest::SetUp();
        openNavigator();
    }
    void TearDown() override { closeNavigator(); }

    QString createCharacter() {
        const auto reply = run(client_->rpc(session(), QStringLiteral("character_create"),
                                            QStringLiteral(R"({"name":"Ana","gender":"female"})")));
        EXPECT_TRUE(reply);
        const auto json = base::json::parse(reply->value_or(QString()).toStdString());
        // A reply without an id gives an empty string here, not an exception.
        return QString::fromStdString(base::json::readString(*json, "id").value_or(""));
    }

    /// Claims through the repository, as the game page does on entering.
    std::optional<state::ExpeditionReport> claim(const QString& characterId) {
        // A new repository for each claim, so the report can't come from anything the one that
        // started the expedition remembers; it has to come from the peer.
        state::ExpeditionRepository repository(*client_, session(), clock_);
        return run(repository.claim(characterId));
    }

    sheets::ExpeditionReportSheet* open(const state::ExpeditionReport& report, l10n::Lang lang = l10n::Lang::En) {
        sheets::showExpeditionReportSheet(*navigator, lang, report);
        pump();
        // Null when the navigator is empty or when something other than the report is on top. The
        // returned sheet belongs to the navigator and is not to be used after it closes.
        return navigator->top() ? dynamic_cast<sheets::ExpeditionReportSheet*>(navigator->top()->content()) : nullptr;
    }

    static QString text(QWidget* sheet, const QString& name) {
        auto* label = sheet->findChild<QLabel*>(name);
        // The marker keeps a missing label apart from one that is there but empty.
        return label ? label->text() : QStringLiteral("<none>");
    }
    /// The reward cards in order, by key.
    static QStringList cards(QWidget* sheet) {
        QStringList keys;
        // A card is a widget that contains a label named after itself: "expedition-exp" holds
        // "expedition-exp-value". The summary and the buttons share the prefix but have no such
        // label, so they drop out.
        for (QWidget* child : sheet->findChildren<QWidget*>())
            if (child->objectName().startsWith(QLatin1String("expedition-")) &&
                child->findChild<QLabel*>(child->objectName() + QStringLiteral("-value")))
                keys << child->objectName();
        return keys;
    }

    void save(const QString& name, l10n::Lang lang) const {
        const QDir dir(QStringLiteral(VIRNAK_SHEETS_SCREENSHOT_DIR));
        // Saving an image does not create its folder, so the folder has to exist first.
        QDir().mkpath(dir.path());
        EXPECT_TRUE(navigator->grab().toImage().save(dir.filePath(name + "_" + l10n::langCode(lang) + ".png")));
    }

};

TEST_F(ExpeditionReportTest, AnExpeditionStartedAndClaimedLaterIsReported) {
    const QString id = createCharacter();
    state::ExpeditionRepository repository(*client_, session(), clock_);
    ASSERT_TRUE(run(repository.start(id)));
    // 90 minutes in milliseconds, 5400000, added to the peer's clock; the test itself does not
    // wait.
    peerNowMs += 90 * 60000;
    const auto report = claim(id);
    ASSERT_TRUE(report);
    auto* sheet = open(*report);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(text(sheet, "expedition-summary"), QStringLiteral("90 min expedition · -"));
    // 9000 EXP for 90 minutes, which is 100 a minute for this new character.
    EXPECT_EQ(text(sheet, "expedition-exp-value"), QStringLiteral("+9000"));
    EXPECT_EQ(cards(sheet), QStringList{"expedition-exp"});

    // "Claim" only closes: nothing more goes to the server.
    const auto callsBefore = peer_.calls().size();
    QWidget* claimButton = sheet->findChild<QWidget*>(QStringLiteral("expedition-claim"));
    QTest::mouseClick(claimButton, Qt::LeftButton, {}, claimButton->rect().center());
    pump();
    // The page under the sheet counts as one, so 1 means that the sheet alone has closed.
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(peer_.calls().size(), callsBefore);
}

TEST_F(ExpeditionReportTest, TheCardsFollowTheReport) {
    // An empty level or gear text means that the case has no such value to check; whether the card
    // itself appears is settled by the card list.
    struct Case {
        const char* what;
        Json reply;
        const char* summary;
        QStringList cards;
        const char* level;
        const char* gear;
    };
    const Json base{{"claimed", true}, {"xp", 0}, {"elapsedMin", 90}, {"pcLv", 12}, {"newLv", 14}};
    // Works on a copy, so no case leaks into the next. Keys in the extra part win over the base:
    // the flag-only case turns levels 12 and 14 into 20 and 20.
    auto with = [&](Json extra) {
        Json reply = base;
        reply.update(extra);
        return reply;
    };
    const Case cases[] = {
        {"nothing but EXP", with({{"huntZoneId", "practice"}}), "90 min expedition · Practice Field",
         {"expedition-exp"}, "", ""},
        {"an unknown zone shows its id", with({{"huntZoneId", "moon_base"}}), "90 min expedition · moon_base",
         {"expedition-exp"}, "", ""},
        {"level-up and gear in order", with({{"leveledUp", true}, {"grantedGear", "s1_weapon"}}),
         "90 min expedition · -", {"expedition-exp", "expedition-level", "expedition-gear"}, "Lv12 → Lv14", ""},
        {"the level-up card follows the flag alone", with({{"leveledUp", true}, {"pcLv", 20}, {"newLv", 20}}),
         "90 min expedition · -", {"expedition-exp", "expedition-level"}, "Lv20 → Lv20", ""},
        {"an unknown gear id shows the catalog's placeholder", with({{"grantedGear", "zz_unknown"}}),
         "90 min expedition · -", {"expedition-exp", "expedition-gear"}, "", "zz_unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The peer answers the claim with this ready-made reply, which is why the character id
        // passed below can be any text.
        peer_.inject("dispatch_claim", InjectedFailure::reply(base::json::dump(c.reply)));
        const auto report = claim(QStringLiteral("any"));
        ASSERT_TRUE(report);
        auto* sheet = open(*report);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(text(sheet, "expedition-summary"), QString::fromUtf8(c.summary));
        EXPECT_EQ(text(sheet, "expedition-exp-value"), QStringLiteral("+0"));
        EXPECT_EQ(cards(sheet), c.cards);
        if (*c.level) {
            EXPECT_EQ(text(sheet, "expedition-level-value"), QString::fromUtf8(c.level));
        }
        if (*c.gear) {
            EXPECT_FALSE(text(sheet, "expedition-gear-value").isEmpty());
        }
        QWidget* close = sheet->findChild<QWidget*>(QStringLiteral("expedition-close"));
        QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
        pump();
        // Each case has to end on the bare page, or the next sheet would open on top of this one.
        EXPECT_EQ(navigator->depth(), 1);
    }
}

// Uses the sheet's static helpers, so no claim and no widget is involved. An empty zone id turns
// into a dash.
TEST_F(ExpeditionReportTest, ZoneNamesInTheDisplayLanguage) {
    EXPECT_EQ(sheets::ExpeditionReportSheet::zoneName(QStringLiteral("practice"), l10n::Lang::Ko),
              QStringLiteral("연습 사냥터"));
    EXPECT_EQ(sheets::ExpeditionReportSheet::zoneName(QString(), l10n::Lang::Ja), QStringLiteral("-"));
    state::ExpeditionReport report;
    report.elapsedMin = 45;
    report.huntZoneId = QStringLiteral("safe");
    EXPECT_EQ(sheets::ExpeditionReportSheet::summaryLine(report, l10n::Lang::Zh), QStringLiteral("45分钟派遣 · 安全区"));
}

TEST_F(ExpeditionReportTest, ScreenshotsInEveryLanguage) {
    // Filled by hand with EXP, a level-up and gear, so that all three cards appear in each
    // picture.
    state::ExpeditionReport report;
    report.xp = 12500;
    report.elapsedMin = 90;
    report.huntZoneId = QStringLiteral("practice");
    report.pcLv = 12;
    report.newLv = 14;
    report.leveledUp = true;
    report.grantedGear = QStringLiteral("s2_weapon");
    for (l10n::Lang lang : {l10n::Lang::En, l10n::Lang::Ko, l10n::Lang::Ja, l10n::Lang::Zh}) {
        open(report, lang);
        save(QStringLiteral("expedition_report"), lang);
        // Closes the sheet before the next language opens, so that sheets don't pile up in the
        // pictures.
        navigator->pop();
        pump();
    }
}

}  // namespace
