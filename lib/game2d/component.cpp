#include "game2d/component.h"

#include <algorithm>

#include "game2d/canvas.h"

namespace game2d {

Component::~Component() = default;

void Component::addComponent(std::unique_ptr<Component> child) {
    if (!child) return;
    child->parent_ = this;
    child->order_ = nextOrder_++;
    pending_.push_back(std::move(child));
}

void Component::removeFromParent() { removing_ = true; }

void Component::removeWhere(const std::function<bool(Component&)>& pred) {
    for (auto& c : children_)
        if (pred(*c)) c->removing_ = true;
    for (auto& c : pending_)
        if (pred(*c)) c->removing_ = true;
}

void Component::setPriority(int priority) {
    if (priority == priority_) return;
    priority_ = priority;
    if (parent_) parent_->orderDirty_ = true;
}

const std::vector<std::unique_ptr<Component>>& Component::children() {
    sortChildren();
    return children_;
}

void Component::sortChildren() {
    if (!orderDirty_) return;
    orderDirty_ = false;
    // Priority, then order of addition: a total order, so any sort gives the same result.
    const auto before = [](const std::unique_ptr<Component>& a, const std::unique_ptr<Component>& b) {
        if (a->priority_ != b->priority_) return a->priority_ < b->priority_;
        return a->order_ < b->order_;
    };
    // Depth-sorted children move a little between frames: an insertion sort puts the few out of place
    // back in about one pass. Past a budget of moves the rest is left to a full sort.
    std::size_t budget = 4 * children_.size() + 64;
    for (std::size_t i = 1; i < children_.size(); ++i) {
        if (!before(children_[i], children_[i - 1])) continue;
        std::unique_ptr<Component> moving = std::move(children_[i]);
        std::size_t j = i;
        for (; j > 0 && budget > 0 && before(moving, children_[j - 1]); --j, --budget)
            children_[j] = std::move(children_[j - 1]);
        children_[j] = std::move(moving);
        if (budget == 0) {
            std::sort(children_.begin(), children_.end(), before);
            return;
        }
    }
}

void Component::processLifecycle() {
    // Removals first, so that a child removed and re-added in one frame is not seen twice.
    for (std::size_t i = 0; i < children_.size();) {
        if (children_[i]->removing_) {
            std::unique_ptr<Component> gone = std::move(children_[i]);
            children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
            gone->onRemove();
        } else {
            ++i;
        }
    }
    // A child still loading is kept until its load returns: its load hook may still be running.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [](const auto& c) { return c->removing_ && !c->loading_; }),
                   pending_.end());
    if (!mounted_) return;
    // Start loads of pending children; a child whose load finished synchronously mounts now.
    std::vector<Component*> starting;
    for (auto& c : pending_)
        if (!c->loading_ && !c->loaded_) starting.push_back(c.get());
    for (Component* c : starting) {
        c->loading_ = true;
        runLoad(c);
    }
    sortChildren();
}

QCoro::Task<> Component::runLoad(Component* child) {
    auto guard = child->lifetime_.guard();
    co_await child->onLoad();
    if (!guard) co_return;
    child->loading_ = false;
    child->loaded_ = true;
    if (child->removing_) {
        Component* parent = child->parent_;
        auto& pending = parent->pending_;
        pending.erase(std::remove_if(pending.begin(), pending.end(), [child](const auto& c) { return c.get() == child; }),
                      pending.end());
        co_return;
    }
    child->parent_->mountChild(child);
}

void Component::mountChild(Component* child) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [child](const auto& c) { return c.get() == child; });
    if (it == pending_.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    pending_.erase(it);
    children_.push_back(std::move(owned));
    orderDirty_ = true;
    child->notifyMounted();
}

void Component::notifyMounted() {
    mounted_ = true;
    onMount();
    auto waiters = std::move(mountWaiters_);
    mountWaiters_.clear();
    auto guard = lifetime_.guard();
    for (auto h : waiters) h.resume();
    if (!guard) return;
    // Children added before this component mounted start loading now.
    processLifecycle();
}

void Component::markMountedRoot() {
    loaded_ = true;
    notifyMounted();
}

Game* Component::findGame() const {
    Component* c = const_cast<Component*>(this);
    while (c->parent_) c = c->parent_;
    return c->asGame();
}

void Component::updateTree(double dt) {
    processLifecycle();
    update(dt);
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (!children_[i]->passedOver()) children_[i]->updateTree(dt);
}

void Component::renderTree(Canvas& canvas) {
    canvas.save();
    transformCanvas(canvas);
    render(canvas);
    sortChildren();
    for (auto& c : children_)
        if (!c->passedOver()) c->renderTree(canvas);
    canvas.restore();
}

}  // namespace game2d
