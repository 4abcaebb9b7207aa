#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace core {

/// The application-support folder: local preferences and the clean-exit marker.
/// Linux: $XDG_DATA_HOME/virnak, else ~/.local/share/virnak.
QString appSupportDir(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

/// The diagnostics log. Linux: in the user's own state folder, $XDG_STATE_HOME/virnak, else
/// ~/.local/state/virnak (never a shared temporary folder).
QString diagnosticsLogPath(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

}  // namespace core
