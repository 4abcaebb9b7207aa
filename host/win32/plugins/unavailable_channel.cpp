/*
 * Answers calls on a channel with an encoded error. RegisterUnavailableChannel installs answer as
 * the handler, which builds a fresh reply from the channel's name for each call and keeps no
 * state.
 */
#include "unavailable_channel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

namespace {

// The standard method codec's error reply: a list of [1, code, message, details].
void putString(std::vector<uint8_t>& out, const std::string& text) {
    out.push_back(6);
    // Writes the length seven bits at a time, lowest first, with the high bit set while more
    // follow: 13 is the single byte 0x0d, 300 is 0xac 0x02. An empty text still gets one zero
    // byte.
    for (uint64_t size = text.size();;) {
        uint8_t byte = size & 0x7f;
        size >>= 7;
        out.push_back(size != 0 ? byte | 0x80 : byte);
        if (size == 0) break;
    }
    out.insert(out.end(), text.begin(), text.end());
}

std::vector<uint8_t> unimplementedReply(const char* channel) {
    std::vector<uint8_t> out{8, 4, 3, 1, 0, 0, 0};
    putString(out, "unimplemented");
    putString(out, std::string(channel) + ": not available in this build");
    out.push_back(0);
    return out;
}

void answer(VirnakMessengerRef messenger, const char* channel, const uint8_t*, size_t,
            VirnakMessageResponseRef response, void*) {
    const std::vector<uint8_t> reply = unimplementedReply(channel);
    virnak_messenger_send_response(messenger, response, reply.data(), reply.size());
}

}  // namespace

void RegisterUnavailableChannel(VirnakPluginRegistrarRef registrar, const char* channel) {
    if (registrar == nullptr) return;
    // The user data is null because answer needs only the channel name it is handed.
    virnak_messenger_set_callback(virnak_plugin_registrar_get_messenger(registrar), channel, &answer, nullptr);
}

}  // namespace host
