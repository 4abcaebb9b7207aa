/*
 * Checks how an environment word picks a pair of server ports, first through the pure helpers and
 * then through the getters for the running process. The table chains the helpers: raw text to
 * name, name to staging flag, flag to HTTP and gRPC ports. The second test changes the ENV
 * variable, so it puts the former value back at the end.
 */
#include "net/v5_config.h"

#include <gtest/gtest.h>

namespace {

using core::V5Config;

// Staging needs the exact word: "Staging" and "staging " come out of envFrom unaltered, yet still
// get ports 7352 and 7354.
TEST(V5Config, environmentSelectsThePorts) {
    const struct {
        const char* name;
        std::optional<QString> raw;
        const char* env;
        bool staging;
        int httpPort;
        int grpcPort;
    } cases[] = {
        {"unset", std::nullopt, "prod", false, 7352, 7354},
        {"empty", QString(""), "prod", false, 7352, 7354},
        {"staging", QString("staging"), "staging", true, 7362, 7364},
        {"capitalised", QString("Staging"), "Staging", false, 7352, 7354},
        {"other word", QString("dev"), "dev", false, 7352, 7354},
        {"prod", QString("prod"), "prod", false, 7352, 7354},
        {"staging with a blank", QString("staging "), "staging ", false, 7352, 7354},
    };
    for (const auto& c : cases) {
        const QString env = V5Config::envFrom(c.raw);
        const bool staging = V5Config::isStagingEnv(env);
        EXPECT_EQ(env, c.env) << c.name;
        EXPECT_EQ(staging, c.staging) << c.name;
        EXPECT_EQ(V5Config::nakamaHttpPortFor(staging), c.httpPort) << c.name;
        EXPECT_EQ(V5Config::nakamaGrpcPortFor(staging), c.grpcPort) << c.name;
    }
}

TEST(V5Config, theProcessValueIsReadOnceAndStaysFixed) {
    const QString first = V5Config::env();
    const int grpc = V5Config::nakamaGrpcPort();
    const QByteArray previous = qgetenv("ENV");
    // Picks a value unlike the one already read, so a second read of ENV would change the answers
    // below.
    qputenv("ENV", first == "staging" ? "prod" : "staging");
    EXPECT_EQ(V5Config::env(), first);
    EXPECT_EQ(V5Config::nakamaGrpcPort(), grpc);
    EXPECT_EQ(V5Config::isStaging(), first == "staging");
    qputenv("ENV", previous);
}

}  // namespace
