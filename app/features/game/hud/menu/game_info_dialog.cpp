/*
 * Builds the dialog with the account and the character slots, and keeps the slot count current
 * while it is open. The text for the slots comes from one function, used both for the first
 * display and on each change the listing reports. The subscription lives in the content widget, so
 * following the list ends with that widget. The Close button pops the route, which lets the
 * waiting coroutine finish.
 */
#include "features/game/hud/menu/game_info_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/game/hud/menu/control_menu_texts.h"
#include "features/game/hud/sheet_parts.h"
#include "state/characters_listing.h"
#include "ui/button.h"
#include "ui/elided_value_label.h"
#include "ui/fonts.h"
#include "ui/navigator.h"

namespace hud {

namespace {

constexpr QRgb kDialogBackground = 0xFF26262B;

/// The dialog's content, holding the subscription on the character list while it is shown.
struct GameInfoContent : QWidget {
    // As a member it is destroyed before the QWidget base deletes the child rows, so the listener
    // is released while the row it writes to still exists.
    base::Subscription subscription;
};

/// The label in light grey at the left and the value in bold white at the right, on one line with an
/// ellipsis when too long.
class GameInfoRow : public QWidget {
public:
    GameInfoRow(const QString& key, const QString& label, l10n::Lang lang) {
        setObjectName(QStringLiteral("game-info-") + key);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 2, 0, 2);
        row->setSpacing(24);
        row->addWidget(sheetLabel(label, 14, QStringLiteral("color: #BDBDBD;"), lang));
        value_ = new ui::ElidedValueLabel(Qt::ElideRight);
        value_->setFont(ui::Fonts::text(l10n::langCode(lang), 14, QFont::Bold));
        value_->setStyleSheet(QStringLiteral("color: white;"));
        value_->setObjectName(QStringLiteral("game-info-value"));
        value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Keeps a little of a long e-mail visible when the row is narrow.
        value_->setMinimumWidth(60);
        row->addWidget(value_, 1);
    }
    void setValue(const QString& text) {
        value_->setText(text);
        // The label may cut the text, so the tooltip carries the whole of it.
        value_->setToolTip(text);
    }
    QString value() const { return value_->text(); }

private:
    ui::ElidedValueLabel* value_;
};

}  // namespace

// Starts from 0 of 5 and replaces both numbers only when the state is Data and holds a listing; 2
// used of 8 then gives "2 / 8".
QString characterSlotsText(const state::CharactersListing* characters) {
    int used = 0, max = 5;
    if (characters) {
        const state::CharactersState& s = characters->state().value();
        if (s.kind == state::CharactersState::Kind::Data && s.listing) {
            used = s.listing->slotsUsed;
            max = s.listing->slotsMax;
        }
    }
    return QStringLiteral("%1 / %2").arg(used).arg(max);
}

// The e-mail and the shared pointer are taken by value, so they live in the coroutine across the
// wait. The navigator is a reference and must exist when the dialog is opened.
QCoro::Task<> showGameInfoDialog(ui::Navigator& navigator, l10n::Lang lang, QString accountEmail,
                                 std::shared_ptr<state::CharactersListing> characters) {
    auto* content = new GameInfoContent;
    content->setObjectName(QStringLiteral("game-info-dialog"));
    ui::setRouteSurface(content, QColor::fromRgba(kDialogBackground), 16);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(10);
    column->addWidget(sheetLabel(menu_texts::kGameInfo.in(lang), 20, QStringLiteral("color: white;"), lang, QFont::Bold));
    auto* account = new GameInfoRow(QStringLiteral("account"), menu_texts::kAccount.in(lang), lang);
    account->setValue(accountEmail.isEmpty() ? menu_texts::kGuest.in(lang) : accountEmail);
    column->addWidget(account);
    auto* slotsRow = new GameInfoRow(QStringLiteral("characters"), menu_texts::kCharacterSlots.in(lang), lang);
    slotsRow->setValue(characterSlotsText(characters.get()));
    column->addWidget(slotsRow);
    if (characters) {
        // The listener keeps the listing alive for as long as the dialog follows it.
        content->subscription = characters->listen([slotsRow, characters](const state::CharactersState&) {
            slotsRow->setValue(characterSlotsText(characters.get()));
        });
    }
    auto* close = new ui::Button(menu_texts::kClose.in(lang), ui::Button::Style::text);
    close->setObjectName(QStringLiteral("game-info-close"));
    QPointer<ui::Navigator> nav(&navigator);
    QPointer<QWidget> guard(content);
    QObject::connect(close, &QAbstractButton::clicked, content, [nav, guard] {
        // Pops only while this dialog is the top route; a second click during closing, or a page
        // opened above, would otherwise take away a different route.
        if (nav && guard && nav->top() && nav->top()->content() == guard) nav->pop();
    });
    column->addWidget(close, 0, Qt::AlignRight);
    co_await navigator.showDialog(content, QStringLiteral("gameInfoDialog"), true);
}

}  // namespace hud
