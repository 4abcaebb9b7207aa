// The sound and graphics settings sheets as real widgets on a navigator, over the real audio service,
// speech settings and graphics settings controller on a manual clock.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <nlohmann/json.hpp>

#include "features/game/settings/graphics_settings_sheet.h"
#include "features/game/settings/sound_settings_sheet.h"
#include "game2d/game.h"
#include "support/service_fixture.h"
#include "support/shown_navigator.h"
#include "ui/frame.h"
#include "ui/motion.h"
#include "ui/navigator.h"
#include "ui/segmented_control.h"
#include "ui/slider.h"
#include "ui/switch.h"
#include "world/render/vfx/environment_particle_system.h"

namespace {

using game_audio::SoundCategory;
using game_settings::GraphicsSettingsController;
using game_settings::GraphicsSettingsSheet;
using game_settings::ParticleLevel;
using game_settings::SoundSettingsSheet;

// Drives the two settings sheets with simulated mouse and keyboard input and checks three things:
// what the user sees, what the service or controller holds, and what reaches storage. Each test
// opens a sheet on a navigator, finds widgets by object name, acts on them and reads the results
// back. Changes are also made directly on the service or controller, to prove that an open sheet
// follows them. Time comes from a manual clock, so delayed saves happen only when a test advances
// it. Screenshot tests write pictures and check only that saving them succeeded.
const QString kShotDir = QStringLiteral(VIRNAK_EFFECTS_SCREENSHOT_DIR);
constexpr l10n::Lang kLangs[] = {l10n::Lang::En, l10n::Lang::Ko, l10n::Lang::Ja, l10n::Lang::Zh};

// Runs several rounds because handling one event can post another, and a single pass would leave
// the later ones waiting. Each round also closes a UI frame.
void pump() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ui::Frame::end();
    }
}

