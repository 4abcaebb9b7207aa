#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <cstdint>
#include <functional>
#include <utility>

#include "base/value_notifier.h"

namespace hud {

/// The process-wide list of sheets open over the game that a voice command may close, newest last.
/// The microphone hides and narration waits while a sheet is registered. UI thread only.
class VoiceUiRegistry {
public:
    using CloseCallback = std::function<void()>;

    /// Registers an open sheet until `completion` finishes (with a value, an error or cancelled).
    template <typename T>
    static void track(CloseCallback close, const QFuture<T>& completion) {
        auto complete = track(std::move(close));
        auto* watcher = new QFutureWatcher<T>();
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, complete] {
            complete();
            watcher->deleteLater();
        });
        watcher->setFuture(completion);
    }

    /// Registers an open sheet until the returned completion is called (the sheet has closed);
    /// calls after the first do nothing.
    static std::function<void()> track(CloseCallback close);

    /// Closes the newest registered sheet; false when none is registered.
    static bool closeTop();
    static bool hasOpenSheet();

    /// Raised by one on every registration and every removal.
    static base::ValueNotifier<int>& revision();

private:
    static void complete(std::uint64_t entryId);
};

}  // namespace hud
