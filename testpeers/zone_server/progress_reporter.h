#pragma once

#include <QString>
#include <memory>
#include <string>

#include "zone_world.h"

namespace zonepeer {

/// Hands the game server the progression the zone world reports, as the zone server of the real stack
/// keeps it there: the server function "zone_progress", called with the server key. A report waits for
/// its answer (a call on loopback, made only when a character reaches a level or leaves; a game server
/// that is not listening fails it at once); a failure is logged and the report dropped (the next level or
/// leave sends the character's whole progression again).
class ProgressReporter {
public:
    /// `target` is the game server's gRPC address ("127.0.0.1:7354").
    ProgressReporter(const std::string& target, const QString& serverKey);
    ~ProgressReporter();
    void report(const ProgressReport& progress);

private:
    struct Channel;
    std::unique_ptr<Channel> channel_;
    std::string authorization_;
};

}  // namespace zonepeer