/// Drags the slider from one value through the others and lets go.
void drag(ui::Slider* slider, std::initializer_list<double> values) {
    // The list must hold at least one value: the first is dereferenced for the press and the last
    // for the release.
    auto it = values.begin();
    QTest::mousePress(slider, Qt::LeftButton, {}, slider->pointForValue(*it));
    for (++it; it != values.end(); ++it) {
        // A move event has no button that changed, hence NoButton, while LeftButton is given as
        // held. Without the held button the slider would see a hover, not a drag.
        QMouseEvent move(QEvent::MouseMove, slider->pointForValue(*it), slider->mapToGlobal(slider->pointForValue(*it)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &move);
    }
    // The release lands on the last value, so the pointer doesn't jump and the final value is the
    // one the caller listed last.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, slider->pointForValue(*std::prev(values.end())));
}

/// A navigator holding a page, on the manual clock of the fixture it is part of.
struct SheetHost : testing_support::ShownNavigator {
    explicit SheetHost(base::ManualClock& clock) : ShownNavigator(QSize(1280, 720), &clock) {}
    /// A widget of the sheet on top (a popped sheet may linger until its deferred deletion).
    template <typename T = QWidget>
    T* find(const QString& name) const {
        // The search is limited to the top route, so a popped sheet with the same object names
        // can't be found by mistake.
        const ui::Route* top = navigator->top();
        QWidget* content = top != nullptr ? top->content() : nullptr;
        if (content == nullptr) return nullptr;
        // `findChild` looks only at descendants, so the content widget itself has to be compared
        // first. The result is null if the name matches but the type doesn't.
        if (content->objectName() == name) return dynamic_cast<T*>(content);
        return content->findChild<T*>(name);
    }
    // Creates the directory when needed and puts the language code in the file name, so the
    // languages don't overwrite each other's pictures.
    void save(const QString& name, l10n::Lang lang) const {
        QDir().mkpath(kShotDir);
        EXPECT_TRUE(navigator->grab().toImage().save(
            QStringLiteral("%1/%2_%3.png").arg(kShotDir, name, l10n::langCode(lang))));
    }
};

// --- Sound settings sheet --------------------------------------------------------------------------

class SoundSettingsSheetTest : public audio_test::ServiceTest {
protected:
    // The base set-up and the service start come first, and only then is the navigator built on
    // the fixture's clock.
    void SetUp() override {
        ServiceTest::SetUp();
        startService();
        host = std::make_unique<SheetHost>(clock);
    }
    // The navigator and its sheets go before the speech settings they were opened with. In the
    // opposite order a sheet could outlive an object it refers to.
    void TearDown() override {
        host.reset();
        speeches.clear();
    }

    // Every call creates new speech settings over the same `preferences`, so stored values carry
    // over from one sheet to the next within a test. `speech` points to the newest.
    void open(l10n::Lang lang = l10n::Lang::En, bool staging = false) {
        speeches.push_back(std::make_unique<voice::TovanSettings>(preferences, staging));
        speech = speeches.back().get();
        // The speaking callback is replaced by one that only records the text and the flag and
        // reports success, so a test can count what would have been said.
        game_settings::SoundSettingsSheetDeps deps{*service, *speech,
                                                   [this](QString text, bool waitForReady) -> QCoro::Task<bool> {
                                                       spoken.push_back({text, waitForReady});
                                                       co_return true;
                                                   },
                                                   staging};
        // The task returned by `show` is kept in the fixture while the sheet is open; opening
        // another sheet replaces it.
        showing.emplace(SoundSettingsSheet::show(*host->navigator, lang, std::move(deps)));
        pump();
        ASSERT_NE(host->find(QStringLiteral("soundSettingsSheet")), nullptr);
    }
    // Slider names are built from the category name, as in `volume_effects`. Renaming a category
    // or the prefix in the sheet makes this return null.
    ui::Slider* slider(SoundCategory category) const {
        return host->find<ui::Slider>(QStringLiteral("volume_") + QString::fromUtf8(game_audio::categoryName(category)));
    }
    // The percentage label shares its slider's name plus `_percent`, which is why this takes a
    // name and also serves the voice volume.
    QString percent(const QString& sliderName) const {
        return host->find<QLabel>(sliderName + QStringLiteral("_percent"))->text();
    }
    // Counts the writes to the sound record only. Tests compare it with an earlier count, so
    // writes made during set-up don't matter.
    int soundSaves() const { return int(storage.writes.count(QStringLiteral("sound_settings_v1"))); }

    struct Spoken {
        QString text;
        bool waitForReady;
    };
    // Holds the speech settings' values, apart from `storage`, where the sound record is written.
    audio_test::RecordingKeyValueStore preferences;
    std::vector<std::unique_ptr<voice::TovanSettings>> speeches;  // each sheet's, kept while it may live
    voice::TovanSettings* speech = nullptr;
    std::vector<Spoken> spoken;
    std::optional<QCoro::Task<>> showing;
    std::unique_ptr<SheetHost> host;
};

// Muting covers the sound categories only. The companion voice has its own switch and volume, and
// both must stay enabled.
TEST_F(SoundSettingsSheetTest, muteDisablesTheFiveSlidersButLeavesTheCompanionVoiceUsable) {
    open();
    auto* mute = host->find<QAbstractButton>(QStringLiteral("muteButton"));
    EXPECT_EQ(mute->toolTip(), QStringLiteral("Mute all"));
    QTest::mouseClick(mute, Qt::LeftButton);
    EXPECT_TRUE(service->muted().value());
    for (SoundCategory category : game_audio::kAllSoundCategories) EXPECT_FALSE(slider(category)->isEnabled());
    EXPECT_EQ(mute->toolTip(), QStringLiteral("Unmute"));
    EXPECT_TRUE(host->find(QStringLiteral("voiceAssistantSwitch"))->isEnabled());
    EXPECT_TRUE(host->find(QStringLiteral("voiceVolume"))->isEnabled());

    // A disabled slider ignores the pointer.
    drag(slider(SoundCategory::bgm), {0.1, 0.2});
    // The volume must still be the default, because nothing in this test changed it before the
    // attempted drag.
    EXPECT_DOUBLE_EQ(service->volume(SoundCategory::bgm).value(), game_audio::defaultVolume(SoundCategory::bgm));

    // Unmuted elsewhere (a spoken command): the sheet follows.
    service->setMuted(false);
    for (SoundCategory category : game_audio::kAllSoundCategories) EXPECT_TRUE(slider(category)->isEnabled());
    EXPECT_EQ(mute->toolTip(), QStringLiteral("Mute all"));
}

TEST_F(SoundSettingsSheetTest, aDraggedVolumeFollowsEveryMovementAndIsSavedOnceAfterTheBurst) {
    open();
    // Taken after opening, so a write caused by opening the sheet would not be counted as part of
    // the drag.
    const int savesBefore = soundSaves();
    drag(slider(SoundCategory::effects), {0.2, 0.5, 0.8, 0.33});
    // The tolerance of 0.01 is needed because a value is turned into a pointer position and back,
    // which can lose a little to whole pixels.
    EXPECT_NEAR(service->volume(SoundCategory::effects).value(), 0.33, 0.01);
    EXPECT_EQ(percent(QStringLiteral("volume_effects")), QStringLiteral("33"));
    // The save waits 400 ms after the last change: at 399 ms nothing has been written, and one
    // more millisecond triggers the write.
    clock.advance(399);
    EXPECT_EQ(soundSaves(), savesBefore) << "nothing is written during the burst";
    clock.advance(1);
    EXPECT_EQ(soundSaves(), savesBefore + 1);
    const auto stored = nlohmann::json::parse(storage.values.value(QStringLiteral("sound_settings_v1")).toStdString());
    EXPECT_NEAR(stored["volumes"]["effects"].get<double>(), 0.33, 0.01);
    // A long further wait shows that the burst left one pending save, not one for each movement.
    clock.advance(2000);
    EXPECT_EQ(soundSaves(), savesBefore + 1);

    // A change made elsewhere shows at once.
    service->setVolume(SoundCategory::master, 0.456);
    // The slider takes the exact 0.456, while the label rounds 45.6 to 46. The close tolerance
    // shows that a value set from outside isn't rounded to whole percents.
    EXPECT_NEAR(slider(SoundCategory::master)->value(), 0.456, 1e-9);
    EXPECT_EQ(percent(QStringLiteral("volume_master")), QStringLiteral("46"));
}

TEST_F(SoundSettingsSheetTest, releasingTheVoiceVolumeSpeaksTheGreetingInTheDisplayLanguage) {
    const std::pair<l10n::Lang, const char*> cases[] = {
        {l10n::Lang::En, "Hi, I'm Eluma."},
        {l10n::Lang::Ko, "안녕하세요, eluma예요."},
        {l10n::Lang::Zh, "你好，我是eluma。"},
    };
    for (const auto& [lang, greeting] : cases) {
        // Cleared on each pass so that the count of one below refers to this language's drag
        // alone.
        spoken.clear();
        open(lang);
        auto* volume = host->find<ui::Slider>(QStringLiteral("voiceVolume"));
        drag(volume, {0.9, 0.6, 0.4});
        EXPECT_NEAR(speech->volume().value(), 0.4, 0.01);
        EXPECT_EQ(percent(QStringLiteral("voiceVolume")), QStringLiteral("40"));
        EXPECT_TRUE(preferences.values.contains(QStringLiteral("tovan.volume"))) << "the speech settings store it";
        // The drag passes through three values, so a greeting spoken on every change would give
        // more than one entry.
        ASSERT_EQ(spoken.size(), 1u) << "spoken on release only";
        EXPECT_EQ(spoken[0].text, QString::fromUtf8(greeting));
        EXPECT_TRUE(spoken[0].waitForReady);
        // The sheet is popped before the next language opens, so each pass works on its own sheet.
        host->navigator->pop();
        pump();
    }
}

// The volume row depends on the voice switch alone, while the picker row needs both the switch and
// staging. The four cases cover every combination of the two.
TEST_F(SoundSettingsSheetTest, voiceRowsFollowTheSwitchAndThePickerShowsOnlyOnStaging) {
    struct Case {
        bool staging;
        bool voiceOn;
        bool volumeShown;
        bool pickerShown;
    };
    const Case cases[] = {{false, true, true, false}, {true, true, true, true}, {true, false, false, false},
                          {false, false, false, false}};
    for (const Case& c : cases) {
        // The switch setting lives in the service and outlasts a sheet. Without this reset, the
        // third case would leave the voice off and the click in the fourth would turn it on.
        service->setVoiceAssistantEnabled(true);
        open(l10n::Lang::En, c.staging);
        if (!c.voiceOn) QTest::mouseClick(host->find<QAbstractButton>(QStringLiteral("voiceAssistantSwitch")), Qt::LeftButton);
        EXPECT_EQ(service->voiceAssistantEnabled().value(), c.voiceOn);
        EXPECT_EQ(host->find(QStringLiteral("voiceVolumeRow"))->isVisible(), c.volumeShown) << c.staging;
        QWidget* picker = host->find(QStringLiteral("voicePickerRow"));
        // On staging with the voice off, a hidden picker and a missing one both count as not
        // shown. Outside staging the check is stricter: the row must not exist at all.
        EXPECT_EQ(picker != nullptr && picker->isVisible(), c.pickerShown) << c.staging;
        if (!c.staging) {
            EXPECT_EQ(picker, nullptr) << "absent outside staging";
        }
        host->navigator->pop();
        pump();
    }
}

TEST_F(SoundSettingsSheetTest, thePickerChoosesAVoiceAndItsPlayButtonSpeaks) {
    open(l10n::Lang::Ja, true);
    auto* picker = host->find<QComboBox>(QStringLiteral("voicePicker"));
    ASSERT_EQ(picker->count(), 10);
    // The voice is read from the item's data and not from its position, since the stored value is
    // the voice's id. One step down moves the id from 3 to 4.
    EXPECT_EQ(picker->currentData().toInt(), 3);
    EXPECT_TRUE(picker->itemText(0).startsWith(QStringLiteral("♀")));
    EXPECT_TRUE(picker->itemText(9).startsWith(QStringLiteral("♂")));
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(speech->voiceSid().value(), 4);
    EXPECT_EQ(preferences.values.value(QStringLiteral("tovan.voice_sid")), QStringLiteral("4"));
    // Sets the id behind the sheet's back, to check the path from the settings to the picker after
    // the path from picker to settings.
    speech->setVoiceSid(7);
    EXPECT_EQ(picker->currentData().toInt(), 7) << "follows the speech settings";
    QTest::mouseClick(host->find<QAbstractButton>(QStringLiteral("voicePlay")), Qt::LeftButton);
    // Exactly one entry means that neither the key press nor the change from outside spoke; only
    // the play button did.
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0].text, QStringLiteral("こんにちは、elumaです。"));
}

