#include "shell_fixture.h"

#include <QDir>
#include <QImage>

#include "features/version/staging_notices.h"

namespace {

using shell_test::pump;
using shell_test::ShellTest;

/// Pictures of the shell in each display language, written to the build tree for people to look at:
/// the sign-in location with a staging notice, then with the update banner and the close dialog, and the
/// update-required page.
class Screenshots : public ShellTest, public ::testing::WithParamInterface<const char*> {
protected:
    void save(const QString& name) {
        const QDir dir(QStringLiteral(VIRNAK_SHELL_SCREENSHOT_DIR));
        QDir().mkpath(dir.path());
        const QImage image = root->grab().toImage();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(dir.filePath(name + QStringLiteral("_") + QString::fromLatin1(GetParam()) + ".png")));
    }
};

TEST_P(Screenshots, ofTheShellAndTheUpdatePage) {
    start(app::SignInState::signedOut(), QString::fromLatin1(GetParam()));
    app::showStagingToast(&navigator(), root->lang(), true);
    pump();
    save(QStringLiteral("staging"));

    gate->setValue(app::GateState{
        version::VersionGate{version::VersionGateStatus::recommendUpdate, QStringLiteral("https://store.example"), {}, {}},
        false});
    requestClose();
    ASSERT_NE(closeDialog(), nullptr);
    pump();
    save(QStringLiteral("shell"));

    gate->setValue(app::GateState{version::VersionGate{version::VersionGateStatus::forceUpdate,
                                                       QStringLiteral("https://store.example/virnak"), {}, {}},
                                  false});
    pump();
    save(QStringLiteral("update_required"));
}

INSTANTIATE_TEST_SUITE_P(Languages, Screenshots, ::testing::Values("en", "ko", "ja", "zh"));

}  // namespace
