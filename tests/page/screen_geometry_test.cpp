// Every dialog, sheet, panel and overlay the program opens fits its window: the application's real root,
// signed in and in the zone over the local stack, opens each screen through its own opener or control,
// in each display language, and one geometry rule checks it (its surface inside the window, every
// visible button, label and row inside its surface) when opened at the desktop's 1280 x 720, after the
// window has shrunk to 960 x 540 with it open, and when opened in that small window. Pictures of each
// screen go to the build tree to look at.
#include <QDir>
#include <QScrollArea>
#include <QTemporaryDir>
#include <map>
#include <QTest>

#include "engine/method_channel.h"
#include "features/about/about_sheet.h"
#include "features/auth/entry_dialogs.h"
#include "features/auth/entry_texts.h"
#include "features/auth/terms_sheet.h"
#include "features/character/character_texts.h"
#include "features/dm/social_entry.h"
#include "features/game/game_page.h"
#include "features/game/game_page_dialogs.h"
#include "features/game/game_page_texts.h"
#include "features/game/hud/destination_sheet.h"
#include "features/game/hud/potion_sheets.h"
#include "features/game/sheets/expedition_report_sheet.h"
#include "features/game/sheets/guide_sheet.h"
#include "features/game/sheets/onboarding_topic_sheet.h"
#include "features/game/sheets/supply_crate_dialog.h"
#include "features/group_chat/group_chat_entry.h"
#include "game2d/camera_component.h"
#include "game2d/view/game_view.h"
#include "root_game_fixture.h"
#include "services/voice/speech_model_pins.h"
#include "shell/app_services.h"
#include "started_app_services.h"
#include "state/board_repository.h"
#include "storage/in_memory_key_value_store.h"
#include "support/route_geometry.h"
#include "support/text_contrast.h"
#include "ui/button.h"
#include "world/iso_hunt_game.h"
#include "world/render/remote_player_component.h"
#include "world/render/town_npc_component.h"

namespace {

using page_test::startAppServices;
using testing_support::runTask;

/// The window sizes every screen is checked at: the desktop's default and the small window.
const QSize kDefaultWindow(1280, 720);
const QSize kSmallWindow(960, 540);

class ScreenGeometry;

/// Screens that do not fit yet, by what is wrong: they still run, and print their faults instead of
/// failing; a pass says to take them off.
const std::map<std::string, std::string> kKnownFaults = {};

/// One screen of the table: how it opens, and the object it shows by.
struct Screen {
    const char* name;
    std::function<void(ScreenGeometry&)> open;
    /// The visible widget it shows by (the route's content or the overlay).
    const char* shows;
    /// An overlay over the game page rather than a route of the navigator.
    bool overlay = false;
};

class ScreenGeometry : public page_test::RootGame, public testing::WithParamInterface<const char*> {
public:
    ScreenGeometry() { localeName = QString::fromLatin1(GetParam()); }

    using RootGame::navigator;
    engine::BinaryMessenger& platform() { return pair_.platform(); }

    game::GamePage* page = nullptr;
    game::IsoHuntGame* game() const { return page ? page->game() : nullptr; }
    l10n::Lang lang() const { return root->lang(); }

