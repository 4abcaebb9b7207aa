#pragma once

#include <optional>

namespace base {
class Clock;
class Scheduler;
}  // namespace base

namespace ui {

/// How animations run: whether the desktop asks for reduced motion (then every animation jumps to its
/// end), and the clock and scheduler they are stepped on (the machine's unless a test sets its own).
class Motion {
public:
    /// True when the desktop turned animations off, or the test override says so.
    static bool reduced();
    static void setReducedOverride(std::optional<bool> value);

    static base::Clock& clock();
    static base::Scheduler& scheduler();
    /// Steps animations on the given time source (tests pass a manual clock); both must outlive use.
    static void setTimeSource(base::Clock& clock, base::Scheduler& scheduler);
    static void resetTimeSource();

    /// Interval between two animation steps.
    static constexpr int kStepMs = 16;
    /// Interval for what plays behind a form (a backdrop's drift, an idle preview scene): every fourth
    /// animation step, about 16 a second, which cuts what such a screen costs while it sits there to a
    /// quarter.
    static constexpr int kBackdropStepMs = 4 * kStepMs;
};

}  // namespace ui
