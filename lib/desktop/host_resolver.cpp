#include "desktop/host_resolver.h"

#include <QHostInfo>
#include <utility>

namespace desktop {

namespace {

HostLookupResult resultOf(const QHostInfo& info) {
    HostLookupResult result;
    result.addresses = info.addresses();
    switch (info.error()) {
        case QHostInfo::NoError:
            break;
        case QHostInfo::HostNotFound:
            result.error = HostLookupResult::Error::HostNotFound;
            break;
        case QHostInfo::UnknownError:
            result.error = HostLookupResult::Error::Other;
            break;
    }
    if (result.error != HostLookupResult::Error::None) result.errorText = info.errorString();
    return result;
}

}  // namespace

SystemHostResolver::SystemHostResolver() = default;

// Lookups still running are left to finish (aborting one, or destroying a receiver it answers to,
// loses Qt's callback object in Qt 6.4); their answers find no state and are dropped.
SystemHostResolver::~SystemHostResolver() = default;

HostResolver::LookupId SystemHostResolver::lookup(const QString& host, Done done) {
    const LookupId id = state_->nextId++;
    state_->pending.insert(id, std::move(done));  // in place before Qt could answer
    std::weak_ptr<State> weak = state_;
    // Without a receiver object Qt answers on the calling thread's event loop.
    QHostInfo::lookupHost(host, [weak, id](const QHostInfo& info) {
        const auto state = weak.lock();
        if (!state) return;
        const Done done = state->pending.take(id);
        if (done) done(resultOf(info));
    });
    return id;
}

void SystemHostResolver::cancel(LookupId id) {
    state_->pending.remove(id);
}

}  // namespace desktop
