// The chat-completion peer as a program for local play, answering with the rule-based stand-in.
// Usage: VIRNAK_CHAT_KEY=<key> virnak_chat_completion [--port <port>]
// It answers only requests whose bearer authorization carries the key, which it takes from its
// environment (a command line is readable by every user of the machine) and then removes from it.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "chat_completion/chat_completion_peer.h"

int main(int argc, char** argv) {
    const char* keyVariable = std::getenv("VIRNAK_CHAT_KEY");
    const QString key = QString::fromLocal8Bit(keyVariable != nullptr ? keyVariable : "");
    unsetenv("VIRNAK_CHAT_KEY");
    if (key.isEmpty()) {
        std::fprintf(stderr, "[chat_completion] VIRNAK_CHAT_KEY is not set: give the key requests must carry\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"port", "Port on 127.0.0.1 (0: any).", "port", "0"});
    parser.process(app);
    testpeers::ChatCompletionPeer peer;
    peer.setResponder(testpeers::ruleBasedReply);
    peer.setApiKey(key);
    if (!peer.listen(static_cast<quint16>(parser.value("port").toUInt()))) {
        std::fprintf(stderr, "[chat_completion] cannot listen\n");
        return 1;
    }
    std::printf("[chat_completion] listening on %s\n", qPrintable(peer.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
