/*
 * Shows the exchanges an NPC offers and lets the player choose how many times to make one. The
 * sheet rebuilds its header and rows whenever the inventory or the list of exchanges changes, so
 * owned counts and enabled buttons follow the game's values. A row's button opens the quantity
 * dialog, which limits the number, previews both sides of the trade, and on confirmation closes
 * itself and sends the request through the game object. The outcome comes back separately as an
 * exchange event, to which the sheet listens and which it may turn into a message. Quantities,
 * limits and result texts are decided in exchange_rules; the code here supplies the inputs and
 * shows the results.
 */
#include "features/game/sheets/npc_exchange_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/game/sheets/exchange_rules.h"
#include "features/game/sheets/npc_exchange_texts.h"
#include "game_data/gear_catalog.h"
#include "game_data/material_catalog.h"
#include "ui/button.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"

namespace sheets {

using namespace town;

namespace {

constexpr char16_t kSwap = 0xe8d4;
constexpr char16_t kExchangeArrow = 0xe5c8;
constexpr char16_t kInventory = 0xe179;

/// Glyph and "label ×count", both faint when `dim`.
QWidget* exchangeItemChip(const ItemLook& look, qint64 count, bool dim, l10n::Lang lang, QWidget* parent) {
    auto* chip = new QWidget(parent);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Dimming scales the colour's own alpha instead of setting a fixed one, so an opaque glyph
    // drops to 0.4 and an already translucent 0.5 to 0.2.
    QColor glyphColour = look.colour;
    if (dim) glyphColour.setAlphaF(glyphColour.alphaF() * 0.4f);
    QLabel* icon = itemLookIcon(look, 20, glyphColour, chip);
    icon->setObjectName(QStringLiteral("chipIcon"));
    row->addWidget(icon);
    QLabel* label = textLabel(QStringLiteral("%1 ×%2").arg(look.label).arg(count), 13,
                              dim ? QColor::fromRgba(kGreyText) : QColor(Qt::white), lang, chip, QFont::DemiBold);
    label->setObjectName(QStringLiteral("chipText"));
    // A long item name wraps rather than widening the row past the sheet.
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return chip;
}

}  // namespace

// Creates the lasting frame, a scroll area below the place kept for the header, and fills it
// through rebuild. The scroll area must exist before that call, which swaps its content.
NpcExchangeSheet::NpcExchangeSheet(game::IsoHuntGame& game, l10n::Lang lang, QWidget* parent)
    : TownSheetContent(parent), game_(game), lang_(lang) {
    setObjectName(QStringLiteral("npcExchangeSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 12);
    column->setSpacing(8);
    scroll_ = darkScrollArea(this);
    column->addWidget(scroll_, 1);
    setScrollArea(scroll_);
    // Results are handled apart from rebuilding: this event only leads to a message, while changed
    // counts arrive through the inventory subscription below.
    subscriptions.push_back(game_.lastExchange.listen([this](const auto& event) { onExchangeResult(event); }));
    subscriptions.push_back(game_.inventory.listen([this](const auto&) { rebuild(); }));
    subscriptions.push_back(game_.npcExchanges.listen([this](const auto&) { rebuild(); }));
    rebuild();
}

// Builds the title line with the player's count of broken batteries at its right end. The count is
// read once, while building, so the header has to be rebuilt with the rows to stay current.
QWidget* NpcExchangeSheet::header(QWidget* parent) const {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* line = new QHBoxLayout();
    line->setSpacing(8);
    line->addWidget(glyphLabel(kSwap, 22, QColor::fromRgba(kAccentGreen), box));
    QLabel* title = textLabel(npc_exchange_texts::kTitle.in(lang_), 17, Qt::white, lang_, box, QFont::Bold);
    title->setObjectName(QStringLiteral("sheetTitle"));
    line->addWidget(title, 1);
    const ItemLook battery = itemLook(QString::fromLatin1(catalogs::kBrokenBatteryId), lang_, false);
    line->addWidget(itemLookIcon(battery, 18, battery.colour, box));
    QLabel* count = textLabel(
        QString::number(exchange_rules::ownedInput(game_.inventory.value(), QString::fromLatin1(catalogs::kBrokenBatteryId))),
        14, Qt::white, lang_, box, QFont::Bold);
    count->setObjectName(QStringLiteral("batteryBadge"));
    line->addWidget(count);
    column->addLayout(line);
    column->addWidget(divider(box));
    return box;
}

// Replaces the header and the rows as a whole. Any widget pointer into them is stale afterwards,
// apart from scroll_, which stays.
void NpcExchangeSheet::rebuild() {
    discard(header_);
    header_ = header(this);
    // Index 0 keeps the header above the scroll area. The cast relies on the constructor having
    // installed a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, header_);
    auto* rowsWidget = new QWidget();
    rowsWidget->setAttribute(Qt::WA_TranslucentBackground);
    auto* rows = new QVBoxLayout(rowsWidget);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    for (const zone::NpcExchangeWire& recipe : exchange_rules::recipesToShow(game_.npcExchanges.value()))
        rows->addWidget(exchangeRow(recipe, rowsWidget));
    // The stretch collects the spare height below the rows, so a short list stays at the top
    // instead of spreading out.
    rows->addStretch(1);
    // The old rows are taken out first, because setWidget would otherwise delete them at once;
    // discard then disposes of them.
    QWidget* old = scroll_->takeWidget();
    scroll_->setWidget(rowsWidget);
    discard(old);
    updateGeometry();
}

// Builds one offer, with the input and the owned count on the left, the output in the middle and
// the button on the right. One comparison drives the look: with 7 owned and 10 needed, the input
// is dimmed, the count turns red and the button is disabled; with exactly 10 the offer is open.
QWidget* NpcExchangeSheet::exchangeRow(const zone::NpcExchangeWire& recipe, QWidget* parent) {
    const int owned = exchange_rules::ownedInput(game_.inventory.value(), recipe.inItem);
    const bool canExchange = owned >= recipe.inCount;
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("exchangeRow_") + recipe.id);
    row->setAttribute(Qt::WA_StyledBackground);
    // The selector names this row alone, so the background and rounding do not pass down to the
    // chips and labels inside it. It needs the object name, which is therefore set first.
    row->setStyleSheet(QStringLiteral("#%1 { background: rgba(255, 255, 255, 14); border-radius: 12px; }").arg(row->objectName()));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 8, 12, 8);
    line->setSpacing(10);

    auto* input = new QVBoxLayout();
    input->setSpacing(2);
    QWidget* in = exchangeItemChip(itemLook(recipe.inItem, lang_, false), recipe.inCount, !canExchange, lang_, row);
    in->setObjectName(QStringLiteral("exchangeIn"));
    input->addWidget(in);
    auto* ownedLine = new QHBoxLayout();
    ownedLine->setSpacing(4);
    const QColor ownedColour = canExchange ? QColor(255, 255, 255, 200) : QColor::fromRgba(kLightRed);
    ownedLine->addWidget(glyphLabel(kInventory, 13, ownedColour, row));
    QLabel* ownedLabel = textLabel(QString::number(owned), 12, ownedColour, lang_, row);
    ownedLabel->setObjectName(QStringLiteral("exchangeOwned"));
    // Exposes the shortage as a property, so it can be read without comparing colours.
    ownedLabel->setProperty("short", !canExchange);
    ownedLine->addWidget(ownedLabel);
    ownedLine->addStretch(1);
    input->addLayout(ownedLine);
    line->addLayout(input, 1);
    line->addWidget(glyphLabel(kExchangeArrow, 18, QColor(255, 255, 255, 120), row));
    // The output is never dimmed, even when the player cannot afford it, so the offer stays
    // readable.
    QWidget* out = exchangeItemChip(itemLook(recipe.outItem, lang_, false), recipe.outCount, false, lang_, row);
    out->setObjectName(QStringLiteral("exchangeOut"));
    line->addWidget(out, 1);
    QAbstractButton* button = accentButton(npc_exchange_texts::kExchange.in(lang_), row);
    button->setObjectName(QStringLiteral("exchangeButton"));
    button->setEnabled(canExchange);
    // The recipe is captured by value. The parameter is a reference into the list that rebuild
    // loops over, and the click comes long after that loop has ended.
    QObject::connect(button, &QAbstractButton::clicked, this, [this, recipe] { openQuantityDialog(recipe); });
    line->addWidget(button, 0, Qt::AlignVCenter);
    return row;
}

// Works out the limit afresh from the inventory at the moment of the click. If not even one
// exchange is possible, or no navigator is found, nothing opens.
void NpcExchangeSheet::openQuantityDialog(const zone::NpcExchangeWire& recipe) {
    const int times =
        exchange_rules::maxTimes(exchange_rules::ownedInput(game_.inventory.value(), recipe.inItem), recipe.inCount);
    ui::Navigator* navigator = ui::Navigator::of(this);
    if (times < 1 || !navigator) return;
    auto* dialog = new ExchangeQuantityDialog(game_, recipe, times, lang_);
    navigator->showDialog(dialog, QStringLiteral("exchangeQuantity"), true);
    // Focus is given after the dialog is shown, so the player can type a number straight away.
    dialog->field()->setFocus();
}

// Turns a result into a message. An empty event and a result for which the rules give no text both
// pass silently.
void NpcExchangeSheet::onExchangeResult(const std::optional<zone::ExchangeEvent>& event) {
    if (!event) return;
    const std::optional<QString> text = exchange_rules::resultMessage(*event, lang_);
    ui::Navigator* navigator = ui::Navigator::of(this);
    if (text && navigator) showMessage(*navigator, *text, QStringLiteral("exchangeMessage"));
}

// Assembles the dialog from top to bottom: preview, number field, hint, presets and actions. The
// limit is fixed at construction and raised to at least 1; it does not follow later inventory
// changes.
ExchangeQuantityDialog::ExchangeQuantityDialog(game::IsoHuntGame& game, zone::NpcExchangeWire recipe, int maxTimes,
                                               l10n::Lang lang, QWidget* parent)
    : QWidget(parent), game_(game), recipe_(std::move(recipe)), maxTimes_(std::max(1, maxTimes)), lang_(lang) {
    setObjectName(QStringLiteral("exchangeQuantityDialog"));
    ui::setRouteSurface(this, QColor::fromRgba(kSheetBackground), 20);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->addWidget(textLabel(npc_exchange_texts::kQuantityTitle.in(lang_), 18, Qt::white, lang_, this, QFont::Bold));

    auto* preview = new QHBoxLayout();
    preview->setSpacing(6);
    const ItemLook inLook = itemLook(recipe_.inItem, lang_, false);
    const ItemLook outLook = itemLook(recipe_.outItem, lang_, false);
    preview->addWidget(itemLookIcon(inLook, 18, inLook.colour, this));
    // Created empty, as is its counterpart for the output; the refresh at the end of the
    // constructor writes the first amounts.
    previewIn_ = textLabel(QString(), 13, Qt::white, lang_, this);
    previewIn_->setObjectName(QStringLiteral("exchangePreviewIn"));
    preview->addWidget(previewIn_);
    preview->addWidget(glyphLabel(kExchangeArrow, 16, QColor(255, 255, 255, 120), this));
    preview->addWidget(itemLookIcon(outLook, 18, outLook.colour, this));
    previewOut_ = textLabel(QString(), 13, Qt::white, lang_, this);
    previewOut_->setObjectName(QStringLiteral("exchangePreviewOut"));
    preview->addWidget(previewOut_);
    preview->addStretch(1);
    column->addLayout(preview);

    field_ = new QLineEdit(QStringLiteral("1"), this);
    field_->setObjectName(QStringLiteral("exchangeQuantity"));
    // Accepts digits and also the empty text, so the player can clear the field before typing
    // another number. It sets no upper bound; the limit goes to typedQuantity in quantity.
    field_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field_));
    field_->setInputMethodHints(Qt::ImhDigitsOnly);
    field_->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: transparent; border: 1px solid "
                                         "rgba(255, 255, 255, 120); border-radius: 8px; padding: 6px 10px; }"));
    column->addWidget(field_);
    QLabel* hint = textLabel(npc_exchange_texts::kMax.in(lang_) + QLatin1Char(' ') + QString::number(maxTimes_), 12,
                             QColor(255, 255, 255, 150), lang_, this);
    hint->setObjectName(QStringLiteral("exchangeHint"));
    column->addWidget(hint);

    auto* presets = new QHBoxLayout();
    presets->setSpacing(6);
    // Adds one shortcut button. The helper borrows the constructor's locals by reference, which is
    // fine as it is called only here, but the click handler copies value because it runs after the
    // constructor has returned.
    const auto addPreset = [&](const QString& label, const QString& name, int value) {
        auto* button = new ui::Button(label, ui::Button::Style::outlined, 0, this);
        button->setObjectName(name);
        button->setColors(Qt::transparent, QColor::fromRgba(kAccentGreen));
        // Writing to the field emits textChanged when the text differs, so a preset updates the
        // preview and the confirm button by the same path as typing.
        QObject::connect(button, &QAbstractButton::clicked, this, [this, value] { field_->setText(QString::number(value)); });
        presets->addWidget(button);
    };
    for (int n : exchange_rules::numberedPresets(maxTimes_))
        addPreset(QString::number(n), QStringLiteral("exchangePreset_%1").arg(n), n);
    // The full amount has its own button with its own name, apart from the numbered ones; with a
    // limit of 12 the English caption reads "Max (12)".
    addPreset(QStringLiteral("%1 (%2)").arg(npc_exchange_texts::kMax.in(lang_)).arg(maxTimes_), QStringLiteral("exchangePresetMax"),
              maxTimes_);
    presets->addStretch(1);
    column->addLayout(presets);

    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    auto* cancel = new ui::Button(npc_exchange_texts::kCancel.in(lang_), ui::Button::Style::text, 0, this);
    cancel->setObjectName(QStringLiteral("exchangeCancel"));
    cancel->setColors(Qt::transparent, QColor(255, 255, 255, 200));
    QObject::connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (ui::Navigator* navigator = ui::Navigator::of(this)) navigator->pop();
    });
    actions->addWidget(cancel);
    QAbstractButton* confirmButton = accentButton(npc_exchange_texts::kExchange.in(lang_), this);
    confirmButton->setObjectName(QStringLiteral("exchangeConfirm"));
    QObject::connect(confirmButton, &QAbstractButton::clicked, this, [this] { confirm(); });
    // Kept as a member so that refresh can enable or disable it, hence assigned before the first
    // refresh.
    confirm_ = confirmButton;
    actions->addWidget(confirmButton);
    column->addLayout(actions);

    // Connected last, when the labels and the button that refresh touches exist.
    QObject::connect(field_, &QLineEdit::textChanged, this, [this] { refresh(); });
    refresh();
}

