/*
 * Answers whether animations should be reduced and supplies their clock and scheduler, in both
 * cases letting a value set at run time win over the machine's own.
 */
#include "ui/motion.h"

#include <QDir>
#include <QSettings>

#include "base/clock.h"
#include "base/qt_scheduler.h"

namespace ui {

namespace {
// Empty means the desktop decides; a held false forces full motion even where the desktop turned
// it off.
std::optional<bool> reducedOverride;
base::Clock* customClock = nullptr;
base::Scheduler* customScheduler = nullptr;

base::SystemClock& systemClock() {
    static base::SystemClock clock;
    return clock;
}
base::QtScheduler& qtScheduler() {
    static base::QtScheduler scheduler;
    return scheduler;
}

// The desktop's switch: GTK's "gtk-enable-animations" (which GNOME and most Linux desktops write), read
// once; VIRNAK_REDUCED_MOTION=1 forces it for a session.
bool desktopReducedMotion() {
    if (qEnvironmentVariableIntValue("VIRNAK_REDUCED_MOTION") == 1) return true;
    const QSettings gtk(QDir::homePath() + QStringLiteral("/.config/gtk-3.0/settings.ini"), QSettings::IniFormat);
    // A missing file or key falls back to "true", so motion stays on; " False" is normalised to
    // "false" and reduces it.
    const QString value = gtk.value(QStringLiteral("Settings/gtk-enable-animations"), QStringLiteral("true"))
                              .toString()
                              .trimmed()
                              .toLower();
    return value == QStringLiteral("false") || value == QStringLiteral("0");
}
}  // namespace

bool Motion::reduced() {
    if (reducedOverride) return *reducedOverride;
    // Initialised on the first call without an override, then fixed until the process ends.
    static const bool desktop = desktopReducedMotion();
    return desktop;
}

void Motion::setReducedOverride(std::optional<bool> value) { reducedOverride = value; }

base::Clock& Motion::clock() { return customClock ? *customClock : systemClock(); }
base::Scheduler& Motion::scheduler() { return customScheduler ? *customScheduler : qtScheduler(); }

void Motion::setTimeSource(base::Clock& clock, base::Scheduler& scheduler) {
    // Only addresses are kept, so ownership stays with the caller.
    customClock = &clock;
    customScheduler = &scheduler;
}

void Motion::resetTimeSource() {
    customClock = nullptr;
    customScheduler = nullptr;
}

}  // namespace ui
