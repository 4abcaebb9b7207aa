#pragma once

#include "engine/binary_messenger.h"
#include "identity_host.h"

namespace firebase_plugins {

inline constexpr const char* kAuthChannel = "virnak/firebase_auth";

/// Serves the authentication channel on `messenger` with the client of `host`:
/// - "signInWithEmail", "signUpWithEmail", "linkEmail" {email, password} answer the user;
/// - "getIdToken" {forceRefresh} answers the ID token;
/// - "signOut", "deleteCurrentUser" and "currentUser" answer the current user after the call (or null).
/// A user is the map {uid, email, isAnonymous, displayName}; the refresh token stays here.
/// Failures are errors whose code is the identity error code ("wrong-password",
/// "requires-recent-login", ...; "no-app" before the set-up, "invalid-arguments"); no error
/// message ever carries the call's e-mail or password. `host` must outlive the messenger's handler.
void serveFirebaseAuth(engine::BinaryMessenger& messenger, IdentityHost& host);

}  // namespace firebase_plugins
