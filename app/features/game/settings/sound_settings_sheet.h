#pragma once

#include <QCoro/QCoroTask>
#include <array>
#include <functional>
#include <vector>

#include "base/subscription.h"
#include "features/game/settings/settings_sheet_frame.h"
#include "services/audio/audio_service.h"
#include "services/voice/tovan/tovan_settings.h"

class QComboBox;
class QLabel;

namespace ui {
class Button;
class Navigator;
class Slider;
class Switch;
}  // namespace ui

namespace game_settings {

/// What the sound sheet works with besides the display language.
struct SoundSettingsSheetDeps {
    game_audio::AudioService& audio;
    voice::TovanSettings& speech;
    /// The companion's `speak` (text, wait for her voice model): speaks and gives whether it played.
    std::function<QCoro::Task<bool>(QString text, bool waitForReady)> speak;
    /// Whether the environment is staging, where the voice picker shows.
    bool staging = false;
};

/// The bottom sheet of the sound settings: the mute button, one volume slider per category (disabled
/// while muted), the companion voice switch, her voice volume and, on staging, her voice. It holds no
/// state of its own: every row follows the audio service's and the speech settings' notifiers.
class SoundSettingsSheet : public SettingsSheetFrame {
public:
    SoundSettingsSheet(l10n::Lang lang, SoundSettingsSheetDeps deps, QWidget* parent = nullptr);

    /// Opens the sheet; completes when it closes. Closing saves nothing by itself.
    static QCoro::Task<> show(ui::Navigator& navigator, l10n::Lang lang, SoundSettingsSheetDeps deps);

    /// The companion's `speak` of the process (false while no voice controller exists), for the deps.
    static std::function<QCoro::Task<bool>(QString text, bool waitForReady)> elumaSpeaker();

    /// The whole percentage shown beside a volume: digits only.
    static QString percentText(double volume);

private:
    struct CategoryRow {
        QWidget* row = nullptr;
        ui::Slider* slider = nullptr;
        QLabel* percent = nullptr;
    };

    void buildHeader();
    void buildCategoryRow(game_audio::SoundCategory category);
    void buildVoiceRows();
    QWidget* buildPickerRow();
    void speakGreeting();
    void applyMuted(bool muted);
    void applyVolume(game_audio::SoundCategory category, double volume);
    void applyVoiceEnabled(bool on);

    SoundSettingsSheetDeps deps_;
    ui::Button* muteButton_ = nullptr;
    std::array<CategoryRow, 5> categories_{};
    QLabel* voiceLabel_ = nullptr;
    ui::Switch* voiceSwitch_ = nullptr;
    QWidget* voiceVolumeRow_ = nullptr;
    ui::Slider* voiceVolume_ = nullptr;
    QLabel* voiceVolumePercent_ = nullptr;
    QWidget* pickerRow_ = nullptr;
    QComboBox* picker_ = nullptr;
    std::vector<base::Subscription> subscriptions_;
};

}  // namespace game_settings
