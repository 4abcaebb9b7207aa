/*
 * Derives the server ports from one environment name: the functions without arguments read the
 * process value and pass it to the ones that hold the rules.
 */
#include "net/v5_config.h"

#include <QtGlobal>

namespace core {

QString V5Config::envFrom(const std::optional<QString>& raw) {
    if (raw && !raw->isEmpty()) return *raw;
    return QStringLiteral("prod");
}

// Case matters: "Staging" selects the production ports. An unknown name such as "beta" does too,
// though env() still returns "beta".
bool V5Config::isStagingEnv(const QString& env) {
    return env == QLatin1String("staging");
}

int V5Config::nakamaHttpPortFor(bool staging) {
    return staging ? 7362 : 7352;
}

int V5Config::nakamaGrpcPortFor(bool staging) {
    return staging ? 7364 : 7354;
}

QString V5Config::env() {
    static const QString value =
        envFrom(qEnvironmentVariableIsSet("ENV") ? std::optional<QString>(qEnvironmentVariable("ENV"))
                                                 : std::nullopt);
    return value;
}

bool V5Config::isStaging() {
    return isStagingEnv(env());
}

int V5Config::nakamaHttpPort() {
    return nakamaHttpPortFor(isStaging());
}

int V5Config::nakamaGrpcPort() {
    return nakamaGrpcPortFor(isStaging());
}

}  // namespace core