    /// Clicks the visible control of that name (scrolled into view first, as a player does).
    void tap(const char* name) {
        QWidget* target = nullptr;
        waitFor([&] { return (target = shownWidget(QString::fromLatin1(name))) != nullptr; });
        if (target == nullptr) {
            ADD_FAILURE() << "no visible control " << name;
            return;
        }
        for (QWidget* w = target->parentWidget(); w; w = w->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(w)) scroll->ensureWidgetVisible(target);
        pump();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        pump();
    }
    /// Clicks tab `index` of five of the visible tab bar of that name.
    void tapTab(const char* name, int index) {
        QWidget* bar = nullptr;
        waitFor([&] { return (bar = shownWidget(QString::fromLatin1(name))) != nullptr; });
        if (bar == nullptr) {
            ADD_FAILURE() << "no visible tab bar " << name;
            return;
        }
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() * (2 * index + 1) / 10, bar->height() / 2));
        pump();
    }
    /// Clicks in the world on the first town character (`npc`) or the first other player.
    void tapInWorld(bool npc) {
        std::optional<QPoint> at;
        waitFor([&] {
            game::IsoHuntWorld& w = game()->isoWorld();
            // Aimed at the body, above the feet.
            if (npc && !w.townNpcs.empty()) at = onView(w.townNpcs.begin()->second->position() - QPointF(0, 40));
            if (!npc && !w.remotePcs.empty()) at = onView(w.remotePcs.begin()->second->position() - QPointF(0, 40));
            return at.has_value();
        });
        if (!at) {
            ADD_FAILURE() << "nobody of that kind on screen";
            return;
        }
        QTest::mouseClick(page->gameView()->surface(), Qt::LeftButton, {}, *at);
        pump();
    }

    /// The visible widget whose name is `name`, or starts with it when it ends in "_"; the newest one
    /// when there are several.
    QWidget* shownWidget(const QString& name) const {
        const bool prefix = name.endsWith(QLatin1Char('_'));
        QWidget* found = nullptr;
        for (QWidget* widget : prefix ? root->findChildren<QWidget*>() : root->findChildren<QWidget*>(name)) {
            const bool match = prefix ? widget->objectName().startsWith(name) : widget->objectName() == name;
            if (match && widget->isVisible()) found = widget;
        }
        return found;
    }

    /// Runs the zone in 16 ms steps until `done`, for at most `realMs` of real time.
    bool waitFor(const std::function<bool()>& done, int realMs = testing_support::kEventCeilingMs) {
        QElapsedTimer real;
        real.start();
        while (!done() && real.elapsed() < realMs) {
            pump(1);
            zoneClock.advance(16);
            QThread::msleep(1);
        }
        return done();
    }

    std::vector<QCoro::Task<>> opened;

protected:
    void SetUp() override {
        startAppServices(localeName);
        RootGame::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // One other player walks about near the spawn, so that there is someone to select.
        world.reset();
        zonepeer::ZoneWorldLayout layout;
        layout.spawn = QPointF(20, -1186);
        layout.minCm = -9000;
        layout.maxCm = 9000;
        layout.monsterCount = 4;
        layout.monsterSpread = 600;
        layout.wandererCount = 1;
        layout.wandererSpread = 150;
        world = std::make_unique<zonepeer::ZoneWorld>(*zonePeer, zoneClock, 11, layout);
        world->start();
        // A post for the board's post view.
        const auto post = runTask(social::BoardRepository(*client_, *controller_->session())
                                      .postCreate(QStringLiteral("free"), QStringLiteral("Selling armor"),
                                                  QStringLiteral("Cheap")));
        ASSERT_TRUE(post);
        page = enterZone();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitFor([&] { return shownWidget(QStringLiteral("hud-menu")) != nullptr; }));
    }

    void TearDown() override {
        opened.clear();
        RootGame::TearDown();
    }

    std::optional<QPoint> onView(QPointF worldPoint) {
        if (!page->gameView()) return std::nullopt;
        const QPoint p = game()->camera().localToGlobal(worldPoint).toPoint();
        if (!page->gameView()->surface()->rect().contains(p)) return std::nullopt;
        return p;
    }

    /// Back to the bare game page: every route above it closed, an open trade ended.
    void backToGame() {
        if (game() && game()->trade.value()) game()->trade.setValue(std::nullopt);
        for (int i = 0; i < 8 && navigator().top() && navigator().top()->content() != page; ++i) {
            navigator().pop();
            pump();
        }
        settle(1);
    }

    /// The text and outlined buttons of the top route whose label does not stand out from what lies
    /// behind it (below 3:1, the least a control's text may have).
    QStringList illegibleTextButtons() {
        const ui::Route* top = navigator().top();
        if (top == nullptr || top->content() == nullptr) return {};
        const QImage picture = root->grab().toImage();
        QStringList found;
        for (QAbstractButton* widget : top->content()->findChildren<QAbstractButton*>()) {
            auto* button = dynamic_cast<ui::Button*>(widget);
            if (button == nullptr || button->style() == ui::Button::Style::filled || button->text().isEmpty() || !button->isVisible() ||
                !button->isEnabled())
                continue;
            const QRect box(button->mapTo(root.get(), QPoint(0, 0)), button->size());
            const double ratio = testing_support::textContrastIn(picture, box);
            if (ratio < 3.0)
                found << QStringLiteral("text button %1 \"%2\" stands out %3:1")
                             .arg(button->objectName(), button->text())
                             .arg(ratio, 0, 'f', 1);
        }
        return found;
    }

    /// The geometry faults of what is open above the game page (or of the overlay `shows`).
    QStringList faults(const Screen& screen) {
        if (!screen.overlay) return testing_support::routeGeometryFaults(navigator(), 1) + illegibleTextButtons();
        QWidget* overlay = shownWidget(QString::fromLatin1(screen.shows));
        if (overlay == nullptr) return {QStringLiteral("the overlay is gone")};
        return testing_support::widgetGeometryFaults(QString::fromLatin1(screen.name), overlay, &navigator(),
                                                     navigator().rect());
    }
};

