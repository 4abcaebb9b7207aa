// The web host peer as a program for local play: serves a folder on loopback, and the account-deletion
// mail endpoint at the path the local deployment names.
// Usage: virnak_web_host --root <folder> [--port <port>]
// A relative root is taken from the working folder; a root that is not an existing folder stops the
// program with exit code 2 before it listens.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "web_host/account_deletion_mail.h"
#include "web_host/web_host_peer.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"root", "Folder served at /.", "folder"});
    parser.addOption({"port", "Port on 127.0.0.1 (0: any).", "port", "0"});
    parser.process(app);
    const QString root = parser.value("root");
    testpeers::WebHostPeer peer;
    if (root.isEmpty() || !peer.serveDirectory(root)) {
        std::fprintf(stderr, "[web_host] the root \"%s\" is not an existing folder\n", qPrintable(root));
        return 2;
    }
    testpeers::serveAccountDeletionMail(peer);
    if (!peer.listen(static_cast<quint16>(parser.value("port").toUInt()))) {
        std::fprintf(stderr, "[web_host] cannot listen\n");
        return 1;
    }
    std::printf("[web_host] serving %s\n", qPrintable(QFileInfo(root).canonicalFilePath()));
    std::printf("[web_host] listening on %s\n", qPrintable(peer.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
