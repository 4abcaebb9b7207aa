#include "start_up.h"

#include "engine/app_binding.h"
#include "launch_args.h"
#include "providers.h"
#include "virnak_app.h"

namespace app {

VirnakApp* main(engine::AppBinding& binding, const QStringList& args) {
    const LaunchArgs launchArgs = LaunchArgs::parse(args);
    auto container = std::make_unique<ui::ProviderContainer>(
        std::vector<ui::Override>{launchArgsProvider.overrideWithValue(launchArgs)});
    auto* root = new VirnakApp(std::move(container));
    binding.setRootWidget(root);
    return root;
}

}  // namespace app
