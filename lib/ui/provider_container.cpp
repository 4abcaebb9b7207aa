/*
 * Records overrides by provider address and passes a rebuilt value's change on to the entries that
 * watch it.
 */
#include "ui/provider_container.h"

#include <algorithm>

namespace ui {

namespace detail {

void EntryBase::addDependent(EntryBase* dependent) {
    // A dependent watches again on every rebuild; without this check it would be listed, and
    // rebuilt, repeatedly.
    if (std::find(dependents_.begin(), dependents_.end(), dependent) == dependents_.end())
        dependents_.push_back(dependent);
}

void EntryBase::rebuildDependents() {
    // Rebuilding runs create functions, which may add dependents here and invalidate a live
    // iteration.
    const auto snapshot = dependents_;
    for (EntryBase* dependent : snapshot) dependent->rebuild();
}

}  // namespace detail

ProviderContainer::ProviderContainer(std::vector<Override> overrides) {
    for (auto& item : overrides) overrides_[item.provider()] = item.create();
}

ProviderContainer::~ProviderContainer() = default;

}  // namespace ui
