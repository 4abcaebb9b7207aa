/*
 * Connects the entry screens to the run's shared objects: the router comes from the provider
 * container, while the navigator and the music are reached through process-wide objects.
 */
#include "features/auth/entry_context.h"

#include <QCoreApplication>

#include "services/audio/audio_service.h"
#include "services/local_prefs.h"
#include "shell/navigation.h"
#include "ui/provider_container.h"

namespace entry {

// The container must be set before this call; it starts out null.
ui::Router& EntryContext::router() const { return *container->read(app::routerProvider); }

ui::Navigator* EntryContext::navigator() { return app::rootNavigatorKey.currentState(); }

const ui::Provider<QString> assetRootProvider([](ui::Ref&) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/app_assets");
});

const ui::Provider<core::LocalPrefs*> localPrefsProvider([](ui::Ref&) { return &core::LocalPrefs::instance(); });

void playEntryTrack(const QString& path) {
    // Without an audio service the request is dropped, not kept for later.
    if (game_audio::AudioService::hasInstance()) game_audio::AudioService::instance().playTrack(path);
}

}  // namespace entry
