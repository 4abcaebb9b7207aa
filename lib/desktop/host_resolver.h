#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace desktop {

/// Outcome of one host-name lookup.
struct HostLookupResult {
    enum class Error { None, HostNotFound, Other };
    QList<QHostAddress> addresses;
    Error error = Error::None;
    QString errorText;
};

/// Resolves host names. Injected wherever a lookup is made, so tests can use a fake.
class HostResolver {
public:
    using LookupId = std::uint64_t;
    using Done = std::function<void(const HostLookupResult&)>;

    virtual ~HostResolver() = default;
    /// Starts a lookup; `done` runs once, later, on the calling thread, unless cancel() came first.
    virtual LookupId lookup(const QString& host, Done done) = 0;
    /// Drops a lookup's answer; an unknown or finished id is ignored.
    virtual void cancel(LookupId id) = 0;
};

/// The system resolver (hosts file and DNS, as the operating system configures them).
class SystemHostResolver final : public HostResolver {
public:
    SystemHostResolver();
    ~SystemHostResolver() override;

    LookupId lookup(const QString& host, Done done) override;
    void cancel(LookupId id) override;

private:
    struct State {
        QHash<LookupId, Done> pending;  // lookups whose answer is still wanted
        LookupId nextId = 1;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace desktop
