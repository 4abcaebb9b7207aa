/*
 * Runs an opener and compares the navigator's depth before and after it to find out whether a
 * route was pushed. If so, the new top route's content is registered for voice closing, with a
 * callback that pops it and a hook on its destruction that ends the registration. The other
 * overloads resolve a widget to its navigator or wrap an opener for later.
 */
#include "features/game/hud/voice_closable.h"

#include <QPointer>

#include "features/game/hud/voice_ui_registry.h"
#include "ui/navigator.h"

namespace hud {

void openVoiceClosable(ui::Navigator* navigator, const std::function<void()>& open) {
    if (!open) return;
    const int depthBefore = navigator ? navigator->depth() : 0;
    QPointer<ui::Navigator> nav(navigator);
    open();
    // Nothing is tracked when the opener pushed no route or the navigator is gone; the opener has
    // run either way.
    if (!nav || nav->depth() <= depthBefore || !nav->top()) return;
    QPointer<QWidget> content = nav->top()->content();
    if (!content) return;
    const std::function<void()> closed = VoiceUiRegistry::track([nav, content] {
        if (!nav || !content) return;
        // Index 0 is never popped. With the content at index 2 and a depth of 4, two pops leave a
        // depth of 2.
        for (int i = nav->depth() - 1; i > 0; --i) {
            if (nav->routeAt(i)->content() != content) continue;
            // Routes above it (its own dialogs and pages) go with it.
            while (nav->depth() - 1 >= i)
                if (!nav->pop()) break;
            return;
        }
    });
    QObject::connect(content, &QObject::destroyed, [closed] { closed(); });
}

void openVoiceClosable(QWidget* context, const std::function<void()>& open) {
    openVoiceClosable(context ? ui::Navigator::of(context) : nullptr, open);
}

std::function<void()> voiceClosable(QWidget* context, std::function<void()> open) {
    if (!open) return open;
    // If the context is destroyed before the call, the opener still runs, only untracked.
    return [context = QPointer<QWidget>(context), open = std::move(open)] { openVoiceClosable(context.data(), open); };
}

std::function<void(const QString&, const QString&)> voiceClosable(
    QWidget* context, std::function<void(const QString&, const QString&)> open) {
    if (!open) return open;
    return [context = QPointer<QWidget>(context), open = std::move(open)](const QString& a, const QString& b) {
        openVoiceClosable(context.data(), [&] { open(a, b); });
    };
}

}  // namespace hud
