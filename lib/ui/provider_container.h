#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "base/subscription.h"
#include "ui/provider.h"

namespace ui {

class ProviderContainer;

namespace detail {

/// One provider's value in one container, with its listeners and the entries that watch it.
class EntryBase {
public:
    virtual ~EntryBase() = default;
    /// Creates the value again and notifies its listeners, then its dependents.
    virtual void rebuild() = 0;
    void addDependent(EntryBase* dependent);

protected:
    void rebuildDependents();

private:
    std::vector<EntryBase*> dependents_;
};

}  // namespace detail

/// What a provider's create function can reach: other providers of the same container.
class Ref {
public:
    /// The other provider's current value.
    template <typename T>
    const T& read(const Provider<T>& provider);
    /// The other provider's current value; this provider is created again when it changes.
    template <typename T>
    const T& watch(const Provider<T>& provider);
    /// The container itself, for a value that invalidates providers later (from a listener); the
    /// value is owned by the container, so it cannot outlive it.
    ProviderContainer& container() const { return container_; }

private:
    friend class ProviderContainer;
    Ref(ProviderContainer& container, detail::EntryBase* owner) : container_(container), owner_(owner) {}

    ProviderContainer& container_;
    detail::EntryBase* owner_;
};

/// Holds the values of providers: each is created on first use and kept until the container
/// goes; overrides given at construction replace how a provider is created.
class ProviderContainer {
public:
    explicit ProviderContainer(std::vector<Override> overrides = {});
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;

    /// The provider's current value, created on first use.
    template <typename T>
    const T& read(const Provider<T>& provider) {
        return entry(provider).value();
    }

    /// Calls `listener` with each new value of the provider while the subscription lives.
    template <typename T>
    [[nodiscard]] base::Subscription watch(const Provider<T>& provider,
                                           std::type_identity_t<std::function<void(const T&)>> listener) {
        return entry(provider).listen(std::move(listener));
    }

    /// Creates the provider's value again (and that of every provider watching it) and notifies.
    template <typename T>
    void invalidate(const Provider<T>& provider) {
        entry(provider).rebuild();
    }

private:
    friend class Ref;

    template <typename T>
    class Entry : public detail::EntryBase {
    public:
        Entry(ProviderContainer& container, typename Provider<T>::Create create)
            : container_(container), create_(std::move(create)) {}

        const T& value() {
            if (!value_) compute();
            return *value_;
        }

        void rebuild() override {
            compute();
            const auto snapshot = *listeners_;
            const T current = *value_;
            for (const auto& listener : snapshot)
                if (*listener) (*listener)(current);
            rebuildDependents();
        }

        base::Subscription listen(std::function<void(const T&)> fn) {
            value();
            auto listener = std::make_shared<std::function<void(const T&)>>(std::move(fn));
            listeners_->push_back(listener);
            std::weak_ptr<Listeners> weak = listeners_;
            return base::Subscription([weak, listener] {
                *listener = nullptr;
                if (auto list = weak.lock()) std::erase(*list, listener);
            });
        }

    private:
        using Listeners = std::vector<std::shared_ptr<std::function<void(const T&)>>>;

        void compute() {
            if (computing_) qFatal("a provider depends on itself");
            computing_ = true;
            Ref ref(container_, this);
            value_.emplace(create_(ref));
            computing_ = false;
        }

        ProviderContainer& container_;
        typename Provider<T>::Create create_;
        std::optional<T> value_;
        bool computing_ = false;
        std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
    };

    template <typename T>
    Entry<T>& entry(const Provider<T>& provider) {
        auto& slot = entries_[&provider];
        if (!slot) {
            auto it = overrides_.find(&provider);
            const auto& create = it != overrides_.end()
                                     ? *std::static_pointer_cast<const typename Provider<T>::Create>(it->second)
                                     : provider.create();
            slot = std::make_unique<Entry<T>>(*this, create);
        }
        return static_cast<Entry<T>&>(*slot);
    }

    std::unordered_map<const void*, std::shared_ptr<const void>> overrides_;
    std::unordered_map<const void*, std::unique_ptr<detail::EntryBase>> entries_;
};

template <typename T>
const T& Ref::read(const Provider<T>& provider) {
    return container_.read(provider);
}

template <typename T>
const T& Ref::watch(const Provider<T>& provider) {
    auto& watched = container_.entry(provider);
    watched.addDependent(owner_);
    return watched.value();
}

}  // namespace ui
