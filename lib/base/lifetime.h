#pragma once

#include <memory>

namespace base {

/// A weak view of an owner's life, safe to keep in a coroutine or callback.
/// After every await, check `if (!guard) co_return;` before touching the owner.
class LifetimeGuard {
public:
    LifetimeGuard() = default;
    explicit operator bool() const { return alive(); }
    bool alive() const { return !flag_.expired(); }

private:
    friend class Lifetime;
    explicit LifetimeGuard(std::weak_ptr<const bool> flag) : flag_(std::move(flag)) {}
    std::weak_ptr<const bool> flag_;
};

/// Member of an owner object; its guards turn false when the owner is destroyed
/// (or when the owner calls invalidate(), e.g. to drop the work of a previous generation).
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    LifetimeGuard guard() const { return LifetimeGuard(flag_); }
    /// Ends every guard handed out so far; later guards are alive again.
    void invalidate() { flag_ = std::make_shared<const bool>(true); }

private:
    std::shared_ptr<const bool> flag_ = std::make_shared<const bool>(true);
};

}  // namespace base
