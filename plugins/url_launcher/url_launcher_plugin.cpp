// Opening a URL in the desktop's browser. Method "launch" takes the URL as a string and answers
// true, or an error ("invalid-url", "unsupported-scheme", "launch-failed"). Only http and https
// links are opened.
#include "url_launcher_plugin.h"

#include "desktop/url_opener.h"
#include "engine/method_channel.h"
#include "engine/plugin_registrar.h"

namespace {

void handleCall(const engine::MethodCall& call, engine::MethodReply reply) {
    if (call.method != "launch") {
        reply.notImplemented();
        return;
    }
    const std::string* url = call.arguments.get<std::string>();
    if (url == nullptr) {
        reply.error("invalid-url", "launch expects the URL as a string");
        return;
    }
    const desktop::UrlOpenResult result = desktop::UrlOpener().open(QString::fromStdString(*url));
    if (result.opened()) {
        reply.success(true);
    } else {
        reply.error(desktop::urlOpenErrorCode(result.error).toStdString(), result.message.toStdString());
    }
}

}  // namespace

void virnak_url_launcher_plugin_register(VirnakPluginRegistrarRef registrar) {
    if (registrar == nullptr) return;
    engine::MethodChannel(engine::PluginRegistrar::fromRef(registrar).messenger(), "virnak/url_launcher")
        .setMethodCallHandler(handleCall);
}
