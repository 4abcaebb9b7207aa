#pragma once

#include "engine/binary_messenger.h"
#include "identity_host.h"

namespace firebase_plugins {

inline constexpr const char* kCoreChannel = "virnak/firebase_core";

/// Serves the core channel on `messenger` for `host`: "initializeApp" {endpoint, apiKey,
/// projectId} sets the host up (an empty endpoint means the hosted service) and answers null once
/// the user of the last run is taken up, or the error "no-options" when the endpoint or API key
/// is missing. `host` must outlive the messenger's handler.
void serveFirebaseCore(engine::BinaryMessenger& messenger, IdentityHost& host);

}  // namespace firebase_plugins
