// Fuzz target: a deployment file from outside is read or refused value by value, never crashes; a
// load without problems never allows plain connections beyond this machine (game server, identity
// endpoint, web host, deletion endpoint).
#include <QByteArray>
#include <QHostAddress>
#include <cstddef>
#include <cstdint>

#include "net/deployment_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const core::DeploymentLoad load = core::parseDeploymentSettings(bytes, QProcessEnvironment());
    if (load.ok() && !load.settings.transportSecurity) {
        const QString host = load.settings.gameServerHost;
        const QHostAddress address(host);
        if (host != QLatin1String("localhost") && !(!address.isNull() && address.isLoopback())) __builtin_trap();
    }
    if (load.ok()) {
        for (const QUrl* url : {&load.settings.identityEndpoint, &load.settings.webBaseUrl,
                                &load.settings.accountDeletionEndpoint})
            if (url->scheme() != QLatin1String("https") && !core::isLoopbackHost(url->host())) __builtin_trap();
    }
    (void)load.settings.webHost();
    return 0;
}
