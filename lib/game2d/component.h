#pragma once

#include <QCoro/QCoroTask>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/lifetime.h"

namespace game2d {

class Canvas;
class Game;

/// A node of the component tree. Children draw and update in ascending priority (lower first,
/// the whole 32-bit range); equal priorities keep the order in which they were added.
/// Adding and removing take effect at the next lifecycle pass of the tree, so that a component
/// may add or remove components (itself included) from inside update or render.
class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    /// Queues `child` for loading under this component; returns it for convenience.
    template <class T>
    T* add(std::unique_ptr<T> child) {
        T* raw = child.get();
        addComponent(std::unique_ptr<Component>(std::move(child)));
        return raw;
    }
    void addComponent(std::unique_ptr<Component> child);
    /// Queues this component's removal from its parent; onRemove runs and the component is destroyed.
    void removeFromParent();
    /// Queues the removal of every child (loaded or still pending) for which `pred` holds.
    void removeWhere(const std::function<bool(Component&)>& pred);

    int priority() const { return priority_; }
    /// Changes the draw and update order among the siblings from the next pass on.
    void setPriority(int priority);

    Component* parent() const { return parent_; }
    /// Mounted children in order (pending children are not listed).
    const std::vector<std::unique_ptr<Component>>& children();
    bool isLoaded() const { return loaded_; }
    bool isMounted() const { return mounted_; }
    bool isRemoving() const { return removing_; }
    /// A culled component without children (mounted or pending) is passed over whole by its parent's
    /// update and draw walks; its owner sets it for what lies out of view, to spare the walk.
    bool isCulled() const { return culled_; }
    void setCulled(bool culled) { culled_ = culled; }
    /// Turns false when this component is destroyed; safe to keep in callbacks and coroutines.
    base::LifetimeGuard guard() const { return lifetime_.guard(); }
    /// The game at the root of the tree, or null while detached.
    Game* findGame() const;

    /// Awaitable that completes once this component is mounted (at once when it already is).
    struct MountAwaiter {
        Component* component;
        bool await_ready() const noexcept { return component->mounted_; }
        void await_suspend(std::coroutine_handle<> h) { component->mountWaiters_.push_back(h); }
        void await_resume() const noexcept {}
    };
    MountAwaiter mounted() { return MountAwaiter{this}; }

    /// The game when this component is the root of a game's tree.
    virtual Game* asGame() { return nullptr; }

    /// Runs the lifecycle pass, this component's update and then its children's, in order.
    virtual void updateTree(double dt);
    /// Draws this component and then its children, in order, inside this component's transform.
    virtual void renderTree(Canvas& canvas);

protected:
    /// Asynchronous load hook; the component mounts once it completes.
    virtual QCoro::Task<> onLoad() { co_return; }
    virtual void onMount() {}
    virtual void onRemove() {}
    virtual void update(double /*dt*/) {}
    virtual void render(Canvas& /*canvas*/) {}
    /// Applies this component's own transform before render (positioned components override it).
    virtual void transformCanvas(Canvas& /*canvas*/) {}
    /// Runs the queued additions, removals and re-ordering of this component's children.
    void processLifecycle();

private:
    friend class Game;
    QCoro::Task<> runLoad(Component* child);
    void mountChild(Component* child);
    void notifyMounted();
    void markMountedRoot();
    void sortChildren();
    void destroyChild(Component* child);
    bool passedOver() const { return culled_ && children_.empty() && pending_.empty(); }

    Component* parent_ = nullptr;
    int priority_ = 0;
    std::uint64_t order_ = 0;
    std::uint64_t nextOrder_ = 0;
    bool loaded_ = false;
    bool loading_ = false;
    bool mounted_ = false;
    bool removing_ = false;
    bool orderDirty_ = false;
    bool culled_ = false;
    std::vector<std::unique_ptr<Component>> children_;
    std::vector<std::unique_ptr<Component>> pending_;
    std::vector<std::coroutine_handle<>> mountWaiters_;
    base::Lifetime lifetime_;
};

}  // namespace game2d
