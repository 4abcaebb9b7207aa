#include <gtest/gtest.h>

#include <QLabel>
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
    app::VirnakApp* root = app::main(binding, {"--character", "Hunter 1"});
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parentWidget(), &binding.view);
    const app::LaunchArgs& args = root->container().read(app::launchArgsProvider);
    EXPECT_EQ(args.characterName, QString("Hunter 1"));
    EXPECT_FALSE(args.account.has_value());

    // No plug-in answers here: the identity service's set-up is logged as failed and start-up went on.
    EXPECT_TRUE(engine_test::pumpUntil([&] { return !log.matching("Firebase").isEmpty(); }));
}

TEST(StartUp, launchArgsProviderAloneHoldsNoOptions) {
    ui::ProviderContainer container;
    EXPECT_EQ(container.read(app::launchArgsProvider), app::LaunchArgs{});
}

TEST(VirnakApp, showsTheProductNameAsPlainText) {
    app::VirnakApp root(std::make_unique<ui::ProviderContainer>());
    auto* name = root.findChild<QLabel*>(QStringLiteral("productName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "virnak");
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
}

}  // namespace
