/*
 * Builds the controller over function-static clock and scheduler objects, which stay valid for the
 * references it keeps after the factory returns.
 */
#include "state/zone_session_provider.h"

#include "base/clock.h"
#include "base/qt_scheduler.h"

namespace app {

const ui::Provider<std::shared_ptr<zone::ZoneSessionController>> zoneSessionProvider([](ui::Ref&) {
    static base::SystemClock clock;
    static base::QtScheduler scheduler;
    return std::make_shared<zone::ZoneSessionController>(clock, scheduler);
});

}  // namespace app
