// The game-server test peer as a program, for local play: listens on 127.0.0.1 until SIGINT or SIGTERM.
// Options: --port N (0: chosen by the system), --realtime-port N (the realtime socket; none without it),
// --server-key KEY, --zone-udp HOST:PORT, --project ID, --chat-endpoint URL (the chat-completion
// service "deepseek_config" names; enabled with a key), --character CUSTOM_ID:NAME (a character the
// account of that custom id gets when it is created), --boot-status STATUS ("force_update",
// "recommend_update" or "ok": what "boot_check" tells every client, so that the version gate can be tried
// in local play). The chat-completion key comes from the environment
// variable VIRNAK_CHAT_KEY, never from the command line, which every user of the machine can read.
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game_server/game_server_peer.h"

int main(int argc, char** argv) {
    game_server_peer::PeerConfig config;
    int port = 0;
    int realtimePort = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--port") {
            port = std::atoi(value.c_str());
        } else if (option == "--realtime-port") {
            realtimePort = std::atoi(value.c_str());
        } else if (option == "--server-key") {
            config.serverKey = value;
        } else if (option == "--zone-udp") {
            config.zoneUdpAddr = value;
        } else if (option == "--chat-endpoint") {
            config.chatCompletion.endpoint = value;
        } else if (option == "--chat-key") {
            std::fprintf(stderr, "--chat-key is refused, as every user of this machine can read a command line: "
                                 "set VIRNAK_CHAT_KEY\n");
            return 2;
        } else if (option == "--boot-status") {
            if (value != "force_update" && value != "recommend_update" && value != "ok") {
                std::fprintf(stderr, "--boot-status wants force_update, recommend_update or ok\n");
                return 2;
            }
            config.bootCheck.status = value;
        } else if (option == "--project") {
            config.identityProjectId = value;
        } else if (option == "--character") {
            // CUSTOM_ID:NAME, the character that account gets when it is created.
            const auto colon = value.find(':');
            if (colon == std::string::npos || colon == 0 || colon + 1 == value.size()) {
                std::fprintf(stderr, "--character wants CUSTOM_ID:NAME\n");
                return 2;
            }
            config.startingCharacters[value.substr(0, colon)] = value.substr(colon + 1);
        } else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }

    if (const char* key = std::getenv("VIRNAK_CHAT_KEY")) config.chatCompletion.apiKey = key;
    unsetenv("VIRNAK_CHAT_KEY");
    config.chatCompletion.enabled = !config.chatCompletion.endpoint.empty() && !config.chatCompletion.apiKey.empty();

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);  // before gRPC starts its threads

    QCoreApplication application(argc, argv);  // the realtime socket's thread runs Qt's event loop
    game_server_peer::GameServerPeer peer(config);
    if (!peer.start(port)) {
        std::fprintf(stderr, "[game_server] could not listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("[game_server] listening on 127.0.0.1:%d\n", peer.port());
    if (realtimePort >= 0) {
        if (!peer.startRealtime(realtimePort)) {
            std::fprintf(stderr, "[game_server] could not listen on 127.0.0.1:%d (realtime)\n", realtimePort);
            return 1;
        }
        std::printf("[game_server] realtime socket on 127.0.0.1:%d\n", peer.realtimePort());
    }
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    peer.stop();
    return 0;
}
