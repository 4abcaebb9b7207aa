#include "lifecycle_messages.h"

#include <algorithm>
#include <string>

namespace host {

namespace {

// Tags of the standard codec, and the list [method, arguments] that carries a call.
constexpr std::uint8_t kNull = 0;
constexpr std::uint8_t kInt32 = 3;
constexpr std::uint8_t kString = 6;
constexpr std::uint8_t kList = 8;

// The header of a call to `method`: a two-element list and the method's name (sizes below 128
// take one byte).
std::vector<std::uint8_t> callHeader(const std::string& method) {
    std::vector<std::uint8_t> out;
    out.reserve(4 + method.size());
    out.push_back(kList);
    out.push_back(2);
    out.push_back(kString);
    out.push_back(static_cast<std::uint8_t>(method.size()));
    for (const char c : method) out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

}  // namespace

std::vector<std::uint8_t> closeRequestMessage() {
    std::vector<std::uint8_t> out = callHeader("onCloseRequested");
    out.push_back(kNull);
    return out;
}

std::vector<std::uint8_t> successReply() {
    return {kList, 2, kInt32, 0, 0, 0, 0, kNull};
}

bool isConfirmClose(const std::uint8_t* message, std::size_t size) {
    const std::vector<std::uint8_t> header = callHeader("confirmClose");
    return message != nullptr && size > header.size() && std::equal(header.begin(), header.end(), message);
}

}  // namespace host
