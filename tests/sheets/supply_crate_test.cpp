// The supply crate dialog: its attempt state machine, and the dialog opening crates through the zone
// peer, which answers with the rewards, refuses, or stays silent.
#include <QLabel>
#include <QTest>

#include "features/game/sheets/supply_crate_dialog.h"
#include "sheets_fixture.h"

namespace {

using sheets::SupplyCrateAttempt;
using sheets::SupplyCrateDialog;
using Stage = SupplyCrateAttempt::Stage;

// `seq` is what ties a result to its request; the attempt compares it before it looks at `ok`.
zone::BoxOpenEvent result(int seq, bool ok, QString reason = {}) {
    zone::BoxOpenEvent e;
    e.seq = seq;
    e.ok = ok;
    e.reason = std::move(reason);
    return e;
}

// Results and time-outs both carry the request number, and each call returns true just when it
// ended the attempt. Whichever comes first wins, and the later one must change nothing.
TEST(SupplyCrateAttempt, exactlyOneOfTheMatchingResultAndTheTimeOutEndsAnAttempt) {
    SupplyCrateAttempt a;
    // -1 stands for a request that was not sent, as the fixture's `onOpenContainer` returns
    // without a client. The attempt fails at once, with no result or time-out to wait for.
    a.requested(-1);
    EXPECT_EQ(a.stage(), Stage::failed);
    EXPECT_EQ(a.failReason(), QStringLiteral("need_container"));

    // A failed attempt can be started again. While request 7 is open, the result numbered 6 is
    // turned away and the stage stays at opening.
    a.requested(7);
    EXPECT_EQ(a.stage(), Stage::opening);
    EXPECT_FALSE(a.acceptsTap());
    EXPECT_FALSE(a.resultArrived(result(6, true))) << "another request's result";
    EXPECT_TRUE(a.timedOut(7));
    EXPECT_EQ(a.failReason(), QStringLiteral("timeout"));
    EXPECT_FALSE(a.resultArrived(result(7, true))) << "late: the time-out already ended it";
    EXPECT_FALSE(a.lastResult().has_value());

    // A refusal also counts as the matching result: it ends the attempt as failed and keeps the
    // server's own word as the reason.
    a.requested(8);
    EXPECT_TRUE(a.resultArrived(result(8, false, QStringLiteral("trading"))));
    EXPECT_EQ(a.stage(), Stage::failed);
    EXPECT_EQ(a.failReason(), QStringLiteral("trading"));
    EXPECT_FALSE(a.timedOut(8)) << "the result already ended it";

    a.requested(9);
    EXPECT_TRUE(a.resultArrived(result(9, true)));
    EXPECT_EQ(a.stage(), Stage::result);
    EXPECT_TRUE(a.lastResult().has_value());
}

TEST(SupplyCrateDialog, failMessagesByReason) {
    // The last case has a reason with no message about being busy: it falls back to the text for
    // an unknown crate.
    const std::tuple<const char*, l10n::Lang, const char*> cases[] = {
        {"need_container", l10n::Lang::En, "No crate to open"},
        {"trading", l10n::Lang::En, "Can't open during a trade"},
        {"timeout", l10n::Lang::Ko, "결과 확인이 지연됩니다 — 인벤토리에서 확인하세요"},
        {"unknown_container", l10n::Lang::Ja, "不明なボックスです"},
        {"busy", l10n::Lang::En, "Unknown crate"},
    };
    for (const auto& [reason, lang, text] : cases)
        EXPECT_EQ(SupplyCrateDialog::failMessage(QString::fromLatin1(reason), lang), QString::fromUtf8(text)) << reason;
}

/// The zone server's crate desk: answers OPENBOX with a scripted BOXRES line, or not at all.
class SupplyCrateDialogTest : public sheets_test::SheetsTest {
protected:
    // The base comes first because it starts the peer and makes the navigator. `alice` connects
    // last, when the desk's handler is already in place.
    void SetUp() override {
        SheetsTest::SetUp();
        // Words 1 and 2 of the request, its number and the crate id, are echoed so that the client
        // can match the answer. With `answer` unset the handler returns without a word, which is
        // how a test plays a silent server.
        peer.setCommandHandler([this](const zonepeer::PeerClient& c, const QStringList& t) {
            if (t.first() != QLatin1String("OPENBOX") || !answer) return;
            const QString line = QStringLiteral("BOXRES %1 %2 %3").arg(t.value(1), t.value(2), *answer);
            if (hold) held.append({c, line});
            else peer.sendLine(line, c);
        });
        connect(alice, QStringLiteral("alice"));
    }

