#pragma once

#include <QString>

#include "l10n/localized_text.h"
#include "ui/provider.h"

namespace ui {
class ProviderContainer;
class Navigator;
class Router;
}  // namespace ui

namespace core {
class LocalPrefs;
}

namespace entry {

/// What every screen before play is built with: the run's provider container and the display language.
struct EntryContext {
    ui::ProviderContainer* container = nullptr;
    l10n::Lang lang = l10n::Lang::En;

    /// The run's router.
    ui::Router& router() const;
    /// The root navigator, or none while it does not exist.
    static ui::Navigator* navigator();
};

/// The folder holding the application's assets ("assets/image/..." lies below it).
extern const ui::Provider<QString> assetRootProvider;

/// The local preferences the last played character is kept in.
extern const ui::Provider<core::LocalPrefs*> localPrefsProvider;

/// Starts the music track at the asset path through the run's audio service, when there is one.
void playEntryTrack(const QString& path);

}  // namespace entry
