#pragma once

#include <QSize>
#include <QWidget>
#include <memory>
#include <optional>

#include "base/manual_clock.h"
#include "support/frame_pump.h"
#include "ui/motion.h"
#include "ui/navigator.h"

namespace testing_support {

/// A shown navigator over one blank page, with reduced motion, to open pages and sheets on; given a
/// clock, motion is timed by it. When it goes, the navigator goes first, then both settings are undone.
class ShownNavigator {
public:
    explicit ShownNavigator(QSize size = QSize(1280, 720), base::ManualClock* clock = nullptr)
        : timed_(clock != nullptr) {
        if (clock != nullptr) ui::Motion::setTimeSource(*clock, *clock);
        ui::Motion::setReducedOverride(true);
        navigator = std::make_unique<ui::Navigator>(&key);
        navigator->resize(size);
        navigator->push({}, new QWidget());
        navigator->show();
        pumpFrames(kSettleTurns);
    }
    ~ShownNavigator() {
        navigator.reset();
        pumpFrames(kSettleTurns);
        ui::Motion::setReducedOverride(std::nullopt);
        if (timed_) ui::Motion::resetTimeSource();
    }
    ShownNavigator(const ShownNavigator&) = delete;
    ShownNavigator& operator=(const ShownNavigator&) = delete;

    ui::NavigatorKey key;
    std::unique_ptr<ui::Navigator> navigator;

private:
    static constexpr int kSettleTurns = 6;
    bool timed_;
};

}  // namespace testing_support
