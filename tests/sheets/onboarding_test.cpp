// The new-player onboarding card on real widgets, with a game object fed by the zone peer and the
// preferences in a real store on disk.
#include <QAbstractButton>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "features/game/hud/voice_ui_registry.h"
#include "features/game/sheets/new_pc_onboarding.h"
#include "features/game/sheets/onboarding_parts.h"
#include "services/preferences_store.h"
#include "sheets_fixture.h"
#include "support/paint_watch.h"
#include "ui/motion.h"

namespace {

using onboarding_texts::ObTopic;
using sheets::NewPcOnboarding;
using sheets_test::Client;
using testing_support::PaintWatch;

class OnboardingTest : public sheets_test::SheetsTest {
protected:
    void SetUp() override {
        SheetsTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        QString error;
        store = core::PreferencesStore::open(dir.filePath(QStringLiteral("preferences.json")), &error);
        ASSERT_TRUE(store) << error.toStdString();
    }

    void TearDown() override {
        onboarding = nullptr;
        delete host.data();
        SheetsTest::TearDown();
    }

    void enter(const QString& characterId, int width = 1000) {
        game::IsoHuntGameOptions options;
        options.characterId = characterId;
        connect(client, QStringLiteral("Ana"), std::move(options));
        show(width);
    }

    /// The card in a host the size of a game screen, as the HUD places it.
    void show(int width = 1000, l10n::Lang lang = l10n::Lang::En, game::IsoHuntGame* game = nullptr) {
        delete host.data();
        host = new QWidget(top());
        host->setGeometry(0, 0, width, 720);
        host->show();
        storage::KeyValueStore* prefs = store.get();
        onboarding = new NewPcOnboarding(game ? *game : *client.game, false, lang,
                                         [prefs]() -> QCoro::Task<storage::KeyValueStore*> { co_return prefs; }, host);
        pump();
    }

    bool cardShown() const { return onboarding && onboarding->isVisible(); }
    QString count() const {
        return onboarding->findChild<QLabel*>(QStringLiteral("onboarding-progress-count"))->text();
    }
    bool hasMarker(ObTopic topic, const char* suffix) const {
        const QString name = QStringLiteral("onboarding-card-") + QLatin1String(onboarding_texts::topicName(topic)) +
                             QLatin1String(suffix);
        QWidget* marker = onboarding->findChild<QWidget*>(name);
        return marker != nullptr && marker->isVisibleTo(onboarding);
    }

    void tap(ObTopic topic) {
        QWidget* card = onboarding->card(topic);
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        pump();
    }
    /// Presses a button of the topic sheet on top and lets it close.
    void pressInSheet(const QString& button) {
        QWidget* widget = inTop(button);
        ASSERT_NE(widget, nullptr) << button.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        pump();
        clock.advance(400);
        pump();
    }
    void read(ObTopic topic) {
        tap(topic);
        pressInSheet(QStringLiteral("onboarding-got-it"));
    }
    std::optional<QString> stored(const QString& characterId) {
        std::optional<QString> value;
        QCoro::waitFor([&]() -> QCoro::Task<> { value = co_await store->read(NewPcOnboarding::doneKey(characterId)); }());
        return value;
    }

