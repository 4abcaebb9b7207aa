#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

#include "base/clock.h"
#include "base/lifetime.h"
#include "base/subscription.h"
#include "features/game/sheets/gear_mannequin.h"
#include "features/game/sheets/gear_set_cards.h"
#include "l10n/localized_text.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace game {
class IsoHuntGame;
}
namespace ui {
class Navigator;
}

namespace sheets {

class TabCrossFade;

/// The gear sheet: title, the Sets, Armor, Parts and Potions tabs with their counts, the banner, and
/// on the Sets tab the set cards that put on, take off and enhance whole sets, above the owned
/// weapons, armor and accessories. It rebuilds on every
/// inventory, keeping the scroll place of the tab shown, and sends every request through the game object.
class GearSheet : public QWidget {
public:
    enum class Section { sets, armor, parts, potions };
    static constexpr int kToastMs = 3000;

    /// `narrate` speaks a text through the companion's narration voice (none: silent).
    GearSheet(game::IsoHuntGame& game, l10n::Lang lang, std::function<void(const QString&)> narrate = {},
              QWidget* parent = nullptr);

    Section section() const { return section_; }
    void selectSection(Section section);
    /// The banner's text, empty while none shows.
    const QString& toastText() const { return toastText_; }
    /// Shows the text in the banner for 3 s; a newer text replaces it and restarts the time.
    void toast(const QString& text);

    QSize sizeHint() const override;
    /// The cross-fade between the bodies of two tabs.
    const TabCrossFade* tabFade() const { return tabFade_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    /// The title, the tabs and the banner.
    void rebuildHeader();
    /// The selected tab's body, in the one scroll area that lives as long as the sheet.
    void rebuildBody();
    QWidget* buildTitle(QWidget* parent);
    QWidget* buildTabs(QWidget* parent);
    QWidget* buildBanner(QWidget* parent);
    QWidget* buildSetsSection(QWidget* parent);
    QWidget* buildStatsPanel(QWidget* parent);
    QWidget* buildSetCard(QWidget* parent, const SetCardModel& model);
    QWidget* buildDefaultCard(QWidget* parent, bool noSetWorn);
    QWidget* buildItemList(QWidget* parent);
    void buildArmorSection(QWidget* body, QVBoxLayout* column);
    void buildPartsSection(QWidget* body, QVBoxLayout* column);
    void buildPotionsSection(QWidget* body, QVBoxLayout* column);
    /// Sub-tabs for the slots (when more than one) and the grid of owned items of the selected slot.
    void buildSlotInventory(QWidget* body, QVBoxLayout* column, const QStringList& slotIds);
    /// Speaks the text through the narration voice and shows it in the banner.
    void narrateAndToast(const QString& text);
    /// The base attack of the character's level (clamped to the experience curve's knee).
    int baseAtkForLevel() const;
    void equipSet(const QString& setId);
    void unequipSet();
    /// Single pieces: the request through the game object, then the banner.
    void equipItem(const QString& itemId, const QString& name);
    void unequipItem(const QString& slot, const QString& name);
    void onEnhanceResult();
    void openCrate(const QString& containerId);

    game::IsoHuntGame& game_;
    l10n::Lang lang_;
    std::function<void(const QString&)> narrate_;
    Section section_ = Section::sets;
    /// The slot of the slot inventory's sub-tab; the Armor tab shows helmets while it is "weapon".
    QString selectedSlot_ = QStringLiteral("weapon");
    QString toastText_;
    base::ScopedTimer toastTimer_;
    QWidget* content_ = nullptr;
    QWidget* header_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    std::optional<Section> shownSection_;
    TabCrossFade* tabFade_ = nullptr;
    /// The slot colours of the paper doll last shown, none before the first.
    std::optional<QMap<QString, QColor>> shownSlotColours_;
    QVBoxLayout* column_ = nullptr;
    QVBoxLayout* contentColumn_ = nullptr;
    base::Subscription inventorySubscription_;
    base::Subscription enhanceSubscription_;
    base::Subscription maxMpSubscription_;
    base::Lifetime lifetime_;
};

/// Opens the gear sheet as a modal bottom sheet; completes when it closes.
QCoro::Task<> showGearPaperdollSheet(ui::Navigator& navigator, game::IsoHuntGame& game, l10n::Lang lang,
                                     std::function<void(const QString&)> narrate = {});

}  // namespace sheets
