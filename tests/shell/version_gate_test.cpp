/*
 * Drives the version gate through the whole shell and checks what the player sees. A test starts
 * the shell, sets a GateState on the shared gate notifier, and then reads the overlay: a full
 * update page that hides the routed app, or a banner above an app that stays usable. Widgets are
 * found by object name, and their text is compared in several display languages. The last tests
 * cover the staging toast, which runs on the fake clock, and the staging server line.
 */
#include "shell_fixture.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>

#include "features/version/recommend_update_banner.h"
#include "features/version/staging_notices.h"
#include "features/version/update_required_page.h"
#include "features/version/version_gate_overlay.h"

namespace {

using app::GateState;
using shell_test::pump;
using shell_test::ShellTest;
using Status = version::VersionGateStatus;

// With the defaults there is no store address, no notice and no refused protocol; the last member
// of the gate stays empty in all these tests.
GateState gateOf(Status status, QString storeUrl = {}, QString notice = {}, bool rejected = false) {
    return GateState{version::VersionGate{status, std::move(storeUrl), std::move(notice), {}}, rejected};
}

QString text(QWidget* parent, const char* name) {
    auto* label = parent->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
}

class VersionGateTest : public ShellTest {
protected:
    // Looked up afresh on each call, because the overlay has no update page until the gate asks
    // for one.
    QWidget* updatePage() const { return root->gateOverlay()->updateRequiredPage(); }
    QWidget* routed() const { return root->gateOverlay()->child(); }
};

TEST_F(VersionGateTest, aForcedUpdateReplacesEverythingWithTheDefaultBodyAndNoStore) {
    start();
    gate->setValue(gateOf(Status::forceUpdate));
    ASSERT_NE(updatePage(), nullptr);
    EXPECT_TRUE(updatePage()->isVisible());
    EXPECT_FALSE(routed()->isVisible());
    EXPECT_FALSE(navigator().isVisible());
    EXPECT_EQ(text(updatePage(), "updateTitle"), "Update required");
    EXPECT_EQ(text(updatePage(), "updateBody"),
              "You must update to the latest version to keep playing.\nPlease update from the App Store / Play Store.");
    EXPECT_EQ(text(updatePage(), "versionLine"), "Current version 1.10.18 (build 18)");
    // Without a store address there is nothing to open or copy, so neither widget is built.
    EXPECT_EQ(updatePage()->findChild<QWidget*>(QStringLiteral("updateNow")), nullptr);
    EXPECT_EQ(updatePage()->findChild<QWidget*>(QStringLiteral("storeAddress")), nullptr);
}

TEST_F(VersionGateTest, aRefusedWireProtocolShowsTheUpdatePageWhileTheGateIsOk) {
    start();
    // The gate itself says ok; the refused protocol alone is enough to bring up the page.
    gate->setValue(gateOf(Status::ok, QString(), QString(), true));
    ASSERT_NE(updatePage(), nullptr);
    EXPECT_FALSE(routed()->isVisible());
    EXPECT_EQ(updatePage()->findChild<QWidget*>(QStringLiteral("updateNow")), nullptr);
}

TEST_F(VersionGateTest, aStoreAddressGivesTheButtonAndACopyableAddress) {
    start();
    const QString store = QStringLiteral("https://store.example/virnak");
    gate->setValue(gateOf(Status::forceUpdate, store, QStringLiteral("  Bitte jetzt  "), false));
    // A notice with visible text is shown exactly as sent, outer spaces included.
    EXPECT_EQ(text(updatePage(), "updateBody"), "  Bitte jetzt  ");
    EXPECT_EQ(text(updatePage(), "storeAddress"), store);
    ASSERT_NE(updatePage()->findChild<QWidget*>(QStringLiteral("updateNow")), nullptr);
    QTest::mouseClick(updatePage()->findChild<QWidget*>(QStringLiteral("copyStoreAddress")), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), store);
}

TEST_F(VersionGateTest, noticesAreShownAsPlainText) {
    start();
    gate->setValue(gateOf(Status::forceUpdate, QString(), QStringLiteral("<b>bold</b>"), false));
    auto* body = updatePage()->findChild<QLabel*>(QStringLiteral("updateBody"));
    // Plain text format keeps the label from reading the tags in a notice as markup.
    EXPECT_EQ(body->textFormat(), Qt::PlainText);
}

