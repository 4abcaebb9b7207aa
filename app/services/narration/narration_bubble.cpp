/*
 * Publishes one subtitle line through a notifier and clears it again by timer.
 */
#include "services/narration/narration_bubble.h"

#include <algorithm>

namespace companion {

int NarrationBubble::durationMs(const QString& text) {
    // 50 units give 5500 + 2500 = 8000 ms; 10 give 3600, raised to 4000.
    return static_cast<int>(std::clamp<qint64>(110 * text.size() + 2500, 4000, 22000));
}

void NarrationBubble::show(const QString& text) {
    const QString line = text.trimmed();
    if (line.isEmpty()) return;
    const int serial = ++serial_;
    current_.setValue(NarrationBubbleData{line, serial});
    // The serial keeps an earlier line's timer from clearing a later line.
    hideTimer_.startSingleShot(scheduler_, durationMs(line), [this, serial] {
        if (current_.value() && current_.value()->serial == serial) current_.setValue(std::nullopt);
    });
}

void NarrationBubble::hide() {
    hideTimer_.cancel();
    current_.setValue(std::nullopt);
}

}  // namespace companion
