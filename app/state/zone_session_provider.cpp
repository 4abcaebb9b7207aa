#include "state/zone_session_provider.h"

#include "base/clock.h"
#include "base/qt_scheduler.h"

namespace app {

namespace {
base::SystemClock& systemClock() {
    static base::SystemClock clock;
    return clock;
}
base::QtScheduler& qtScheduler() {
    static base::QtScheduler scheduler;
    return scheduler;
}
}  // namespace

const ui::Provider<std::shared_ptr<zone::ZoneSessionController>> zoneSessionProvider([](ui::Ref&) {
    return std::make_shared<zone::ZoneSessionController>(systemClock(), qtScheduler());
});

}  // namespace app
