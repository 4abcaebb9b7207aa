// The level-up stat choice on a real navigator, applying batches through the zone session to the
// zone peer, which answers with the new level-up points (or stays silent).
#include <QLabel>
#include <QTest>

#include "features/game/sheets/lv_up_stat_choice.h"
#include "sheets_fixture.h"
#include "ui/button.h"

namespace {

using sheets::LvUpStatChoiceDialog;

/// The peer's record of one character's points, answering STATBATCH with LVUPPT like the zone server.
struct PointsServer {
    // Points not yet spent, which is what a batch draws on.
    int points = 0;
    // Indexed in the order of the STATBATCH amounts: attack is 0, defence 3, MP 6 and crit 7.
    std::array<int, 8> spent{};
    bool silent = false;
    int levelUpsOnApply = 0;  // points a level-up grants at the same moment as the batch

    /// LVUPPT, a token the client does not keep, points, six bonuses, six spent values, then the MP pair
    /// and the critical pair.
    QString line() const {
        // The bonuses are plain multiples of the spent values, 10 per point and 2 for crit. With 2
        // points left, attack at 2 and crit at 1, the line is "LVUPPT 0 2 20 0 0 0 0 0 2 0 0 0 0 0
        // 0 0 2 1".
        QStringList t{QStringLiteral("LVUPPT"), QStringLiteral("0"), QString::number(points)};
        const int order[] = {0, 1, 2, 3, 4, 5};
        for (int i : order) t << QString::number(spent[i] * 10);
        for (int i : order) t << QString::number(spent[i]);
        t << QString::number(spent[6] * 10) << QString::number(spent[6]) << QString::number(spent[7] * 2)
          << QString::number(spent[7]);
        return t.join(QLatin1Char(' '));
    }
    // The amounts start at token 2, after the command and a token that is not read here. A missing
    // or non-numeric token counts as 0.
    void apply(const QStringList& t) {
        int total = 0;
        for (int i = 0; i < 8; ++i) total += t.value(2 + i).toInt();
        // A batch that costs more than the points at hand is refused whole, leaving points and
        // spent values as they were.
        if (total > points) return;
        for (int i = 0; i < 8; ++i) spent[i] += t.value(2 + i).toInt();
        // With 3 points, 3 spent and 4 granted, 3 - 3 + 4 leaves 4: more than before the batch,
        // although it was applied.
        points = points - total + levelUpsOnApply;
    }
};

// Alice's client talks to the zone peer, whose handler passes each STATBATCH to the PointsServer
// and returns the new LVUPPT line. Tests change the server's fields, push them with sendPoints(),
// work the dialog by button name, and move the manual clock past the dialog's delayed check.
class LvUpStatChoiceTest : public sheets_test::SheetsTest {
protected:
    void SetUp() override {
        SheetsTest::SetUp();
        peer.setCommandHandler([this](const zonepeer::PeerClient& c, const QStringList& t) {
            // While silent, the batch is neither applied nor answered, yet the peer still records
            // it as received.
            if (t.first() != QLatin1String("STATBATCH") || server.silent) return;
            server.apply(t);
            // A refused batch is answered too, with the unchanged values.
            peer.sendLine(server.line(), c);
        });
        connect(alice, QStringLiteral("alice"));
    }

