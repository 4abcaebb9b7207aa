#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace core {

/// The crash-report service's side of a clean exit: the marker file
/// "virnak_session_heartbeat.json" in the application-support folder is removed when the
/// application is detached. Nothing in the application writes the marker.
class CrashlyticsService {
public:
    /// The process's instance, on the application-support folder.
    static CrashlyticsService& instance();
    /// `supportDir` names the folder of the marker; asked once, at the first need.
    explicit CrashlyticsService(std::function<QString()> supportDir);

    void init() {}
    /// Deletes the marker when it exists; every error is ignored.
    void markCleanExit();
    QString markerPath();

private:
    std::function<QString()> supportDir_;
    std::optional<QString> markerPath_;
};

}  // namespace core