const std::vector<Screen>& screens() {
    namespace ct = character_texts;
    namespace et = entry_texts;
    namespace gt = game_page_texts;
    using S = ScreenGeometry;
    static const std::vector<Screen> all{
        // The HUD and the control pad.
        {"groupChatSheet", [](S& s) { s.tap("hud-chat"); }, "groupChatSheet"},
        {"aiChatSheet", [](S& s) { s.tap("hud-chat"); s.tapTab("chatTabs", 4); }, "aiChatSheet"},
        {"boardSheet", [](S& s) { s.tap("hud-board"); }, "boardSheet"},
        {"boardPostView", [](S& s) { s.tap("hud-board"); s.tap("post_"); }, "boardPostView"},
        // A category first: Write before the categories have loaded only says there are none.
        {"boardWriteView", [](S& s) { s.tap("hud-board"); s.tap("chip_"); s.tap("boardWrite"); }, "boardWriteView"},
        {"guideSheet", [](S& s) { s.tap("hud-guide"); }, "guideSheet"},
        {"gearSheet", [](S& s) { s.tap("control-inventory"); }, "gearSheet"},
        {"gearPotionsTab", [](S& s) { s.tap("control-inventory"); s.tap("gearTab_potions"); }, "potionTile_potion_hp"},
        // With the HP potion automatic the sheet shows its HP-threshold row: its tallest form.
        {"autoAttackSettingsSheet",
         [](S& s) {
             game::AutoPotionSettings potions = s.game()->autoPotion.value();
             potions.hpEnabled = true;
             s.game()->autoPotion.setValue(potions);
             s.tap("control-autoHuntSettings");
         },
         "auto-attack-settings-sheet"},
        // The control menu and what it opens.
        {"controlMenu", [](S& s) { s.tap("hud-menu"); }, "control-menu"},
        {"leaveDialog", [](S& s) { s.tap("hud-menu"); s.tap("control-menu-characters"); }, "leaveDialog"},
        {"logoutDialog", [](S& s) { s.tap("hud-menu"); s.tap("control-menu-log-out"); }, "logoutDialog"},
        {"destinationSheet", [](S& s) { s.tap("hud-menu"); s.tap("control-menu-travel"); }, "destination-sheet"},
        {"leaderboardSheet", [](S& s) { s.tap("hud-menu"); s.tap("control-menu-leaderboard"); }, "leaderboardSheet"},
        {"dmListPage", [](S& s) { s.tap("hud-menu"); s.tap("control-menu-messages"); }, "dmListPage"},
        {"blockedListSheet", [](S& s) { s.tap("hud-menu"); s.tap("control-menu-blocked-users"); }, "blockedListSheet"},
        {"soundSettingsSheet", [](S& s) { s.tap("hud-menu"); s.tap("control-menu-sound-settings"); }, "soundSettingsSheet"},
        {"graphicsSettingsSheet", [](S& s) { s.tap("hud-menu"); s.tap("control-menu-graphics"); }, "graphicsSettingsSheet"},
        {"labelSettings", [](S& s) { s.tap("hud-menu"); s.tap("control-menu-overhead-display"); }, "control-visual-options"},
        {"aboutInMenu", [](S& s) { s.tap("hud-menu"); s.tap("control-menu-about"); }, "aboutView"},
        {"gameInfoDialog", [](S& s) { s.tap("hud-menu"); s.tap("control-menu-game-info"); }, "game-info-dialog"},
        // The world: another player and the town characters.
        {"remotePlayerPanel", [](S& s) { s.tapInWorld(false); }, "remote-player-context-panel", true},
        {"townNpcSheet", [](S& s) { s.tapInWorld(true); }, "townNpcSheet"},
        {"questSheet", [](S& s) { s.tapInWorld(true); s.tap("npcOption_quests"); }, "questSheet"},
        {"npcExchangeSheet", [](S& s) { s.tapInWorld(true); s.tap("npcOption_exchange"); }, "npcExchangeSheet"},
        {"missionSheet", [](S& s) { s.tapInWorld(true); s.tap("npcOption_mission"); }, "missionSheet"},
        // With points to spend the choice shows its stat buttons: its tallest form.
        {"lvUpStatChoice",
         [](S& s) {
             s.game()->lvUpPoints.setValue(zone::LvUpPointsEvent{.points = 2});
             s.tapInWorld(true);
             s.tap("npcOption_stats");
         },
         "lvUpStatChoice"},
        // What the game and the page open on their own.
        {"potionSheet", [](S& s) { s.opened.push_back(hud::showPotionSheet(s.page, *s.game())); }, "potion-sheet"},
        {"autoCombatSheet", [](S& s) { s.opened.push_back(hud::showAutoCombatSheet(s.page, *s.game())); },
         "auto-combat-sheet"},
        {"supplyCrateDialog",
         [](S& s) {
             s.opened.push_back(sheets::showSupplyCrateDialog(s.navigator(), *s.game(),
                                                              QStringLiteral("container_recovered_supply"), s.lang()));
         },
         "supplyCrateDialog"},
        {"expeditionReportSheet",
         [](S& s) {
             state::ExpeditionReport report{.xp = 12500, .elapsedMin = 184, .huntZoneId = QStringLiteral("gangnam_park"),
                                            .pcLv = 12, .newLv = 14, .leveledUp = true,
                                            .grantedGear = QStringLiteral("s1_weapon")};
             s.opened.push_back(sheets::showExpeditionReportSheet(s.navigator(), s.lang(), report));
         },
         "expeditionReportSheet"},
        {"gameRulesSheet", [](S& s) { s.opened.push_back(sheets::showGameRulesSheet(s.navigator(), s.lang(), {})); },
         "guideSheet"},
        {"onboardingTopicSheet",
         [](S& s) {
             s.opened.push_back([](S& s) -> QCoro::Task<> {
                 co_await sheets::showOnboardingTopicSheet(s.navigator(), onboarding_texts::ObTopic::comm, s.lang());
             }(s));
         },
         "onboarding-sheet-title"},
        {"dmConversationSheet",
         [](S& s) {
             s.opened.push_back(social_entry::showDmConversationSheet(s.page, QStringLiteral("peer-id"),
                                                                      QStringLiteral("Wanderer")));
         },
         "dmChatView"},
        {"tradeOverlay",
         [](S& s) {
             zone::TradeState trade;
             trade.tradeId = 7;
             trade.peerId = 2;
             trade.peerName = QStringLiteral("Wanderer");
             trade.own.potions.set(QStringLiteral("potion_hp"), 20);
             trade.peer.gear.set(QStringLiteral("s1_weapon"), 1);
             s.game()->trade.setValue(trade);
         },
         "tradeOverlay", true},
        {"exitDialog", [](S& s) { s.opened.push_back([](S& s) -> QCoro::Task<> { co_await s.page->onExitRequested(); }(s)); },
         "exitDialog"},
        {"closeDialog",
         [](S& s) {
             engine::MethodChannel lifecycle(s.platform(), "virnak/lifecycle");
             lifecycle.invokeMethod("onCloseRequested");
         },
         "closeDialog"},
        {"connectionLostDialog",
         [](S& s) {
             const l10n::Lang l = s.lang();
             s.navigator().showDialog(
                 game::buildGameDialog(QStringLiteral("connectionLostDialog"), gt::kLostTitle.in(l), gt::kLostMessage.in(l),
                                       {{QStringLiteral("connectionLostDialogButton"), gt::kLostButton.in(l), true, true}}),
                 QStringLiteral("connectionLostDialog"));
         },
         "connectionLostDialog"},
        // The entry's confirmations, as the character list, the profile and the log-out ask them.
        {"characterDeleteDialog",
         [](S& s) {
             const l10n::Lang l = s.lang();
             entry::showConfirmDialog(s.navigator(), QStringLiteral("characterDeleteDialog"), ct::kDeleteCharacter.in(l),
                                      ct::deleteQuestion(l, QStringLiteral("Hunter")), ct::kCancel.in(l),
                                      ct::kDelete.in(l), true);
         },
         "characterDeleteDialog"},
        {"deleteAccountDialog",
         [](S& s) {
             const l10n::Lang l = s.lang();
             entry::showConfirmDialog(s.navigator(), QStringLiteral("deleteAccountDialog"), et::kDeleteAccount.in(l),
                                      et::kDeleteQuestion.in(l), et::kCancel.in(l), et::kDeleteAccount.in(l), true);
         },
         "deleteAccountDialog"},
        {"aboutSheet", [](S& s) { s.opened.push_back(entry::showAboutSheet(s.page)); }, "aboutView"},
        // The sign-up page's documents.
        {"termsSheet", [](S& s) { s.opened.push_back(entry::TermsSheet::show(s.navigator(), s.lang(), true)); },
         "termsSheet"},
        {"privacySheet", [](S& s) { s.opened.push_back(entry::TermsSheet::show(s.navigator(), s.lang(), false)); },
         "termsSheet"},
    };
    return all;
}