    // Plays the server's inventory message: for 3 crates the last word is
    // "container_recovered_supply:3", for none it is "-".
    void setCrates(int count) {
        peer.sendLine(QStringLiteral("INV 0 0 0 - - - - 0 - - - - - %1").arg(count > 0 ? QStringLiteral("%1:%2").arg(kCrate).arg(count) : QStringLiteral("-")),
                      peerClient(QStringLiteral("alice")));
        // `ready` is needed beside the count: before the first inventory arrives a missing
        // material also counts as 0, and `setCrates(0)` would return too early.
        ASSERT_TRUE(waitFor([&] { return alice.game->inventory.value().materials.count(kCrate) == count && alice.game->inventory.value().ready; }));
    }
    // The task of the shown dialog is kept in `showing` and replaced by the next call, so a test
    // that opens again closes the earlier dialog first.
    void open(l10n::Lang lang = l10n::Lang::En) {
        showing.emplace(sheets::showSupplyCrateDialog(*navigator, *alice.game, kCrate, lang));
        pump();
        ASSERT_NE(dialog(), nullptr);
    }
    // Looked up anew on each call, so it turns null once the dialog is closed. `tap` and `status`
    // use the pointer unchecked and need an open dialog.
    SupplyCrateDialog* dialog() const { return dynamic_cast<SupplyCrateDialog*>(find(QStringLiteral("supplyCrateDialog"))); }
    void tap() {
        QTest::mouseClick(dialog()->findChild<QWidget*>(QStringLiteral("supplyCrate")), Qt::LeftButton);
        pump();
    }
    QString status() const { return dialog()->findChild<QLabel*>(QStringLiteral("crateStatus"))->text(); }
    // Counts over the whole test, not since the last tap, so an unchanged number shows that a tap
    // sent nothing.
    int requests() const { return int(peer.receivedOfKind(QStringLiteral("OPENBOX")).size()); }

