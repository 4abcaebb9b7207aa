// The HUD over a game view whose game is connected to the zone test peer: what the player does on the
// pad and the potion bar reaches the peer as zone commands, and game panels dim the controls.
#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <cmath>

#include "world/render/iso_projection.h"

#include "features/game/hud/control_joystick.h"
#include "features/game/hud/design/game_panel.h"
#include "features/game/hud/game_control_pad.h"
#include "features/game/hud/potion_quick_bar.h"
#include "features/game/hud/skill_pad_button.h"
#include "features/game/hud/top_bar.h"
#include "game_data/skill_catalog.h"
#include "hud_fixture.h"

namespace {

using hud_test::HudOverZonePeer;

/// "x y" of the last INPUT line (its tokens after the sequence number).
QString lastInputPair(const QList<zonepeer::ReceivedLine>& inputs) {
    return inputs.isEmpty() ? QString() : inputs.last().line.section(QLatin1Char(' '), 2);
}

/// The INPUT pair the game sends for a screen direction: the world direction, unit length, x 100.
QString worldInput(QPointF screen) {
    const QPointF w = game::screenToWorld(screen);
    const double len = std::hypot(w.x(), w.y());
    return QStringLiteral("%1 %2").arg(std::lround(100 * w.x() / len)).arg(std::lround(100 * w.y() / len));
}

/// Where a widget's centre lies in its window.
QPoint centreInWindow(QWidget* w) { return w->mapTo(w->window(), w->rect().center()); }

TEST_F(HudOverZonePeer, draggingTheJoystickSendsTheRoundedDirectionAndReleaseStops) {
    hud::GameHudOverlay& hud = showHud();
    hud::ControlJoystick* stick = hud.controlPad()->joystick();
    ASSERT_NE(stick, nullptr);
    // The joystick gives a screen direction of length 100; the game sends it as a world direction.
    const struct {
        QPoint drag;
        QPointF screen;
    } drags[] = {{{0, 30}, {0, 100}}, {{30, 0}, {100, 0}}, {{-20, -20}, {-71, -71}}, {{200, 0}, {100, 0}},
                 {{10, 0}, {100, 0}}};
    for (const auto& d : drags) {
        QTest::mousePress(stick, Qt::LeftButton, {}, QPoint(36, 36));
        QTest::mouseMove(stick, QPoint(36, 36) + d.drag);
        EXPECT_EQ(lastInputPair(receivedAfterFrames(QStringLiteral("INPUT"))), worldInput(d.screen))
            << d.drag.x() << "," << d.drag.y();
        QTest::mouseRelease(stick, Qt::LeftButton, {}, QPoint(36, 36) + d.drag);
        EXPECT_EQ(lastInputPair(receivedAfterFrames(QStringLiteral("INPUT"))), QStringLiteral("0 0"));
    }
    // Inside the dead zone the knob moves but nothing is asked of the player.
    peer.clearReceived();
    QTest::mousePress(stick, Qt::LeftButton, {}, QPoint(36, 36));
    QTest::mouseMove(stick, QPoint(45, 36));
    EXPECT_TRUE(stick->active());
    EXPECT_TRUE(receivedAfterFrames(QStringLiteral("INPUT")).isEmpty());
    QTest::mouseRelease(stick, Qt::LeftButton, {}, QPoint(45, 36));
}

/// A full push draws the whole knob, past the joystick's touch box and past the pad's box on the side
/// of the screen edge, while the buttons beside the joystick keep their touches.
TEST_F(HudOverZonePeer, aFullPushShowsTheWholeKnobAndTheButtonsBesideKeepTheirTouches) {
    hud::GameHudOverlay& hud = showHud();
    hud::GameControlPad* pad = hud.controlPad();
    ASSERT_NE(pad, nullptr);
    hud::ControlJoystick* stick = pad->joystick();
    const QPoint centre = pad->joystickCentre().toPoint();
    const auto alphaAt = [&](QPoint offset) { return qAlpha(pad->grab().toImage().pixel(centre + offset)); };
    // 48 px out lies inside the knob on the rim (36 + 15) and outside the face's shadows at rest.
    const QPoint toEdge(48, 0), down(0, 48);
    EXPECT_LT(alphaAt(toEdge), 60) << "nothing drawn there at rest";
    for (const QPoint& push : {toEdge, down}) {
        QTest::mousePress(stick, Qt::LeftButton, {}, QPoint(36, 36));
        QTest::mouseMove(stick, QPoint(36, 36) + push * 4);
        runMs(200);
        EXPECT_GT(alphaAt(push), 150) << "the knob at " << push.x() << "," << push.y();
        // The joystick and its neighbours, three times as large, to look at.
        QDir().mkpath(QStringLiteral(VIRNAK_HUD_SCREENSHOT_DIR));
        const QRect around(centre - QPoint(100, 100), QSize(200, 200));
        pad->grab().toImage().copy(around).scaled(600, 600).save(
            QDir(QStringLiteral(VIRNAK_HUD_SCREENSHOT_DIR)).filePath(QStringLiteral("joystick_push_%1_%2.png").arg(push.x()).arg(push.y())));
        QTest::mouseRelease(stick, Qt::LeftButton, {}, QPoint(36, 36) + push * 4);
        runMs(200);
    }
    QWidget* window = navigator.get();
    QWidget* attack = pad->control(hud::ControlAction::attack);
    // The attack button's touch box reaches to 43 px left of the joystick centre, where the joystick's
    // drawing lies too.
    const QPoint nearStick = pad->mapTo(window, centre + QPoint(-46, -30));
    QWidget* hit = window->childAt(nearStick);
    EXPECT_TRUE(hit == attack || attack->isAncestorOf(hit)) << "the attack button takes the touch";
}

TEST_F(HudOverZonePeer, aSkillButtonStartsItsCooldownRingAndThePeerReceivesTheSkill) {
    hud::GameHudOverlay& hud = showHud();
    zone::InventoryState inventory;
    inventory.ready = true;
    inventory.learnedSkills = {QStringLiteral("skill_scatter_burst")};  // basic, 14 MP, 6 s
    game->inventory.setValue(inventory);
    auto* button = dynamic_cast<hud::SkillPadButton*>(hud.controlPad()->control(hud::ControlAction::skill));
    ASSERT_NE(button, nullptr) << "the basic slot holds the learned skill";
    EXPECT_FALSE(button->cooling());
    EXPECT_EQ(hud.controlPad()->control(hud::ControlAction::skillParty)->property("emptySkillSlot").toBool(), true);

    // Assistive technology hears a button named after the skill.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button->findChild<QWidget*>(QStringLiteral("skill-tap")));
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name),
              catalogs::kSkillCatalog.find(QStringLiteral("skill_scatter_burst"))->displayLabel(l10n::Lang::En));

    QTest::mouseClick(button->findChild<QWidget*>(QStringLiteral("skill-tap")), Qt::LeftButton);
    const auto skills = receivedAfterFrames(QStringLiteral("SKILL"));
    ASSERT_EQ(skills.size(), 1);
    EXPECT_EQ(skills.first().line.section(QLatin1Char(' '), 2), QStringLiteral("skill_scatter_burst"));
    EXPECT_TRUE(button->cooling());
    EXPECT_GT(button->ringFraction(), 0.9);
    EXPECT_EQ(button->secondsShown(), 6);
    runMs(3000);
    EXPECT_NEAR(button->ringFraction(), 0.5, 0.05) << "the ring empties as the cooldown runs";
    EXPECT_EQ(button->secondsShown(), 3);
    QTest::mouseClick(button->findChild<QWidget*>(QStringLiteral("skill-tap")), Qt::LeftButton);
    EXPECT_EQ(receivedAfterFrames(QStringLiteral("SKILL")).size(), 1) << "the game refuses a cooling skill";
    runMs(3200);
    EXPECT_FALSE(button->cooling());
}