TEST_F(SoundSettingsSheetTest, screenshotsInFourLanguages) {
    service->setVolume(SoundCategory::bgm, 0.35);
    for (l10n::Lang lang : kLangs) {
        open(lang, true);
        host->save(QStringLiteral("sound_settings"), lang);
        QTest::mouseClick(host->find<QAbstractButton>(QStringLiteral("muteButton")), Qt::LeftButton);
        host->save(QStringLiteral("sound_settings_muted"), lang);
        // The muted state is kept by the service, so it has to be undone here or the next
        // language's first picture would show a muted sheet.
        service->setMuted(false);
        host->navigator->pop();
        pump();
    }
}

// --- Graphics settings sheet -----------------------------------------------------------------------

class GraphicsSettingsSheetTest : public ::testing::Test {
protected:
    // All sheets opened in a test share the fixture's one controller, so changes persist from one
    // sheet to the next.
    void open(l10n::Lang lang = l10n::Lang::En) {
        showing.emplace(GraphicsSettingsSheet::show(*host.navigator, lang, controller));
        pump();
        ASSERT_NE(host.find(QStringLiteral("graphicsSettingsSheet")), nullptr);
    }
    // Reads the record as it was saved, so call it only after a change has been stored.
    nlohmann::json stored() const {
        return nlohmann::json::parse(storage.values.value(QStringLiteral("graphics_settings_v1")).toStdString());
    }
    // Segment order matches the levels: 0 is off, 1 is low and 2 is high. The click goes to the
    // centre of the segment's rectangle.
    void clickSegment(int index) {
        auto* segments = host.find<ui::SegmentedControl>(QStringLiteral("particleLevel"));
        QTest::mouseClick(segments, Qt::LeftButton, {}, segments->segmentRect(index).center());
    }

