// The chat-completion peer as a program for local play, answering with the rule-based stand-in.
// Usage: virnak_chat_completion [--port <port>]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "chat_completion/chat_completion_peer.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"port", "Port on 127.0.0.1 (0: any).", "port", "0"});
    parser.process(app);
    testpeers::ChatCompletionPeer peer;
    peer.setResponder(testpeers::ruleBasedReply);
    if (!peer.listen(static_cast<quint16>(parser.value("port").toUInt()))) {
        std::fprintf(stderr, "[chat_completion] cannot listen\n");
        return 1;
    }
    std::printf("[chat_completion] listening on %s\n", qPrintable(peer.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