TEST_F(HudOverZonePeer, aPotionSlotDrinksItsPotionAndAnEmptyOneIgnoresTaps) {
    hud::GameHudOverlay& hud = showHud();
    zone::InventoryState inventory;
    inventory.ready = true;
    inventory.hpPotions = 3;
    game->inventory.setValue(inventory);
    hud::PotionQuickBar* bar = hud.potionBar();
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar->slotWidget(0), Qt::LeftButton, {}, bar->slotWidget(0)->faceRect().center());
    const auto uses = receivedAfterFrames(QStringLiteral("USEITEM"));
    ASSERT_EQ(uses.size(), 1);
    EXPECT_EQ(uses.first().line.section(QLatin1Char(' '), 2), QStringLiteral("potion_hp"));
    QTest::mouseClick(bar->slotWidget(2), Qt::LeftButton, {}, bar->slotWidget(2)->faceRect().center());
    EXPECT_EQ(receivedAfterFrames(QStringLiteral("USEITEM")).size(), 1) << "no crit potions: the tap does nothing";
}

TEST_F(HudOverZonePeer, anOpenPanelDimsThePadAndPotionBarAndTheyIgnoreInput) {
    hud::GameHudOverlay& hud = showHud();
    QWidget* attack = hud.controlPad()->control(hud::ControlAction::attack);
    QWidget* window = navigator.get();
    const QPoint attackAt = centreInWindow(attack);
    EXPECT_EQ(window->childAt(attackAt), attack) << "the attack button is hit through the window";

    hud::GamePanelRoute::show(*navigator, new QLabel(QStringLiteral("panel")));
    runMs(200);
    EXPECT_DOUBLE_EQ(hud.padSlot()->opacity(), 0.22);
    EXPECT_DOUBLE_EQ(hud.potionSlot()->opacity(), 0.22);
    EXPECT_TRUE(hud.padSlot()->child()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QWidget* hit = window->childAt(attackAt);
    EXPECT_FALSE(hit && hud.padSlot()->isAncestorOf(hit)) << "the dimmed pad takes no touches";
    EXPECT_TRUE(hud.topBar()->isVisible());
    // The dim is the one effect on the pad: an effect nested inside it would break its painting
    // (the test main fails a case on those paint warnings), so the empty skill slot paints its own dim.
    for (QWidget* inner : hud.padSlot()->child()->findChildren<QWidget*>())
        EXPECT_EQ(inner->graphicsEffect(), nullptr) << inner->metaObject()->className();
    window->grab();

    navigator->pop();
    runMs(300);
    EXPECT_DOUBLE_EQ(hud.padSlot()->opacity(), 1.0);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, attackAt);
    EXPECT_FALSE(receivedAfterFrames(QStringLiteral("ATTACK")).isEmpty()) << "the pad works again";
}

