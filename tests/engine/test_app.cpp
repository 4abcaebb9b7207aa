// A small application library for engine and host tests: it reports its start arguments on the
// channel "test/app", answers "echo" there, and shows one label.
#include <QLabel>

#include "engine/app_binding.h"
#include "engine/method_channel.h"
#include "virnak_engine.h"

extern "C" VIRNAK_ENGINE_EXPORT void virnak_app_main(VirnakAppBindingRef ref, int argc, const char* const* argv) {
    auto& binding = engine::AppBinding::fromRef(ref);
    engine::EncodableList args;
    for (int i = 0; i < argc; ++i) args.emplace_back(std::string(argv[i]));
    engine::MethodChannel channel(binding.messenger(), "test/app");
    channel.setMethodCallHandler([](const engine::MethodCall& call, engine::MethodReply reply) {
        if (call.method == "echo")
            reply.success(call.arguments);
        else if (call.method == "fail")
            reply.error("test-error", "asked to fail", call.arguments);
        else
            reply.notImplemented();
    });
    channel.invokeMethod("started", engine::EncodableValue(std::move(args)));
    binding.setRootWidget(new QLabel(QStringLiteral("test app")));
}