    QTemporaryDir dir;
    std::unique_ptr<core::PreferencesStore> store;
    Client client;
    Client second;  // a later entry with the same character
    QPointer<QWidget> host;
    NewPcOnboarding* onboarding = nullptr;
};

TEST_F(OnboardingTest, ShownForANewCharacterUntilAllThreeAreReadAndNeverAgain) {
    enter(QStringLiteral("char-ana"));
    ASSERT_TRUE(cardShown());
    EXPECT_EQ(count(), QStringLiteral("0/3"));
    EXPECT_TRUE(hasMarker(ObTopic::hunt, "-next"));
    EXPECT_TRUE(hasMarker(ObTopic::mission, "-unread"));

    tap(ObTopic::hunt);
    EXPECT_FALSE(cardShown()) << "the card hides while its sheet is open";
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(top()->objectName(), QStringLiteral("onboarding-topic-sheet-hunt"));
    pressInSheet(QStringLiteral("onboarding-got-it"));
    ASSERT_TRUE(cardShown());
    EXPECT_EQ(count(), QStringLiteral("1/3"));
    EXPECT_TRUE(hasMarker(ObTopic::hunt, "-read"));
    EXPECT_TRUE(hasMarker(ObTopic::hunt, "-read-slot"));
    EXPECT_TRUE(hasMarker(ObTopic::mission, "-next"));

    // Closing a sheet any other way leaves its topic unread.
    tap(ObTopic::mission);
    pressInSheet(QStringLiteral("onboarding-sheet-close"));
    EXPECT_TRUE(cardShown());
    EXPECT_EQ(count(), QStringLiteral("1/3"));
    EXPECT_TRUE(hasMarker(ObTopic::mission, "-next"));

    // Any order; the next marker stays on the first unread topic.
    read(ObTopic::comm);
    EXPECT_EQ(count(), QStringLiteral("2/3"));
    EXPECT_TRUE(hasMarker(ObTopic::mission, "-next"));
    EXPECT_TRUE(client.game->onboardingPending.value());
    EXPECT_EQ(stored(QStringLiteral("char-ana")), std::nullopt);

    read(ObTopic::mission);
    EXPECT_FALSE(cardShown());
    EXPECT_FALSE(client.game->onboardingPending.value());
    EXPECT_EQ(stored(QStringLiteral("char-ana")), QStringLiteral("true"));

    // The next entry with that character: a new game object starts pending, the stored flag ends it.
    Client& again = second;
    game::IsoHuntGameOptions options;
    options.characterId = QStringLiteral("char-ana");
    connect(again, QStringLiteral("Ana2"), std::move(options));
    ASSERT_TRUE(again.game->onboardingPending.value());
    show(1000, l10n::Lang::En, again.game.get());
    ASSERT_TRUE(waitFor([&] { return !again.game->onboardingPending.value(); }));
    EXPECT_FALSE(cardShown());
    delete host.data();
}

TEST_F(OnboardingTest, AboveLevelFourNoCardAndNothingStored) {
    enter(QStringLiteral("char-ana"));
    client.game->attachProgStream(client.session->progressions());
    peer.sendLine(QStringLiteral("PROG 1 0 500 5 0"));
    ASSERT_TRUE(waitFor([&] {
        client.game->update(1.0 / 30);  // one frame of the game view steps the world
        return client.game->level.value() == 5;
    }));
    EXPECT_FALSE(cardShown());
    EXPECT_TRUE(client.game->onboardingPending.value());
    EXPECT_EQ(stored(QStringLiteral("char-ana")), std::nullopt);
}

TEST_F(OnboardingTest, AReadCardTakesNoTapAndAVoiceCloseLeavesTheTopicUnread) {
    enter(QStringLiteral("char-ana"));
    read(ObTopic::hunt);
    const int depth = navigator->depth();
    tap(ObTopic::hunt);
    EXPECT_EQ(navigator->depth(), depth);
    EXPECT_TRUE(cardShown());

    tap(ObTopic::mission);
    ASSERT_TRUE(hud::VoiceUiRegistry::hasOpenSheet());
    EXPECT_TRUE(hud::VoiceUiRegistry::closeTop());
    pump();
    clock.advance(400);
    pump();
    EXPECT_TRUE(cardShown());
    EXPECT_EQ(onboarding->readTopics(), (std::set<ObTopic>{ObTopic::hunt}));
    EXPECT_FALSE(hud::VoiceUiRegistry::hasOpenSheet());
}

TEST_F(OnboardingTest, WithoutACharacterIdItWorksButStoresNothing) {
    enter(QString());
    read(ObTopic::hunt);
    read(ObTopic::mission);
    read(ObTopic::comm);
    EXPECT_FALSE(client.game->onboardingPending.value());
    EXPECT_EQ(stored(QString()), std::nullopt);
}

TEST_F(OnboardingTest, ANarrowScreenGetsCompactCards) {
    enter(QStringLiteral("char-ana"), 440);
    EXPECT_TRUE(onboarding->compact());
    EXPECT_EQ(onboarding->card(ObTopic::hunt)->height(), 164);
    EXPECT_LE(onboarding->width(), 440);
    show(1000);
    EXPECT_FALSE(onboarding->compact());
    EXPECT_EQ(onboarding->card(ObTopic::hunt)->height(), 174);
    EXPECT_EQ(onboarding->width(), 560);
    // 136 above the bottom on a screen at least 620 high.
    EXPECT_EQ(onboarding->geometry().bottom() + 1, 720 - 136);
}

// The game repaints beneath whatever part of the card repaints: while the card waits, only the parts
// whose look follows the pulse repaint (the next topic's card and track, and the star), and only when
// that look takes a step, not at every tick of the pulse.
TEST_F(OnboardingTest, WhileItWaitsOnlyThePulsingPartsRepaintAndOnlyPerStepOfThePulse) {
    ui::Motion::setReducedOverride(false);  // the navigator holds motion still; the pulse needs it
    enter(QStringLiteral("char-ana"));
    ASSERT_TRUE(cardShown());
    const auto frames = [&](int ms) {
        for (int elapsed = 0; elapsed < ms; elapsed += 16) {
            clock.advance(16);
            QCoreApplication::processEvents();
        }
        pump();
    };
    frames(600);  // the next card has risen
    QWidget* hunt = onboarding->card(ObTopic::hunt);
    PaintWatch panel(onboarding), next(hunt), other(onboarding->card(ObTopic::mission)),
        last(onboarding->card(ObTopic::comm));
    frames(NewPcOnboarding::kPulseHalfMs);
    EXPECT_EQ(other.paints, 0);
    EXPECT_EQ(last.paints, 0);
    EXPECT_GE(next.paints, sheets::kPulseSteps / 2) << "the next card follows the pulse";
    EXPECT_LE(next.paints, sheets::kPulseSteps + 1) << "once per step, not per tick";
    // The panel is painted only beneath its pulsing parts, never whole nor around the other cards.
    const auto inPanel = [&](QWidget* card) {
        return card->geometry().translated(card->parentWidget()->mapTo(onboarding, QPoint()));
    };
    EXPECT_FALSE(panel.painted.intersects(inPanel(onboarding->card(ObTopic::mission))));
    EXPECT_FALSE(panel.painted.intersects(inPanel(onboarding->card(ObTopic::comm))));
    EXPECT_GT(panel.paints, 0);
}

TEST_F(OnboardingTest, ScreenshotsOfTheCardAndItsSheets) {
    game::IsoHuntGameOptions options;
    options.characterId = QStringLiteral("char-shots");
    connect(client, QStringLiteral("Ana"), std::move(options));
    for (l10n::Lang lang : {l10n::Lang::En, l10n::Lang::Ko, l10n::Lang::Ja, l10n::Lang::Zh}) {
        show(1000, lang);
        save(QStringLiteral("onboarding_card_new"), lang);
        for (ObTopic topic : {ObTopic::mission, ObTopic::comm, ObTopic::hunt}) {
            tap(topic);
            clock.advance(400);
            pump();
            save(QStringLiteral("onboarding_sheet_") + QLatin1String(onboarding_texts::topicName(topic)), lang);
            pressInSheet(topic == ObTopic::hunt ? QStringLiteral("onboarding-got-it")
                                                : QStringLiteral("onboarding-sheet-close"));
        }
        save(QStringLiteral("onboarding_card_one_read"), lang);
    }
}

}  // namespace