TEST_F(HudOverZonePeer, pressesInTheGapsBetweenControlsReachTheWorld) {
    hud::GameHudOverlay& hud = showHud();
    int surfacePresses = 0;
    struct Counter : QObject {
        int* count;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonPress) ++*count;
            return false;
        }
    } counter;
    counter.count = &surfacePresses;
    view->surface()->installEventFilter(&counter);
    QWidget* window = navigator.get();
    // The middle of the screen, and the empty corner of the pad's box above the joystick.
    const QPoint middle = view->mapTo(window, QPoint(kWidth / 2, kHeight / 2 + 40));
    hud::GameControlPad* pad = hud.controlPad();
    const QPoint padGap = pad->mapTo(window, (pad->joystickCentre() + QPointF(-60, -120)).toPoint());
    for (const QPoint at : {middle, padGap}) {
        const int before = surfacePresses;
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_EQ(surfacePresses, before + 1) << at.x() << "," << at.y();
    }
    const int before = surfacePresses;
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centreInWindow(hud.topBar()->menuButton()));
    EXPECT_EQ(surfacePresses, before) << "a control takes its press";
    view->surface()->removeEventFilter(&counter);
}

TEST_F(HudOverZonePeer, hidingThePadShowsItsQuickButtonsAndTheyBringItBack) {
    hud::GameHudOverlay& hud = showHud();
    QTest::mouseClick(hud.controlPad()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(game->controlPadVisible.value());
    EXPECT_EQ(hud.controlPad(), nullptr);
    auto* quick = dynamic_cast<hud::HudIconButton*>(hud.padSlot()->findChild<QWidget*>(QStringLiteral("auto-hunt-quick-button")));
    ASSERT_NE(quick, nullptr);
    QTest::mouseClick(quick, Qt::LeftButton);
    EXPECT_EQ(game->autoCombatMode(), hud::AutoCombatMode::magnetic);
    EXPECT_TRUE(quick->spec().active);
    QTest::mouseClick(quick, Qt::LeftButton);
    EXPECT_FALSE(quick->spec().active);
    QTest::mouseClick(hud.padSlot()->findChild<QWidget*>(QStringLiteral("show-controls-button")),
                      Qt::LeftButton);
    ASSERT_NE(hud.controlPad(), nullptr);
    EXPECT_EQ(hud.controlPad()->placement(), hud::ControlPadPlacement::rightBottom);
}

}  // namespace
