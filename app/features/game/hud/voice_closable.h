#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace ui {
class Navigator;
}

namespace hud {

/// Runs `open`, which shows a sheet or screen on `navigator`, and registers what it pushed in
/// `VoiceUiRegistry` until that route's content goes: the companion's microphone hides and narration
/// waits meanwhile, and the voice command that closes the newest sheet pops it with the routes above it.
void openVoiceClosable(ui::Navigator* navigator, const std::function<void()>& open);
/// The same on the navigator of `context`.
void openVoiceClosable(QWidget* context, const std::function<void()>& open);

/// `open` made voice-closable on the navigator of `context` (an empty opener stays empty).
std::function<void()> voiceClosable(QWidget* context, std::function<void()> open);
std::function<void(const QString&, const QString&)> voiceClosable(
    QWidget* context, std::function<void(const QString&, const QString&)> open);

}  // namespace hud