TEST_P(ScreenGeometry, everyScreenFitsTheWindowAtItsDefaultAndItsSmallSize) {
    const QString shotDir = QDir(QStringLiteral(VIRNAK_PAGE_SCREENSHOT_DIR "/geometry")).filePath(localeName);
    QDir().mkpath(shotDir);
    const auto sizeName = [](QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); };
    for (const Screen& screen : screens()) {
        SCOPED_TRACE(screen.name);
        const QString shows = QString::fromLatin1(screen.shows);
        /// What does not fit now, one line per fault; a picture of the window.
        const auto check = [&](const QString& when, bool picture) {
            QStringList found;
            if (!waitFor([&] { return shownWidget(shows) != nullptr; })) {
                found << QStringLiteral("nothing named %1 shows").arg(shows);
            } else {
                settle(1);
                found = faults(screen);
                if (picture)
                    root->grab().save(QDir(shotDir).filePath(QStringLiteral("%1_%2.png").arg(QLatin1String(screen.name), when)));
            }
            const std::string where = std::string(screen.name) + " " + when.toStdString();
            const auto known = kKnownFaults.find(screen.name);
            if (known != kKnownFaults.end())
                std::printf("[geometry] %s (%s): %s\n", where.c_str(), known->second.c_str(),
                            found.isEmpty() ? "fits now: take it off the list" : qPrintable(found.join(QStringLiteral("; "))));
            else
                EXPECT_EQ(found.join(QLatin1Char('\n')).toStdString(), "") << where;
        };
        const auto close = [&] {
            backToGame();
            ASSERT_TRUE(waitFor([&] { return navigator().top() && navigator().top()->content() == page; }))
                << "back on the game page after " << screen.name;
        };
        // Opened at the default size, then the window shrinks with the screen open.
        root->resize(kDefaultWindow);
        settle(1);
        screen.open(*this);
        check(sizeName(kDefaultWindow), true);
        root->resize(kSmallWindow);
        check(QStringLiteral("shrunk to ") + sizeName(kSmallWindow), false);
        ASSERT_NO_FATAL_FAILURE(close());
        // Opened in the small window.
        screen.open(*this);
        check(sizeName(kSmallWindow), true);
        ASSERT_NO_FATAL_FAILURE(close());
    }
    root->resize(kDefaultWindow);
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenGeometry, testing::Values("en", "ko", "ja", "zh"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