    // Both the inventory key that is counted and the crate the dialog is opened for; the two must
    // agree for the dialog to see the crates set by `setCrates`.
    const QString kCrate = QStringLiteral("container_recovered_supply");
    sheets_test::Client alice;
    // The tail of the BOXRES line after number and crate: outcome, reason or "-", then the rewards
    // as id:count or "-". A refusal is "fail trading -". Unset means no answer.
    std::optional<QString> answer;
    /// While set, answers wait in `held` until the test sends them.
    bool hold = false;
    // Each line is stored with the client that asked, since the answer has to go back to that
    // client.
    QList<std::pair<zonepeer::PeerClient, QString>> held;
    std::optional<QCoro::Task<>> showing;
};

TEST_F(SupplyCrateDialogTest, openingTheLastCrateShowsTheRewardsWithTheJackpot) {
    setCrates(1);
    answer = QStringLiteral("ok - potion_hp:500,material_scrap_part:1000");
    // Without the hold the answer could arrive while the first tap is being pumped, and the second
    // tap would no longer meet the opening stage.
    hold = true;
    open();
    EXPECT_EQ(status(), QStringLiteral("Tap to open"));
    tap();
    // The request has to reach the peer before its answer can be released; the tap itself only
    // starts the sending.
    ASSERT_TRUE(waitFor([&] { return held.size() == 1; }));
    tap();  // ignored while opening
    EXPECT_EQ(status(), QStringLiteral("Opening…"));
    for (const auto& [client, line] : held) peer.sendLine(line, client);
    ASSERT_TRUE(waitFor([&] { return dialog()->attempt().stage() == Stage::result; }));
    // Checked after the round trip, which gives a wrongly sent second request time to show up in
    // the count.
    EXPECT_EQ(requests(), 1);
    EXPECT_EQ(dialog()->findChild<QLabel*>(QStringLiteral("rewardTitle"))->text(), QStringLiteral("JACKPOT!"));
    EXPECT_EQ(dialog()->findChildren<QWidget*>(QStringLiteral("jackpotCard")).size(), 1);
    EXPECT_EQ(dialog()->findChildren<QWidget*>(QStringLiteral("rewardCard")).size(), 1);

    // The status line follows the inventory even after a result, while the reward cards belong to
    // the attempt and do not.
    setCrates(0);  // the server's next inventory
    EXPECT_EQ(status(), QStringLiteral("No crate to open"));
    EXPECT_EQ(dialog()->findChildren<QWidget*>(QStringLiteral("jackpotCard")).size(), 1) << "the rewards stay";
}

TEST_F(SupplyCrateDialogTest, aSilentServerTimesOutAndItsLateResultIsIgnored) {
    // `answer` stays unset in this test, so the request is received and recorded but not answered.
    setCrates(2);
    open();
    tap();
    ASSERT_TRUE(waitFor([&] { return requests() == 1; }));
    // The manual clock is moved by exactly the limit, so the time-out fires without a real wait.
    // The request was made before this step, so the whole span counts for it.
    clock.advance(SupplyCrateDialog::kTimeoutMs);
    pump();
    EXPECT_EQ(status(), QStringLiteral("Taking a while — check your inventory"));
    // The number is the second word of the recorded request. Using the real one matters: a made-up
    // number would be turned away as another request's result and prove nothing about lateness.
    const int lateSeq = peer.receivedOfKind(QStringLiteral("OPENBOX")).first().line.section(' ', 1, 1).toInt();
    peer.sendLine(QStringLiteral("BOXRES %1 %2 ok - potion_hp:3").arg(lateSeq).arg(kCrate), peerClient(QStringLiteral("alice")));
    // Waits on the game, not the dialog, because the dialog must show no change. Without this the
    // checks below could pass simply because the late result had not arrived yet.
    ASSERT_TRUE(waitFor([&] { return alice.game->lastBoxOpen.value().has_value(); }));
    EXPECT_EQ(dialog()->attempt().stage(), Stage::failed);
    EXPECT_FALSE(dialog()->attempt().lastResult().has_value());
}

TEST_F(SupplyCrateDialogTest, refusalsAndNoCrateAreSaidInTheStatusLine) {
    setCrates(3);
    answer = QStringLiteral("fail trading -");
    open();
    tap();
    ASSERT_TRUE(waitFor([&] { return dialog()->attempt().stage() == Stage::failed; }));
    EXPECT_EQ(status(), QStringLiteral("Can't open during a trade"));
    // A second tap within 700 ms of the first request sends nothing.
    tap();
    // Three crates are still held, so this text does not come from an empty inventory: the tap
    // that sent nothing ended as a failed attempt with the same message as `need_container`.
    EXPECT_EQ(status(), QStringLiteral("No crate to open"));
    EXPECT_EQ(requests(), 1);
}

TEST_F(SupplyCrateDialogTest, theWorldDarkensBehindTheDialogAndATapOnItCloses) {
    setCrates(1);
    open();
    const ui::Route* route = navigator->top();
    ASSERT_NE(route, nullptr);
    // 0xB8 is 184 of 255, about 72 %. A route without a barrier colour falls back to transparent
    // and fails the comparison.
    EXPECT_EQ(route->options().barrierColor.value_or(Qt::transparent).rgba(), 0xB8000000u) << "black at 72 %";
    QWidget* barrier = navigator->findChild<QWidget*>(QStringLiteral("route:supplyCrateDialog"));
    ASSERT_NE(barrier, nullptr);
    // A point in the corner, so that the click lands on the barrier and not on the dialog in front
    // of it.
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(4, 4));
    pump();
    EXPECT_EQ(dialog(), nullptr) << "a tap on the barrier closes the dialog";
}

TEST_F(SupplyCrateDialogTest, screenshotsInFourLanguages) {
    setCrates(4);
    // The handler sends no new inventory after an opening, so the count set once above serves all
    // four rounds.
    answer = QStringLiteral("ok - potion_hp:12,material_npu_chip:1000,mystery_item:2");
    for (l10n::Lang lang : {l10n::Lang::En, l10n::Lang::Ko, l10n::Lang::Ja, l10n::Lang::Zh}) {
        open(lang);
        // Moves past the 700 ms that must lie between two requests; otherwise the tap of the next
        // language would send nothing and no result would come.
        clock.advance(800);
        tap();
        ASSERT_TRUE(waitFor([&] { return dialog()->attempt().stage() == Stage::result; }));
        save(QStringLiteral("supply_crate"), lang);
        // The dialog is found by name, so the old one has to be gone, deferred deletion included,
        // before the next round looks for its own.
        navigator->pop();
        pump();
    }
}

}  // namespace
