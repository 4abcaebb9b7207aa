#pragma once

#include "identity_host.h"

namespace firebase_plugins {

/// The process's identity host: the secure-storage plug-in's store and the system clock.
IdentityHost& processIdentityHost();

}  // namespace firebase_plugins
