#pragma once

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <memory>

#include "base/clock.h"
#include "base/lifetime.h"
#include "identity/identity_client.h"
#include "storage/key_value_store.h"

namespace firebase_plugins {

/// The identity client that the core plug-in sets up and the authentication plug-in works on,
/// with what it runs on: network access, the store that keeps the current user, and the clock.
class IdentityHost {
public:
    /// `store` and `clock` must outlive the host.
    IdentityHost(storage::KeyValueStore& store, const base::Clock& clock);

    /// Creates the client for `config` and takes up the user kept by the last run. A host that is
    /// set up already keeps its client.
    QCoro::Task<> initialize(identity::IdentityConfig config);

    /// The client, or none before the set-up.
    identity::IdentityClient* client() { return client_.get(); }

    /// Turns false when the host is gone: checked by the plug-ins' calls after every await.
    base::LifetimeGuard guard() const { return lifetime_.guard(); }

private:
    storage::KeyValueStore& store_;
    const base::Clock& clock_;
    QNetworkAccessManager network_;  // outlives the client
    std::unique_ptr<identity::IdentityClient> client_;
    base::Lifetime lifetime_;
};

}  // namespace firebase_plugins
