// The web host peer as a program for local play: serves a folder on loopback.
// Usage: virnak_web_host --root <folder> [--port <port>]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "web_host/web_host_peer.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"root", "Folder served at /.", "folder"});
    parser.addOption({"port", "Port on 127.0.0.1 (0: any).", "port", "0"});
    parser.process(app);
    testpeers::WebHostPeer peer;
    peer.serveDirectory(parser.value("root"));
    if (!peer.listen(static_cast<quint16>(parser.value("port").toUInt()))) {
        std::fprintf(stderr, "[web_host] cannot listen\n");
        return 1;
    }
    std::printf("[web_host] listening on %s\n", qPrintable(peer.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