    // Declaration order matters: the controller is built on `storage` and the host on `clock`, so
    // those come first. Destruction runs the other way, so the host and its sheet go before the
    // controller they use.
    base::ManualClock clock;
    audio_test::RecordingKeyValueStore storage;
    GraphicsSettingsController controller{storage};
    SheetHost host{clock};
    std::optional<QCoro::Task<>> showing;
};

TEST_F(GraphicsSettingsSheetTest, choosingHighRaisesTheMotesTheEffectsDrawOnTheNextFrameAndStoresIt) {
    game2d::Game game;
    game.setCanvasSize(QSizeF(800, 600));
    // The lambda asks the controller for the level whenever the particle system calls it. That is
    // how a click on the sheet can reach the effects with no other link between them.
    auto* motes = game.world().add(std::make_unique<vfx::EnvironmentParticleSystem>(1073741822, [this] {
        vfx::AmbienceInputs inputs;
        inputs.particle = controller.value().particle;
        inputs.zoneKey = QStringLiteral("hunt_1");
        return inputs;
    }));
    game.updateTree(1.0 / 60);
    // The starting level is low, which gives 20 motes here; high gives 40 and off gives 0.
    EXPECT_EQ(motes->targetCount(), 20);

    open();
    EXPECT_EQ(host.find<ui::SegmentedControl>(QStringLiteral("particleLevel"))->selected(), int(ParticleLevel::low));
    clickSegment(2);
    EXPECT_EQ(controller.value().particle, ParticleLevel::high);
    EXPECT_EQ(host.find<ui::SegmentedControl>(QStringLiteral("particleLevel"))->selected(), int(ParticleLevel::high));
    // One ordinary frame is enough for the new level to show in the target count.
    game.updateTree(1.0 / 60);
    EXPECT_EQ(motes->targetCount(), 40);
    EXPECT_EQ(stored()["particle"], "high");

    clickSegment(0);
    game.updateTree(1.0 / 60);
    EXPECT_EQ(motes->targetCount(), 0);
    EXPECT_EQ(stored()["particle"], "off");
}