// Reads the number from the field on each call instead of storing it, so preview and request
// cannot drift apart.
int ExchangeQuantityDialog::quantity() const { return exchange_rules::typedQuantity(field_->text(), maxTimes_); }

// Brings the preview and the confirm button in line with the field. A recipe of 10 for 1 with
// quantity 3 shows ×30 and ×3; at quantity 0 both amounts read ×0 and confirming is disabled.
void ExchangeQuantityDialog::refresh() {
    const qint64 qty = quantity();
    const ItemLook inLook = itemLook(recipe_.inItem, lang_, false);
    const ItemLook outLook = itemLook(recipe_.outItem, lang_, false);
    // Both products are taken in 64 bits, so a large quantity times the recipe's count does not
    // overflow an int.
    previewIn_->setText(QStringLiteral("%1 ×%2").arg(inLook.label).arg(qint64(recipe_.inCount) * qty));
    previewOut_->setText(QStringLiteral("%1 ×%2").arg(outLook.label).arg(qty * recipe_.outCount));
    confirm_->setEnabled(qty > 0);
}

void ExchangeQuantityDialog::confirm() {
    const int qty = quantity();
    // Tests the quantity again, so the rule holds here without relying on the button's state.
    if (qty < 1) return;
    // The game reference, the recipe id and the quantity are taken into locals before the pop,
    // since the dialog's members may not be used once it has been closed.
    game::IsoHuntGame& game = game_;
    const QString id = recipe_.id;
    // The dialog goes first; the request follows whatever the debounce decides.
    if (ui::Navigator* navigator = ui::Navigator::of(this)) navigator->pop();
    game.exchange(id, qty);
}

// Creates the sheet without a parent and hands it to showTownSheet with a height share of 0.4; the
// task completes when that call does.
QCoro::Task<> showNpcExchangeSheet(ui::Navigator& navigator, game::IsoHuntGame& game, l10n::Lang lang) {
    co_await showTownSheet(navigator, new NpcExchangeSheet(game, lang), QStringLiteral("npcExchangeSheet"), 0.4);
}

}  // namespace sheets
