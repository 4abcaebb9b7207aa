#pragma once

#include <QWidget>

#include "l10n/localized_text.h"

namespace ui {
class Navigator;
}

namespace app {

/// The amber of the staging notices.
inline constexpr QRgb kStagingAmber = 0xFFB26A00;

/// On the staging environment, and when there is a notice host: removes every notice shown there and
/// shows "Connected to the Staging server" for 5 s. Nothing otherwise.
void showStagingToast(ui::Navigator* host, l10n::Lang lang, bool staging);
void showStagingToast(ui::Navigator* host, l10n::Lang lang);

/// On the staging environment, the full-width amber line "Server: Staging"; none otherwise.
QWidget* stagingServerLine(l10n::Lang lang, bool staging);
QWidget* stagingServerLine(l10n::Lang lang);

}  // namespace app
