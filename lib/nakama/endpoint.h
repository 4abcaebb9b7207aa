#pragma once

#include <QString>

namespace nakama {

/// Where the game server's gRPC API is and how to reach it; taken from the deployment settings.
struct GameServerEndpoint {
    QString host;
    int port = 0;
    /// The server key sent with the calls made without a session. A secret: never log it.
    QString serverKey;
    /// Transport security (TLS). On unless the deployment turns it off (the local stack on loopback).
    bool useTls = true;
};

}  // namespace nakama
