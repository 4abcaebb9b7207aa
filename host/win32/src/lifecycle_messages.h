#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

/// The few messages of "virnak/lifecycle" the host sends and reads, in the engine's standard
/// method codec (written here: the engine's library offers no codec through its C interface).
inline constexpr const char* kLifecycleChannel = "virnak/lifecycle";

/// The call "onCloseRequested" without arguments.
std::vector<std::uint8_t> closeRequestMessage();
/// A success reply without a value.
std::vector<std::uint8_t> successReply();
/// True when `message` is the call "confirmClose" (whatever its arguments).
bool isConfirmClose(const std::uint8_t* message, std::size_t size);

}  // namespace host
