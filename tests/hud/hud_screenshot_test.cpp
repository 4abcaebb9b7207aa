// Pictures of the HUD over the running world in the four display languages and with reduced motion,
// written to the build tree to look at.
#include <QDir>

#include "features/game/hud/game_control_pad.h"
#include "features/game/hud/skill_pad_button.h"
#include "hud_fixture.h"

namespace {

using hud_test::HudOverZonePeer;

const QString kShotDir = QStringLiteral(VIRNAK_HUD_SCREENSHOT_DIR);

class HudScreenshots : public HudOverZonePeer {
protected:
    /// A busy moment: stats open, buffs, a shield, potions and a cooling skill, a toast, the zone
    /// banner, a party error and a narration subtitle.
    void stage(l10n::Lang lang, bool expanded) {
        // The world stays as it is from here on, so that the staged values are not stepped over.
        view->setFrameCallback([](double) {});
        zone::InventoryState inventory;
        inventory.ready = true;
        inventory.hpPotions = 12;
        inventory.runPotions = 2;
        inventory.aspdPotions = 0;
        inventory.critPotions = 5;
        inventory.weapon = QStringLiteral("s1_weapon");
        inventory.armor = QStringLiteral("s1_armor");
        inventory.accessory = QStringLiteral("s1_accessory");
        inventory.learnedSkills = {QStringLiteral("skill_scatter_burst"), QStringLiteral("skill_plasma_shot"),
                                   QStringLiteral("skill_homing_missile"), QStringLiteral("skill_party_heal")};
        game->inventory.setValue(inventory);
        game->pcTitle.setValue(QStringLiteral("Tester (Lv 12)"));
        game->level.setValue(12);
        game->xpReady.setValue(true);
        game->xpPct.setValue(64);
        game->lvUpPoints.setValue(zone::LvUpPointsEvent{.points = 2});
        game->buffTimers.setValue(game::BuffTimers{.atkSec = 40, .critSec = 9, .hasteSec = 70});
        game->shieldSec.setValue(4);
        game->pcInfoExpanded.setValue(expanded);
        companion.subtitle.setValue(hud::NarrationSubtitle{
            lang == l10n::Lang::En ? QStringLiteral("Monsters ahead. Keep your potions ready.")
                                   : QString::fromUtf8("앞쪽에 몬스터가 있어요. 물약을 준비하세요."),
            1});
        game->partyError.setValue(QStringLiteral("Party is full (max 32)"));
        overlay = nullptr;
        showHud(lang, {}, &companion);
        game->useSkill(QStringLiteral("skill_homing_missile"));
        game->lastDrop.setValue(std::nullopt);
        game->lastDrop.setValue(zone::DropEvent{QStringLiteral("material_npu_chip"), 3});
        game->zoneKey.setValue(std::nullopt);
        game->zoneKey.setValue(QStringLiteral("safe"));
        frames(20);  // animations settle, the world draws
    }

    void shoot(const QString& name) {
        QDir().mkpath(kShotDir);
        ASSERT_TRUE(navigator->grab().save(QStringLiteral("%1/%2.png").arg(kShotDir, name)));
    }

    hud::HudCompanionLink companion;
};

TEST_F(HudScreenshots, theHudOverTheWorldInFourLanguagesAndWithReducedMotion) {
    const struct {
        l10n::Lang lang;
        const char* name;
        bool expanded;
    } shots[] = {{l10n::Lang::En, "hud_en", true},
                 {l10n::Lang::Ko, "hud_ko", true},
                 {l10n::Lang::Ja, "hud_ja", false},
                 {l10n::Lang::Zh, "hud_zh", true}};
    for (const auto& s : shots) {
        delete overlay;
        stage(s.lang, s.expanded);
        shoot(QLatin1String(s.name));
    }
    delete overlay;
    ui::Motion::setReducedOverride(true);
    game->controlPadPlacement.setValue(hud::ControlPadPlacement::leftBottom);
    stage(l10n::Lang::En, false);
    shoot(QStringLiteral("hud_reduced_motion_left_pad"));
    delete overlay;
    overlay = nullptr;
    game->controlPadPlacement.setValue(hud::ControlPadPlacement::rightBottom);
}

}  // namespace
