// Fuzz target: the chat-completion settings reply from the game server must apply or be refused,
// never crash, and the key is never bound for plain http beyond this machine.
#include <QString>
#include <QUrl>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/manual_clock.h"
#include "net/deployment_settings.h"
#include "services/voice/deepseek_config.h"

// The settings log to the diagnostics file and to standard output: a state folder that cannot be
// created loses those lines, and standard output is dropped.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("XDG_STATE_HOME", "/proc/virnak-fuzz-no-state");
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    base::ManualClock clock;
    for (const bool requireHttps : {true, false}) {
        companion::DeepseekConfig config(clock, requireHttps);
        config.applyReply(text);
        if (!config.enabled()) continue;
        if (config.apiKey().isEmpty()) std::abort();
        // The key goes only over https, or in plain http to this machine when transport security is off.
        const QUrl endpoint(config.endpoint());
        const bool plainLoopback = !requireHttps && endpoint.scheme() == QLatin1String("http") &&
                                   core::isLoopbackHost(endpoint.host());
        if (endpoint.scheme() != QLatin1String("https") && !plainLoopback) std::abort();
    }
    return 0;
}
