/*
 * Builds the sound sheet and keeps it in step with the audio and speech services. Sliders, switch
 * and buttons only call the services; what the sheet shows comes back through listeners that run
 * the apply methods or small local functions. The constructor builds all rows before it applies
 * the current values, since those methods dereference the widgets. Mute dims and disables the
 * category rows, while the voice switch hides the rows below it. The voice rows can also speak a
 * greeting as a sample.
 */
#include "features/game/settings/sound_settings_sheet.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "features/game/settings/settings_sheet_texts.h"
#include "services/audio/sound_category.h"
#include "services/voice/eluma_voice_controller.h"
#include "ui/button.h"
#include "ui/navigator.h"
#include "ui/slider.h"
#include "ui/switch.h"
#include "ui/tooltip.h"

namespace game_settings {

using game_audio::SoundCategory;

namespace {

constexpr double kSheetHeightFactor = 0.4;
constexpr int kSheetRadius = 16;
constexpr int kPercentWidth = 36;

// The return after the switch covers a value outside the listed categories.
char16_t categoryIcon(SoundCategory category) {
    switch (category) {
    case SoundCategory::master:
        return SettingsIcons::volumeUp;
    case SoundCategory::bgm:
        return SettingsIcons::libraryMusic;
    case SoundCategory::footstep:
        return SettingsIcons::directionsWalk;
    case SoundCategory::attack:
        return SettingsIcons::flashOn;
    case SoundCategory::effects:
        return SettingsIcons::graphicEq;
    }
    return SettingsIcons::volumeUp;
}

// The base name belongs to the slider; the row and the percent label add a suffix to it, so a
// category's widgets can be found by name.
QString objectNameOf(SoundCategory category) {
    return QStringLiteral("volume_") + QString::fromUtf8(game_audio::categoryName(category));
}

}  // namespace

// The lambda is a coroutine without captures, and its arguments are taken by value. They live in
// the coroutine frame, so the text survives suspension even if the function object is gone.
// Without a voice controller the result is false.
std::function<QCoro::Task<bool>(QString, bool)> SoundSettingsSheet::elumaSpeaker() {
    return [](QString text, bool waitForReady) -> QCoro::Task<bool> {
        if (!companion::ElumaVoiceController::hasInstance()) co_return false;
        co_return co_await companion::ElumaVoiceController::instance().speak(std::move(text), std::nullopt, waitForReady);
    };
}

// Rounds to the nearest whole number and adds no percent sign: 0.456 becomes 45.6 and shows as 46.
QString SoundSettingsSheet::percentText(double volume) { return QString::number(std::lround(volume * 100)); }

SoundSettingsSheet::SoundSettingsSheet(l10n::Lang lang, SoundSettingsSheetDeps deps, QWidget* parent)
    : SettingsSheetFrame(lang, parent), deps_(std::move(deps)) {
    setObjectName(QStringLiteral("soundSettingsSheet"));
    buildHeader();
    // The order of kAllSoundCategories is the order of the rows on the sheet.
    for (SoundCategory category : game_audio::kAllSoundCategories) buildCategoryRow(category);
    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 40);"));
    rows()->addWidget(divider);
    buildVoiceRows();
    rows()->addStretch(1);

    // Each value is applied once by hand and then followed by a listener. The subscriptions are
    // kept in a member because the handlers capture this and must not be dropped when the
    // constructor ends.
    auto& audio = deps_.audio;
    applyMuted(audio.muted().value());
    subscriptions_.push_back(audio.muted().listen([this](bool muted) { applyMuted(muted); }));
    for (SoundCategory category : game_audio::kAllSoundCategories) {
        applyVolume(category, audio.volume(category).value());
        // The category is captured by value, so each listener keeps its own after the loop moves
        // on.
        subscriptions_.push_back(
            audio.volume(category).listen([this, category](double volume) { applyVolume(category, volume); }));
    }
    // Comes after buildVoiceRows(), because it touches the label, the volume row and, if there is
    // one, the picker row.
    applyVoiceEnabled(audio.voiceAssistantEnabled().value());
    subscriptions_.push_back(audio.voiceAssistantEnabled().listen([this](bool on) { applyVoiceEnabled(on); }));
}

void SoundSettingsSheet::buildHeader() {
    auto* header = new QHBoxLayout();
    header->setContentsMargins(0, 0, 0, 4);
    header->addWidget(addIcon(SettingsIcons::musicNote, this));
    header->addWidget(addLabel(settings_sheet_texts::kSoundTitle.in(lang()), this, 17, true), 1);
    // The glyph given here is only a start value; applyMuted() sets glyph, colours and tooltip for
    // the real state.
    muteButton_ = new ui::Button(QString(), ui::Button::Style::text, SettingsIcons::volumeUp, this);
    muteButton_->setObjectName(QStringLiteral("muteButton"));
    muteButton_->setFixedSize(40, 40);
    connect(muteButton_, &QAbstractButton::clicked, this, [this] { deps_.audio.toggleMuted(); });
    header->addWidget(muteButton_);
    rows()->addLayout(header);
}

