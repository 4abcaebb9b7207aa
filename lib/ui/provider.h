#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace ui {

class Ref;
template <typename T>
class Provider;

/// Replaces one provider's creation inside one container (see ProviderContainer).
class Override {
public:
    const void* provider() const { return provider_; }
    const std::shared_ptr<const void>& create() const { return create_; }

private:
    template <typename T>
    friend class Provider;
    Override(const void* provider, std::shared_ptr<const void> create)
        : provider_(provider), create_(std::move(create)) {}

    const void* provider_;
    std::shared_ptr<const void> create_;  // a std::function<T(Ref&)> of the provider's T
};

/// A typed key to one value of a provider container, and how to create that value. Providers
/// are immutable program-wide constants; each container keeps its own value for each of them.
template <typename T>
class Provider {
public:
    using Create = std::function<T(Ref&)>;

    explicit Provider(Create create) : create_(std::move(create)) {}
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;

    const Create& create() const { return create_; }

    /// In the container given this override, the provider holds `value` instead.
    Override overrideWithValue(T value) const {
        auto create = std::make_shared<const Create>([value = std::move(value)](Ref&) { return value; });
        return Override(this, std::move(create));
    }

private:
    Create create_;
};

}  // namespace ui