TEST_F(VersionGateTest, laterHidesTheBannerAndTheAppBelowStaysUsable) {
    start(app::SignInState::signedInAs(QStringLiteral("u")));
    // A notice of nothing but spaces counts as none, so the banner falls back to its default
    // message.
    gate->setValue(gateOf(Status::recommendUpdate, QString(), QStringLiteral("   "), false));
    app::RecommendUpdateBanner* banner = root->gateOverlay()->banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_TRUE(routed()->isVisible());
    EXPECT_EQ(text(banner, "bannerMessage"), "A new version is available. We recommend updating.");
    EXPECT_EQ(banner->findChild<QWidget*>(QStringLiteral("bannerUpdateNow")), nullptr);
    // Navigation must still work while the banner is up, which the forced update page would not
    // allow.
    router().go(QStringLiteral("/profile"));
    EXPECT_EQ(screen(), "ProfilePage");
    click("bannerLater");
    EXPECT_FALSE(banner->isVisible());
    EXPECT_TRUE(banner->dismissed());
}

TEST_F(VersionGateTest, aBannerBuiltAfterTheGateShowedSomethingElseStartsUndismissed) {
    start();
    gate->setValue(gateOf(Status::recommendUpdate, QStringLiteral("https://s.example")));
    ASSERT_NE(root->gateOverlay()->banner()->findChild<QWidget*>(QStringLiteral("bannerUpdateNow")), nullptr);
    click("bannerLater");
    // A default GateState removes the banner widget altogether, and its dismissed flag goes with
    // it. The next recommendation therefore builds a new, visible banner.
    gate->setValue(GateState{});
    EXPECT_EQ(root->gateOverlay()->banner(), nullptr);
    gate->setValue(gateOf(Status::recommendUpdate));
    pump();
    ASSERT_NE(root->gateOverlay()->banner(), nullptr);
    EXPECT_TRUE(root->gateOverlay()->banner()->isVisible());
}

TEST_F(VersionGateTest, theUpdatePageSpeaksTheDisplayLanguage) {
    start(app::SignInState::signedOut(), QStringLiteral("ja_JP"));
    gate->setValue(gateOf(Status::forceUpdate));
    EXPECT_EQ(text(updatePage(), "updateTitle"), QString::fromUtf8("アップデートが必要です"));
    EXPECT_EQ(text(updatePage(), "versionLine"), QString::fromUtf8("現在のバージョン 1.10.18 (build 18)"));
}

TEST_F(ShellTest, theStagingToastReplacesEveryNoticeOnStagingOnly) {
    start();
    // With staging off the call must leave the navigator without a snack bar.
    app::showStagingToast(&navigator(), l10n::Lang::En, false);
    EXPECT_EQ(navigator().currentSnackBar(), nullptr);
    ui::SnackBar older;
    older.text = QStringLiteral("older");
    navigator().showSnackBar(older);
    // The toast must take the place of the older notice at once instead of queueing behind it.
    app::showStagingToast(&navigator(), l10n::Lang::Ko, true);
    ASSERT_NE(navigator().currentSnackBar(), nullptr);
    EXPECT_EQ(navigator().currentSnackBar()->objectName(), "stagingToast");
    EXPECT_EQ(navigator().currentSnackBar()->accessibleName(), QString::fromUtf8("Staging 서버에 접속하셨습니다"));
    // The toast lasts 5000 ms: it is still there after 4999 and gone one later.
    clock.advance(4999);
    EXPECT_NE(navigator().currentSnackBar(), nullptr);
    clock.advance(1);
    EXPECT_EQ(navigator().currentSnackBar(), nullptr);
    // A null navigator must be tolerated even on staging; the test passes by returning from this
    // call.
    app::showStagingToast(nullptr, l10n::Lang::En, true);
}

TEST(StagingLine, appearsOnStagingOnly) {
    EXPECT_EQ(app::stagingServerLine(l10n::Lang::En, false), nullptr);
    // The line is created without a parent, so the test owns it and has to delete it.
    std::unique_ptr<QWidget> line(app::stagingServerLine(l10n::Lang::Zh, true));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->palette().color(QPalette::Window), QColor::fromRgba(app::kStagingAmber));
    bool found = false;
    for (auto* label : line->findChildren<QLabel*>()) found |= label->text() == QString::fromUtf8("服务器: Staging");
    EXPECT_TRUE(found);
}

}  // namespace
