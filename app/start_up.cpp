#include "start_up.h"

#include <QCoreApplication>

#include "app_services.h"
#include "engine/app_binding.h"
#include "providers.h"
#include "services/crashlytics_service.h"
#include "services/local_prefs.h"
#include "virnak_app.h"

namespace app {

QCoro::Task<VirnakApp*> main(engine::AppBinding& binding, QStringList args) {
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
        core::CrashlyticsService::instance().markCleanExit();
    });
    co_await core::LocalPrefs::instance().init();
    AppServices::ensure(binding.assetsPath()).startInBackground();
    const LaunchArgs launchArgs = LaunchArgs::parse(args);
    co_return startUi(binding, launchArgs);
}

VirnakApp* startUi(engine::AppBinding& binding, const LaunchArgs& launchArgs) {
    auto container = std::make_unique<ui::ProviderContainer>(
        std::vector<ui::Override>{launchArgsProvider.overrideWithValue(launchArgs)});
    auto* root = new VirnakApp(std::move(container), &binding.messenger());
    binding.setRootWidget(root);
    return root;
}

}  // namespace app
