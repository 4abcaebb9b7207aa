#pragma once

#include <QString>
#include <optional>

#include "base/clock.h"
#include "base/value_notifier.h"
#include "core/process_wide.h"

namespace companion {

struct NarrationBubbleData {
    QString text;
    int serial = 0;
    bool operator==(const NarrationBubbleData&) const = default;
};

/// The narration subtitle the HUD shows: one line at a time, hidden after a time that grows with its length.
class NarrationBubble : public game_settings::ProcessWide<NarrationBubble> {
public:
    explicit NarrationBubble(base::Scheduler& scheduler) : scheduler_(scheduler) {}

    base::ValueNotifier<std::optional<NarrationBubbleData>>& current() { return current_; }
    void show(const QString& text);
    void hide();
    /// 110 ms per UTF-16 unit plus 2.5 s, within 4 s and 22 s.
    static int durationMs(const QString& text);

private:
    base::Scheduler& scheduler_;
    base::ValueNotifier<std::optional<NarrationBubbleData>> current_;
    int serial_ = 0;
    base::ScopedTimer hideTimer_;
};

}  // namespace companion
