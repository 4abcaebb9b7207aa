#include "services/crashlytics_service.h"

#include <QFile>
#include <utility>

#include "services/app_paths.h"

namespace core {

CrashlyticsService& CrashlyticsService::instance() {
    static CrashlyticsService service([] { return appSupportDir(); });
    return service;
}

CrashlyticsService::CrashlyticsService(std::function<QString()> supportDir)
    : supportDir_(std::move(supportDir)) {}

QString CrashlyticsService::markerPath() {
    if (!markerPath_) markerPath_ = supportDir_() + QStringLiteral("/virnak_session_heartbeat.json");
    return *markerPath_;
}

void CrashlyticsService::markCleanExit() {
    // Removing a symbolic link removes the link, never what it points to.
    QFile::remove(markerPath());
}

}  // namespace core
