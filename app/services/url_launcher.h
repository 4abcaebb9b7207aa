#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "engine/binary_messenger.h"

namespace core {

/// Asks the url_launcher plug-in to open `url` in the browser; true when it was opened.
/// The plug-in opens only http and https links; a refusal is logged (without the URL, which may
/// carry tokens) and gives false.
QCoro::Task<bool> launchUrl(engine::BinaryMessenger& messenger, QString url);

}  // namespace core
