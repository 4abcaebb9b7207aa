/*
 * Keeps one process-wide stack of close callbacks, each under its own id. An entry leaves either
 * through the completion that track returns or through closeTop, and each change raises the
 * revision so that observers can ask hasOpenSheet again.
 */
#include "features/game/hud/voice_ui_registry.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace hud {

namespace {

struct Entry {
    std::uint64_t id;
    VoiceUiRegistry::CloseCallback close;
};

struct Registry {
    std::vector<Entry> stack;
    std::uint64_t nextId = 1;
    base::ValueNotifier<int> revision{0};

    void bump() { revision.setValue(revision.value() + 1); }
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

std::function<void()> VoiceUiRegistry::track(CloseCallback close) {
    Registry& r = registry();
    const std::uint64_t id = r.nextId++;
    r.stack.push_back({id, std::move(close)});
    r.bump();
    // Copies of the returned function share this flag, so a second call through another copy
    // doesn't raise the revision again.
    auto done = std::make_shared<bool>(false);
    return [id, done] {
        if (*done) return;
        *done = true;
        complete(id);
    };
}

void VoiceUiRegistry::complete(std::uint64_t entryId) {
    Registry& r = registry();
    const auto it =
        std::find_if(r.stack.begin(), r.stack.end(), [&](const Entry& e) { return e.id == entryId; });
    if (it != r.stack.end()) r.stack.erase(it);
    r.bump();  // also when closeTop already removed it
}

bool VoiceUiRegistry::closeTop() {
    Registry& r = registry();
    if (r.stack.empty()) return false;
    // The entry is taken off before its callback runs, because the callback can end in complete()
    // for the same id or register new sheets.
    CloseCallback close = std::move(r.stack.back().close);
    r.stack.pop_back();
    r.bump();
    if (close) close();
    return true;
}

bool VoiceUiRegistry::hasOpenSheet() {
    return !registry().stack.empty();
}

base::ValueNotifier<int>& VoiceUiRegistry::revision() {
    return registry().revision;
}

}  // namespace hud
