// zone_server: a small authoritative zone world on loopback for local play.
// Usage: zone_server [--port N] [--seed S] [--host 127.0.0.1|::1] [--monsters N] [--wanderers N]
// [--spread CM] [--game-server HOST:PORT --server-key KEY]. With a game server, the levels characters
// reach are kept there. Stops on SIGINT or SIGTERM.
#include <sys/socket.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <algorithm>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <memory>

#include "base/clock.h"
#include "base/log.h"
#include "base/qt_scheduler.h"
#include "progress_reporter.h"
#include "zone_test_peer.h"
#include "zone_world.h"

namespace {

// The read end is index 0, watched by the notifier, and the write end is index 1, used by the
// handler. They sit at file scope because a signal handler gets nothing but the signal number.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    (void)!::write(signalPipe[1], &byte, 1);  // the only async-signal-safe way out
}

/// Quits the event loop when SIGINT or SIGTERM arrives.
void quitOnSignals(QCoreApplication& app) {
    // The pair has to exist before the handlers are installed. If it cannot be made, the function
    // returns with no handler set, and the signals keep their default action of ending the
    // process.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    // The app owns the notifier as its parent, so nothing here deletes it.
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        // The byte has to be taken out: the notifier fires for as long as the socket has unread
        // data, so leaving it there would activate it again.
        char byte = 0;
        (void)!::read(signalPipe[0], &byte, 1);
        base::logLine("zone_server", "stopping");
        app.quit();
    });
    // The handlers go in last, when index 1 already holds a real descriptor for onSignal to write
    // to.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"port", "UDP port to listen on.", "port", "8002"});
    parser.addOption({"seed", "Seed of the world.", "seed", "1"});
    parser.addOption({"host", "Loopback address to bind (127.0.0.1 or ::1).", "host", "127.0.0.1"});
    parser.addOption({"monsters", "Number of monsters.", "count"});
    parser.addOption({"wanderers", "Number of scripted players walking about near the spawn.", "count", "0"});
    parser.addOption(
        {"spread",
         "Monsters start within this many cm of the spawn (without it they live in the hunting zones).",
         "cm"});
    parser.addOption({"game-server", "The game server's gRPC address, where progression is kept.", "host:port"});
    parser.addOption({"server-key", "The game server's server key.", "key"});
    parser.process(app);

    // The text must be a numeric address. A name such as "localhost" does not parse, which leaves
    // a null address that fails the loopback test below.
    const QHostAddress host(parser.value("host"));
    if (!host.isLoopback()) {
        base::logLine("zone_server", "refusing to bind a non-loopback address: " + parser.value("host"));
        // Exit code 2 means an argument was refused, while 1 below means the port could not be
        // bound.
        return 2;
    }
    base::SystemClock clock;
    base::QtScheduler scheduler;
    zonepeer::ZoneTestPeer peer(clock, host);
    if (!peer.start(static_cast<quint16>(parser.value("port").toUInt()))) {
        base::logLine("zone_server", "cannot bind " + parser.value("host") + ":" + parser.value("port"));
        return 1;
    }
    zonepeer::ZoneWorldLayout layout;
    // Without the option the layout keeps its own default. Text that is not a number reads as 0,
    // and the clamp bounds the rest, so 5000 becomes 1000.
    if (parser.isSet("monsters")) layout.monsterCount = std::clamp(parser.value("monsters").toInt(), 0, 1000);
    if (parser.isSet("spread")) layout.monsterSpread = std::clamp(parser.value("spread").toDouble(), 100.0, 20000.0);
    layout.wandererCount = std::clamp(parser.value("wanderers").toInt(), 0, 1000);
    std::unique_ptr<zonepeer::ProgressReporter> reporter;
    // The server key goes to the game server of this machine only.
    const QString gameServer = parser.value("game-server");
    if (parser.isSet("game-server") && !QHostAddress(gameServer.section(QLatin1Char(':'), 0, -2)).isLoopback()) {
        base::logLine("zone_server", "refusing a game server not on loopback: " + gameServer);
        return 2;
    }
    if (parser.isSet("game-server"))
        reporter = std::make_unique<zonepeer::ProgressReporter>(parser.value("game-server").toStdString(),
                                                                parser.value("server-key"));
    // The world is declared after the peer, the scheduler and the reporter because locals are
    // destroyed in reverse order: all it was handed outlives it, including the reporter that the
    // sink below captures by reference. The sink is set before start() so that no report can come
    // before it.
    zonepeer::ZoneWorld world(peer, scheduler, parser.value("seed").toUInt(), layout);
    if (reporter) world.setProgressSink([&reporter](const zonepeer::ProgressReport& p) { reporter->report(p); });
    world.start();
    quitOnSignals(app);
    base::logLine("zone_server", "listening on " + peer.udpAddr());
    return app.exec();
}
