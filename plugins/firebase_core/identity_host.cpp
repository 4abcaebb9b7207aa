#include "identity_host.h"

namespace firebase_plugins {

IdentityHost::IdentityHost(storage::KeyValueStore& store, const base::Clock& clock) : store_(store), clock_(clock) {}

QCoro::Task<> IdentityHost::initialize(identity::IdentityConfig config) {
    if (client_) co_return;
    client_ = std::make_unique<identity::IdentityClient>(network_, store_, clock_, std::move(config));
    co_await client_->restore();
}

}  // namespace firebase_plugins