TEST_F(GraphicsSettingsSheetTest, switchesChangeOnlyTheirFieldAndTheSheetFollowsChangesMadeElsewhere) {
    open();
    // Each name serves as both the switch's object name and the key in the stored JSON, and is
    // paired with the field it must change.
    const std::pair<const char*, bool game_settings::GraphicsSettings::*> switches[] = {
        {"colorGrading", &game_settings::GraphicsSettings::colorGrading},
        {"screenShake", &game_settings::GraphicsSettings::screenShake},
        {"showCombo", &game_settings::GraphicsSettings::showCombo},
    };
    for (const auto& [name, field] : switches) {
        auto* toggle = host.find<ui::Switch>(QString::fromLatin1(name));
        ASSERT_TRUE(toggle->isChecked()) << name;
        // Captured again on every pass, because the switches turned off earlier stay off.
        // Comparing the whole record then proves that no other field moved.
        const game_settings::GraphicsSettings before = controller.value();
        QTest::mouseClick(toggle, Qt::LeftButton);
        game_settings::GraphicsSettings expected = before;
        expected.*field = false;
        EXPECT_EQ(controller.value(), expected) << name;
        EXPECT_EQ(stored()[name], false) << name;
    }
    // Choosing the level that is already selected neither changes nor saves anything.
    const int writes = int(storage.writes.size());
    // Segment 1 is low, the level still in force because the loop touched only the switches.
    clickSegment(1);
    EXPECT_EQ(int(storage.writes.size()), writes);

    // The sheet is still open here. The loop had switched `screenShake` off, so seeing it checked
    // again proves that the sheet followed this update.
    controller.update({.particle = ParticleLevel::high, .screenShake = true});
    EXPECT_EQ(host.find<ui::SegmentedControl>(QStringLiteral("particleLevel"))->selected(), int(ParticleLevel::high));
    EXPECT_TRUE(host.find<ui::Switch>(QStringLiteral("screenShake"))->isChecked());
}

TEST_F(GraphicsSettingsSheetTest, screenshotsInFourLanguages) {
    controller.update({.particle = ParticleLevel::high, .screenShake = false});
    for (l10n::Lang lang : kLangs) {
        open(lang);
        host.save(QStringLiteral("graphics_settings"), lang);
        host.navigator->pop();
        pump();
    }
}

}  // namespace
