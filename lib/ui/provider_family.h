#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "ui/provider.h"

namespace ui {

/// Providers that differ only by a key (a character id, ...): `family(key)` is the one provider
/// of that key, created on first use and the same for every later call.
template <typename Key, typename T>
class ProviderFamily {
public:
    using Create = std::function<T(Ref&, const Key&)>;

    explicit ProviderFamily(Create create) : create_(std::move(create)) {}
    ProviderFamily(const ProviderFamily&) = delete;
    ProviderFamily& operator=(const ProviderFamily&) = delete;

    const Provider<T>& operator()(const Key& key) const {
        auto& member = members_[key];
        if (!member)
            member = std::make_unique<Provider<T>>([create = create_, key](Ref& ref) { return create(ref, key); });
        return *member;
    }

private:
    Create create_;
    mutable std::map<Key, std::unique_ptr<Provider<T>>> members_;
};

}  // namespace ui
