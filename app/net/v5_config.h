#pragma once

#include <QString>
#include <optional>

namespace core {

/// Which of the two server environments the client talks to, from the process environment
/// variable "ENV": "staging" exactly selects staging, anything else (or nothing) production.
class V5Config {
public:
    /// "ENV" when set and not empty, else "prod"; read at the first call and fixed for the run.
    static QString env();
    static bool isStaging();
    /// Port of the game server's realtime socket: 7352 in production, 7362 in staging.
    static int nakamaHttpPort();
    /// Port of the game server's gRPC API: 7354 in production, 7364 in staging.
    static int nakamaGrpcPort();

    // The same rules for a given raw value of "ENV" (nullopt: not set).
    static QString envFrom(const std::optional<QString>& raw);
    static bool isStagingEnv(const QString& env);
    static int nakamaHttpPortFor(bool staging);
    static int nakamaGrpcPortFor(bool staging);
};

}  // namespace core