void SoundSettingsSheet::buildCategoryRow(SoundCategory category) {
    // A widget instead of a bare layout, because applyMuted() dims the row as a whole and an
    // effect needs a widget to sit on.
    auto* row = new QWidget(this);
    row->setObjectName(objectNameOf(category) + QStringLiteral("_row"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(addIcon(categoryIcon(category), row, 20));
    auto* name = addLabel(game_audio::label(category, *l10n::appLocalizationsFor(lang())), row);
    name->setMinimumWidth(96);
    line->addWidget(name);
    auto* slider = new ui::Slider(row);
    slider->setObjectName(objectNameOf(category));
    slider->setAccent(sheet_colors::accent());
    // Moving the slider only reports to the audio service. The percent text changes when the
    // service's volume listener calls applyVolume().
    slider->onChanged = [this, category](double value) { deps_.audio.setVolume(category, value); };
    line->addWidget(slider, 1);
    auto* percent = addLabel(QString(), row, 13);
    percent->setObjectName(objectNameOf(category) + QStringLiteral("_percent"));
    // The fixed width keeps the slider from changing length as the number goes from 5 to 100.
    percent->setFixedWidth(kPercentWidth);
    percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(percent);
    rows()->addWidget(row);
    // Indexed by the enum's value, so each category needs a slot in categories_. applyMuted() and
    // applyVolume() read these pointers, which is why the rows must be built first.
    categories_[std::size_t(category)] = {row, slider, percent};
}

void SoundSettingsSheet::buildVoiceRows() {
    auto* voiceRow = new QHBoxLayout();
    voiceRow->addWidget(addIcon(SettingsIcons::mic, this, 20));
    voiceLabel_ = addLabel(settings_sheet_texts::kElumaVoice.in(lang()), this);
    voiceRow->addWidget(voiceLabel_, 1);
    voiceSwitch_ = new ui::Switch(this);
    voiceSwitch_->setObjectName(QStringLiteral("voiceAssistantSwitch"));
    voiceSwitch_->setAccessibleName(settings_sheet_texts::kElumaVoice.in(lang()));
    voiceSwitch_->setAccent(sheet_colors::accent());
    // Uses clicked because setChecked() in applyVoiceEnabled() does not emit it, so showing a
    // state never sends it back to the service.
    connect(voiceSwitch_, &QAbstractButton::clicked, this,
            [this](bool on) { deps_.audio.setVoiceAssistantEnabled(on); });
    voiceRow->addWidget(voiceSwitch_);
    rows()->addLayout(voiceRow);

    // Its own widget, so that applyVoiceEnabled() can hide icon, label, slider and number with one
    // call.
    voiceVolumeRow_ = new QWidget(this);
    voiceVolumeRow_->setObjectName(QStringLiteral("voiceVolumeRow"));
    auto* line = new QHBoxLayout(voiceVolumeRow_);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(addIcon(SettingsIcons::recordVoiceOver, voiceVolumeRow_, 20));
    auto* name = addLabel(settings_sheet_texts::kVoiceVolume.in(lang()), voiceVolumeRow_);
    name->setMinimumWidth(96);
    line->addWidget(name);
    voiceVolume_ = new ui::Slider(voiceVolumeRow_);
    voiceVolume_->setObjectName(QStringLiteral("voiceVolume"));
    voiceVolume_->setAccent(sheet_colors::accent());
    voiceVolume_->onChanged = [this](double value) { deps_.speech.setVolume(value); };
    // The greeting is tied to the release and not to onChanged, so a drag with many changes does
    // not start it again and again.
    voiceVolume_->onReleased = [this] { speakGreeting(); };
    line->addWidget(voiceVolume_, 1);
    voiceVolumePercent_ = addLabel(QString(), voiceVolumeRow_, 13);
    voiceVolumePercent_->setObjectName(QStringLiteral("voiceVolume_percent"));
    voiceVolumePercent_->setFixedWidth(kPercentWidth);
    voiceVolumePercent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(voiceVolumePercent_);
    rows()->addWidget(voiceVolumeRow_);
    // Captures only this, so the copy stored by the listener stays usable after this method
    // returns. The same function shows the first value and later ones.
    const auto showVolume = [this](double volume) {
        voiceVolume_->setValue(volume);
        voiceVolumePercent_->setText(percentText(volume));
    };
    showVolume(deps_.speech.volume().value());
    subscriptions_.push_back(deps_.speech.volume().listen(showVolume));

    // Outside staging the companion always speaks with one voice: there is nothing to pick.
    if (deps_.staging) pickerRow_ = buildPickerRow();
}

QWidget* SoundSettingsSheet::buildPickerRow() {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("voicePickerRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(addIcon(SettingsIcons::recordVoiceOver, row, 20));
    line->addWidget(addLabel(settings_sheet_texts::kVoice.in(lang()), row), 1);
    picker_ = new QComboBox(row);
    picker_->setObjectName(QStringLiteral("voicePicker"));
    picker_->setFont(font());
    picker_->setStyleSheet(QStringLiteral("QComboBox { color: %1; background: rgba(255, 255, 255, 20);"
                                          " border: 1px solid rgba(255, 255, 255, 60); border-radius: 6px;"
                                          " padding: 2px 8px; }")
                               .arg(sheet_colors::text().name()));
    for (const voice::TovanVoice& entry : voice::TovanSettings::voices()) {
        const QString symbol = entry.female ? QStringLiteral("♀ ") : QStringLiteral("♂ ");
        // The voice's sid is stored as item data. List position and sid are separate numbers, and
        // the handlers below translate between them.
        picker_->addItem(symbol + QString::fromUtf8(entry.displayName), entry.sid);
    }
    // Qt emits activated for a choice by the user and not for setCurrentIndex(), so showVoice
    // cannot feed back into setVoiceSid().
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        if (index < 0) return;
        deps_.speech.setVoiceSid(picker_->itemData(index).toInt());
    });
    // For a sid that is not in the list findData() gives -1, and the box then shows no selection.
    const auto showVoice = [this](int sid) { picker_->setCurrentIndex(picker_->findData(sid)); };
    showVoice(deps_.speech.voiceSid().value());
    subscriptions_.push_back(deps_.speech.voiceSid().listen(showVoice));
    line->addWidget(picker_);
    auto* play = new ui::Button(QString(), ui::Button::Style::text, SettingsIcons::playArrow, row);
    play->setObjectName(QStringLiteral("voicePlay"));
    play->setFixedSize(40, 40);
    play->setColors(Qt::transparent, sheet_colors::accent());
    ui::setTooltip(play, settings_sheet_texts::kVoice.in(lang()));
    connect(play, &QAbstractButton::clicked, this, [this] { speakGreeting(); });
    line->addWidget(play);
    rows()->addWidget(row);
    return row;
}

// Does nothing when no speech function was supplied. The call is not awaited, so the sheet stays
// responsive and the outcome is not reported.
void SoundSettingsSheet::speakGreeting() {
    if (deps_.speak) deps_.speak(settings_sheet_texts::kGreeting.in(lang()), true);
}

// Volumes are left as they are: only the sliders are locked and the rows dimmed. The voice rows
// are not touched.
void SoundSettingsSheet::applyMuted(bool muted) {
    muteButton_->setGlyph(muted ? SettingsIcons::volumeOff : SettingsIcons::volumeUp);
    muteButton_->setColors(Qt::transparent, muted ? sheet_colors::danger() : sheet_colors::text());
    ui::setTooltip(muteButton_, muted ? settings_sheet_texts::kUnmute.in(lang()) : settings_sheet_texts::kMuteAll.in(lang()));
    for (const CategoryRow& row : categories_) {
        row.slider->setEnabled(!muted);
        setDimmed(row.row, muted);
    }
}

void SoundSettingsSheet::applyVolume(SoundCategory category, double volume) {
    const CategoryRow& row = categories_[std::size_t(category)];
    row.slider->setValue(volume);
    row.percent->setText(percentText(volume));
}

// The label is dimmed but stays visible next to its switch, while the rows that depend on it
// disappear. The picker row is optional, hence the null check.
void SoundSettingsSheet::applyVoiceEnabled(bool on) {
    voiceSwitch_->setChecked(on);
    setDimmed(voiceLabel_, !on);
    voiceVolumeRow_->setVisible(on);
    if (pickerRow_ != nullptr) pickerRow_->setVisible(on);
    // Hidden rows no longer count in the content's size hint, so the parent is told to ask for it
    // again.
    updateGeometry();
}

// The dependencies are taken by value and moved into the sheet, so the caller's object need not
// live on. The task finishes when the navigator's push does.
QCoro::Task<> SoundSettingsSheet::show(ui::Navigator& navigator, l10n::Lang lang, SoundSettingsSheetDeps deps) {
    auto* sheet = new SoundSettingsSheet(lang, std::move(deps));
    ui::setRouteSurface(sheet, sheet_colors::surface(), kSheetRadius);
    ui::RouteOptions options;
    options.kind = ui::RouteKind::bottomSheet;
    options.name = QStringLiteral("soundSettingsSheet");
    options.maxHeightFactor = kSheetHeightFactor;
    co_await navigator.push(options, sheet);
}

}  // namespace game_settings
