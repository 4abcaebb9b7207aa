#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QWidget>
#include <memory>

#include "base/log.h"
#include "engine/app_binding.h"
#include "pump.h"
#include "providers.h"
#include "start_up.h"
#include "virnak_app.h"

namespace {

/// A binding without an engine: the root widget goes into a plain parent widget.
class TestBinding : public engine::AppBinding {
public:
    engine::BinaryMessenger& messenger() override { return pair.app(); }
    void setRootWidget(QWidget* root) override { root->setParent(&view); }
    QString assetsPath() const override { return {}; }

    engine::MessengerPair pair;
    QWidget view;
};

TEST(StartUp, runsTheRootInsideOneContainerWithTheParsedLaunchArgs) {
    TestBinding binding;
    base::LogCapture log;
    app::VirnakApp* root = QCoro::waitFor(app::main(binding, {"--character", "Hunter 1"}));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parentWidget(), &binding.view);
    const app::LaunchArgs& args = root->container().read(app::launchArgsProvider);
    EXPECT_EQ(args.characterName, QString("Hunter 1"));
    EXPECT_FALSE(args.account.has_value());

    // No plug-in answers here: the identity service's set-up is logged as failed and start-up went on.
    EXPECT_TRUE(engine_test::pumpUntil([&] { return !log.matching("Firebase").isEmpty(); }));
    // The session restoration the shell started asks the (absent) plug-ins too; let it end.
    engine_test::pump(50);
}

TEST(StartUp, launchArgsProviderAloneHoldsNoOptions) {
    ui::ProviderContainer container;
    EXPECT_EQ(container.read(app::launchArgsProvider), app::LaunchArgs{});
}

}  // namespace