    void sendPoints() {
        peer.sendLine(server.line(), peerClient(QStringLiteral("alice")));
        ASSERT_TRUE(waitFor([&] {
            const auto& e = alice.game->lvUpPoints.value();
            // The value is an optional that stays empty until the first LVUPPT arrives, so
            // presence is tested before the points.
            return e && e->points == server.points;
        }));
    }
    void open(l10n::Lang lang = l10n::Lang::En) {
        // The task is stored rather than awaited, so the test can go on to press buttons while the
        // dialog is open.
        showing.emplace(sheets::showLvUpStatChoiceMenu(*navigator, *alice.game, lang));
        pump();
        ASSERT_NE(dialog(), nullptr);
    }
    LvUpStatChoiceDialog* dialog() const {
        return dynamic_cast<LvUpStatChoiceDialog*>(find(QStringLiteral("lvUpStatChoice")));
    }
    QAbstractButton* button(const char* name) const {
        return dialog()->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
    QString text(const char* name) const { return dialog()->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    // Does not pump, so a test that expects a new route or a server reply must pump or wait
    // afterwards.
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    /// Applies what is pending and answers the confirmation with OK or Cancel.
    void applyAndAnswer(bool ok) {
        click("statApply");
        pump();
        // Looked up in the top route, so this fails if the confirmation did not open.
        auto* answer = inTop<QAbstractButton>(ok ? QStringLiteral("statConfirmOk") : QStringLiteral("statConfirmCancel"));
        ASSERT_NE(answer, nullptr) << "the confirmation is on top";
        QTest::mouseClick(answer, Qt::LeftButton);
        pump();
    }
    // An empty string means no snack bar is showing, which is what the tests without a warning
    // compare with.
    QString snack() const {
        QWidget* bar = navigator->currentSnackBar();
        return bar ? bar->accessibleName() : QString();
    }

    sheets_test::Client alice;
    PointsServer server;
    // Declared after alice so that it is destroyed before her: the dialog's task was given a
    // reference to her game.
    std::optional<QCoro::Task<>> showing;
};

TEST_F(LvUpStatChoiceTest, withoutPointsItIsAStatusView) {
    // Opened before any LVUPPT has arrived, so the dialog has to cope with an empty value and show
    // 0 / 0.
    open();
    EXPECT_EQ(text("statTitle"), QStringLiteral("Stat Enhancement Status"));
    EXPECT_EQ(text("statText"), QStringLiteral("No points available"));
    EXPECT_EQ(text("statRemaining"), QStringLiteral("Remaining points: 0 / 0"));
    EXPECT_FALSE(button("atk_plus")->isEnabled());
    EXPECT_FALSE(button("crit_max")->isEnabled());

    server.spent[0] = 100;  // attack at the cap of 100
    server.spent[3] = 7;
    // The dialog is already open here, so the new values must reach it without reopening.
    sendPoints();
    EXPECT_EQ(text("atk_progress"), QStringLiteral("100/100   +0.1%"));
    EXPECT_EQ(text("def_progress"), QStringLiteral("7/100   +1"));
    EXPECT_EQ(button("atk_max")->text(), QStringLiteral("MAX"));
    EXPECT_FALSE(button("atk_max")->isEnabled());
}

TEST_F(LvUpStatChoiceTest, aBatchOfPointsIsAppliedAtTheServerAndNoWarningFollows) {
    server.points = 5;
    sendPoints();
    open();
    EXPECT_EQ(text("statTitle"), QStringLiteral("Choose a Stat to Enhance"));
    click("atk_plus");
    click("atk_plus");
    click("crit_plus");
    // Two for attack and one for crit are pending, so 5 - 3 = 2 remain. The total stays 5 until
    // the server answers.
    EXPECT_EQ(text("statRemaining"), QStringLiteral("Remaining points: 2 / 5"));
    EXPECT_EQ(button("statApply")->text(), QStringLiteral("Apply 3 pts"));

    // Cancelling the confirmation keeps everything.
    applyAndAnswer(false);
    EXPECT_EQ(dialog()->allocation().allocated(), 3);
    EXPECT_TRUE(peer.receivedOfKind(QStringLiteral("STATBATCH")).isEmpty());

    // The steps of applyAndAnswer are written out here because the confirmation's text has to be
    // read before it is answered.
    click("statApply");
    pump();
    EXPECT_EQ(inTop<QLabel>(QStringLiteral("statConfirmText"))->text(),
              QStringLiteral("Attack +2\nCrit +1\n\nTotal 3 pts. Once applied, this cannot be undone."));
    QTest::mouseClick(inTop<QAbstractButton>(QStringLiteral("statConfirmOk")), Qt::LeftButton);
    pump();
    EXPECT_EQ(dialog()->allocation().allocated(), 0) << "pending emptied at once";
    ASSERT_TRUE(waitFor([&] { return !peer.receivedOfKind(QStringLiteral("STATBATCH")).isEmpty(); }));
    // section(' ', 2) drops the command and the token after it, leaving the eight amounts: attack
    // first, crit last.
    EXPECT_EQ(peer.receivedOfKind(QStringLiteral("STATBATCH")).first().line.section(' ', 2),
              QStringLiteral("2 0 0 0 0 0 0 1"));
    ASSERT_TRUE(waitFor([&] { return alice.game->lvUpPoints.value()->points == 2; }));
    // The server's answer sets the new total to 2, and with nothing pending all of it remains.
    EXPECT_EQ(text("statRemaining"), QStringLiteral("Remaining points: 2 / 2"));
    EXPECT_EQ(text("atk_progress"), QStringLiteral("2/100   +0.1%"));
    // Jumps to the moment of the delayed check, which finds the batch applied and stays quiet.
    clock.advance(LvUpStatChoiceDialog::kVerifyDelayMs);
    pump();
    EXPECT_EQ(snack(), QString());
}

TEST_F(LvUpStatChoiceTest, theServerCheckReadsSpentPoints) {
    struct Case {
        const char* what;
        bool silent;
        int levelUps;
        bool warned;
    };
    // In the second case the unspent points rise from 3 to 4 despite the batch. A check on
    // remaining points would warn wrongly; the spent values show that it was applied.
    const Case cases[] = {
        {"the server stays silent", true, 0, true},
        {"applied while a level-up adds more points than were spent", false, 4, false},
    };
    for (const Case& c : cases) {
        server.silent = c.silent;
        server.levelUpsOnApply = c.levelUps;
        server.points = 3;
        sendPoints();
        // Removes the warning of the case before, so that snack() speaks only for this one.
        navigator->clearSnackBars();
        open();
        // Puts all 3 points into HP, which the wait for 3 - 3 + 4 = 4 below relies on.
        click("hp_max");
        applyAndAnswer(true);
        if (!c.silent) {
            ASSERT_TRUE(waitFor([&] { return alice.game->lvUpPoints.value()->points == 4; }));
        } else {
            // A silent server sends no new points to wait for, so the arrival of the batch marks
            // the moment instead.
            ASSERT_TRUE(waitFor([&] { return !peer.receivedOfKind(QStringLiteral("STATBATCH")).isEmpty(); }));
        }
        clock.advance(LvUpStatChoiceDialog::kVerifyDelayMs);
        pump();
        EXPECT_EQ(snack(), c.warned ? QStringLiteral("Stat allocation was not applied on the server. Please try again shortly.")
                                    : QString())
            << c.what;
        navigator->pop();
        pump();
        // Without this, the batch of one case would satisfy a later wait for STATBATCH.
        peer.clearReceived();
    }
}

TEST_F(LvUpStatChoiceTest, closingWithinTheCheckShowsNothing) {
    server.silent = true;
    server.points = 2;
    sendPoints();
    open();
    click("mp_plus");
    applyAndAnswer(true);
    // The dialog goes away before the check is due. With a silent server the check would otherwise
    // warn, as in the first case of the test above.
    navigator->pop();
    pump();
    clock.advance(LvUpStatChoiceDialog::kVerifyDelayMs);
    pump();
    EXPECT_EQ(snack(), QString());
}

TEST_F(LvUpStatChoiceTest, screenshotsInFourLanguages) {
    server.points = 6;
    // Crit, the last value, stands at its cap of 100, so the shots include a finished stat next to
    // partly filled and empty ones.
    server.spent = {12, 4, 0, 30, 0, 2, 0, 100};
    sendPoints();
    for (l10n::Lang lang : {l10n::Lang::En, l10n::Lang::Ko, l10n::Lang::Ja, l10n::Lang::Zh}) {
        open(lang);
        click("atk_plus");
        click("mspd_max");
        save(QStringLiteral("lv_up_stat_choice"), lang);
        // The pending points are dropped with the dialog and nothing is applied, so every language
        // starts from the same 6 points after a single sendPoints().
        navigator->pop();
        pump();
    }
}

}  // namespace
