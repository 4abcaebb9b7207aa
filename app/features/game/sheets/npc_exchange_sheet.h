#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

#include "base/lifetime.h"
#include "features/game/sheets/town_sheet_kit.h"
#include "l10n/localized_text.h"
#include "protocol/inventory_records.h"

class QLabel;
class QLineEdit;
class QScrollArea;

namespace game {
class IsoHuntGame;
}
namespace ui {
class Navigator;
}

namespace sheets {

/// The town characters' exchange: the recipes (the server's, else the built-in ones) with the owned
/// count of each input; a recipe that can run opens the quantity dialog. Results show as a short
/// message. It rebuilds on every inventory and recipe list and never changes a row by itself.
class NpcExchangeSheet : public town::TownSheetContent {
public:
    NpcExchangeSheet(game::IsoHuntGame& game, l10n::Lang lang, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* header(QWidget* parent) const;
    QWidget* exchangeRow(const zone::NpcExchangeWire& recipe, QWidget* parent);
    void openQuantityDialog(const zone::NpcExchangeWire& recipe);
    void onExchangeResult(const std::optional<zone::ExchangeEvent>& event);

    game::IsoHuntGame& game_;
    l10n::Lang lang_;
    QWidget* header_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

/// How many times to run one recipe: the quantity field (digits only, clamped to what the inventory
/// allows), presets and the preview of what goes in and comes out. "Exchange" closes it and asks the
/// server through the game object.
class ExchangeQuantityDialog : public QWidget {
public:
    ExchangeQuantityDialog(game::IsoHuntGame& game, zone::NpcExchangeWire recipe, int maxTimes, l10n::Lang lang,
                           QWidget* parent = nullptr);

    /// The quantity the preview shows and "Exchange" sends.
    int quantity() const;
    QLineEdit* field() const { return field_; }

private:
    void refresh();
    void confirm();

    game::IsoHuntGame& game_;
    zone::NpcExchangeWire recipe_;
    int maxTimes_;
    l10n::Lang lang_;
    QLineEdit* field_ = nullptr;
    QLabel* previewIn_ = nullptr;
    QLabel* previewOut_ = nullptr;
    QWidget* confirm_ = nullptr;
};

/// Opens the exchange sheet at most 40 % of the screen high; completes when it closes.
QCoro::Task<> showNpcExchangeSheet(ui::Navigator& navigator, game::IsoHuntGame& game, l10n::Lang lang);

}  // namespace sheets
