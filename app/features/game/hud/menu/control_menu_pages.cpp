/*
 * Builds the pages that open over the control menu's list: a shared frame with a back button, a
 * title and scrolled content, and two settings pages that fill it. The settings pages keep no
 * setting of their own. A click writes to the overhead controller or to one of the game's
 * notifiers, and the listeners registered in the constructors carry the resulting value back to
 * the widgets. Each constructor also applies the current value once, after the widgets it touches
 * exist, so a page opens in the right state before any change arrives.
 */
#include "features/game/hud/menu/control_menu_pages.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <optional>

#include "features/game/hud/design/hud_style.h"
#include "features/game/hud/menu/control_menu_texts.h"
#include "features/game/hud/sheet_parts.h"
#include "services/settings/overhead_settings_controller.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/switch.h"
#include "world/iso_hunt_game.h"

namespace hud {

namespace {

using game_settings::OverheadSettings;

constexpr char16_t kArrowBack = 0xe5c4;

QWidget* pageDivider() {
    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255,255,255,31);"));
    return divider;
}

ui::Switch* amberSwitch(const QString& name) {
    auto* s = new ui::Switch;
    s->setObjectName(name);
    s->setAccent(QColor::fromRgba(kAmber));
    return s;
}

/// One overhead flag: its switch title and where it lives in the settings and in a change.
struct OverheadFlag {
    // Last part of the switch's object name: "selfHpBar" gives "overhead-selfHpBar".
    const char* key;
    const l10n::LocalizedText* title;
    // Read side: follow() applies this member pointer to the settings to get the flag's current
    // value.
    bool OverheadSettings::*field;
    // Write side: a click fills just this optional, so the change carries one flag and the other
    // eight stay empty.
    std::optional<bool> OverheadSettings::Change::*change;
};

// The order is part of the layout: each run of three entries is one group, so 0 to 2 are the own
// character, 3 to 5 other players and 6 to 8 monsters. The index is also the slot in switches_,
// whose size of nine is written separately in the header, so a new flag needs both sizes and the
// grouping changed together.
constexpr std::array<OverheadFlag, 9> kOverheadFlags{{
    {"selfHpBar", &menu_texts::kHpBar, &OverheadSettings::selfHpBar, &OverheadSettings::Change::selfHpBar},
    {"selfName", &menu_texts::kName, &OverheadSettings::selfName, &OverheadSettings::Change::selfName},
    {"selfLevel", &menu_texts::kLevel, &OverheadSettings::selfLevel, &OverheadSettings::Change::selfLevel},
    {"remoteHpBar", &menu_texts::kHpBar, &OverheadSettings::remoteHpBar, &OverheadSettings::Change::remoteHpBar},
    {"remoteName", &menu_texts::kName, &OverheadSettings::remoteName, &OverheadSettings::Change::remoteName},
    {"remoteLevel", &menu_texts::kLevel, &OverheadSettings::remoteLevel, &OverheadSettings::Change::remoteLevel},
    {"mobHpBar", &menu_texts::kHpBar, &OverheadSettings::mobHpBar, &OverheadSettings::Change::mobHpBar},
    {"mobName", &menu_texts::kName, &OverheadSettings::mobName, &OverheadSettings::Change::mobName},
    {"mobLevel", &menu_texts::kLevel, &OverheadSettings::mobLevel, &OverheadSettings::Change::mobLevel},
}};

/// The four segments of the look-ahead strength: amber with a black label when chosen, else clear
/// with a light grey label.
class LookAheadSegment : public QAbstractButton {
public:
    explicit LookAheadSegment(int value, l10n::Lang lang) : value_(value) {
        setObjectName(QStringLiteral("look-ahead-%1").arg(value));
        setText(QStringLiteral("%1×").arg(value));
        // Checkable so that isChecked() can carry the choice paintEvent draws. No button group is
        // involved: the page sets the check of each segment from the game's value.
        setCheckable(true);
        setFont(ui::Fonts::text(l10n::langCode(lang), 13, QFont::DemiBold));
        // QAbstractButton has no size hint of its own and this class adds none, so the height
        // comes from this minimum and the width from the equal stretch in the page's row.
        setMinimumHeight(32);
        setCursor(Qt::PointingHandCursor);
    }
    int value() const { return value_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset keeps the outline and its smoothed edge inside the widget, since half of a
        // pen's width falls outside the path. A segment 32 px high gets a box 29 px high.
        const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        QPainterPath path;
        path.addRoundedRect(box, 8, 8);
        if (isChecked()) p.fillPath(path, QColor::fromRgba(kAmber));
        p.setPen(QPen(withAlpha(Qt::white, 0.24), 1));
        p.drawPath(path);
        p.setPen(isChecked() ? QColor(Qt::black) : QColor(0xBD, 0xBD, 0xBD));
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    int value_;
};

}  // namespace

// The header and divider sit outside the scroll area, so they stay put while the content scrolls.
// Derived pages fill content() once this constructor has run; that layout belongs to the body
// widget, which the scroll area owns.
ControlMenuPage::ControlMenuPage(const QString& title, std::function<void()> onBack, l10n::Lang lang, QWidget* parent)
    : QWidget(parent), lang_(lang) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(4, 4, 12, 4);
    auto* back = new ui::Button({}, ui::Button::Style::text, kArrowBack);
    back->setObjectName(QStringLiteral("control-page-back"));
    back->setColors(Qt::transparent, Qt::white);
    back->setToolTip(menu_texts::kBack.in(lang));
    back->setAccessibleName(menu_texts::kBack.in(lang));
    // The callback moves into the connection, and the page as context ends the connection with the
    // page. An empty callback leaves the button without effect.
    QObject::connect(back, &QAbstractButton::clicked, this, [onBack = std::move(onBack)] {
        if (onBack) onBack();
    });
    header->addWidget(back);
    auto* titleLabel = sheetLabel(title, 18, QStringLiteral("color: white;"), lang, QFont::Bold);
    titleLabel->setObjectName(QStringLiteral("control-page-title"));
    header->addWidget(titleLabel, 1);
    column->addLayout(header);
    column->addWidget(pageDivider());
    auto* scroll = darkScrollArea();
    auto* body = new QWidget;
    content_ = new QVBoxLayout(body);
    content_->setContentsMargins(16, 8, 16, 16);
    content_->setSpacing(0);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
}

ControlVisualOptionsPage::ControlVisualOptionsPage(game_settings::OverheadSettingsController* controller,
                                                   std::function<void()> onBack, l10n::Lang lang, QWidget* parent)
    : ControlMenuPage(menu_texts::kOverhead.in(lang), std::move(onBack), lang, parent), controller_(controller) {
    setObjectName(QStringLiteral("control-visual-options"));
    const l10n::LocalizedText* groups[] = {&menu_texts::kMyCharacter, &menu_texts::kOtherPlayers, &menu_texts::kMonsters};
    // One pass builds both titles and rows. At i = 3, for example, i % 3 is 0, so a divider and
    // groups[1] come first and then the row of flag 3; at i = 4 just the row is added.
    for (std::size_t i = 0; i < kOverheadFlags.size(); ++i) {
        if (i % 3 == 0) {
            // The first group needs no divider, because the frame already draws one under the
            // header.
            if (i > 0) {
                content()->addSpacing(6);
                content()->addWidget(pageDivider());
            }
            content()->addSpacing(10);
            content()->addWidget(sheetLabel(groups[i / 3]->in(lang), 13, QStringLiteral("color: #FFD740;"), lang,
                                            QFont::Bold));
            content()->addSpacing(2);
        }
        const OverheadFlag& flag = kOverheadFlags[i];
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 2, 0, 2);
        row->addWidget(sheetLabel(flag.title->in(lang), 14, QStringLiteral("color: white;"), lang), 1);
        ui::Switch* s = amberSwitch(QStringLiteral("overhead-") + QLatin1String(flag.key));
        switches_[i] = s;
        QObject::connect(s, &QAbstractButton::clicked, this, [this, i, s] {
            // The button has already flipped itself when clicked arrives, so the wish must be read
            // before follow() puts the old value back. With a flag that is on, the click gives
            // wanted = false, follow() shows on again, and the switch goes off once the controller
            // reports the change.
            const bool wanted = s->isChecked();
            follow();  // the switch shows the controller's value, not its own
            if (!controller_) return;
            OverheadSettings::Change change;
            change.*(kOverheadFlags[i].change) = wanted;
            controller_->update(change);
        });
        row->addWidget(s);
        content()->addLayout(row);
    }
    content()->addStretch(1);
    // follow() writes through all nine pointers in switches_, so it can run no earlier than the
    // end of the loop.
    follow();
    if (controller_) subscription_ = controller_->settings.listen([this](const OverheadSettings&) { follow(); });
}

// Sets all nine switches, whichever flag changed. setChecked() does not emit clicked, so this
// never runs the click handler and cannot loop back into the controller.
void ControlVisualOptionsPage::follow() {
    const OverheadSettings settings = controller_ ? controller_->value() : OverheadSettings{};
    for (std::size_t i = 0; i < kOverheadFlags.size(); ++i) switches_[i]->setChecked(settings.*(kOverheadFlags[i].field));
}

ControlAnimationPage::ControlAnimationPage(game::IsoHuntGame& game, std::function<void()> onBack, l10n::Lang lang,
                                           QWidget* parent)
    : ControlMenuPage(menu_texts::kAnimation.in(lang), std::move(onBack), lang, parent), game_(game) {
    setObjectName(QStringLiteral("control-animation"));
    content()->addSpacing(8);
    content()->addWidget(sheetLabel(menu_texts::kLookAhead.in(lang), 15, QStringLiteral("color: white;"), lang));
    auto* desc = sheetLabel(menu_texts::kLookAheadDesc.in(lang), 12, QStringLiteral("color: rgba(255,255,255,153);"), lang);
    desc->setWordWrap(true);
    content()->addWidget(desc);
    content()->addSpacing(10);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(6);
    std::vector<LookAheadSegment*> buttons;
    for (int v = 0; v <= 3; ++v) {
        auto* segment = new LookAheadSegment(v, lang);
        // The handler writes to the game object by reference, so the game must outlive this page.
        QObject::connect(segment, &QAbstractButton::clicked, this, [this, v] { game_.lookAheadStrength.setValue(v); });
        segments->addWidget(segment, 1);
        buttons.push_back(segment);
    }
    content()->addLayout(segments);
    // Checks the segment whose value equals the strength and unchecks the rest: strength 2 gives
    // off, off, on, off. A strength outside 0 to 3 would leave all four unchecked. The vector is
    // captured by copy because the local one ends with the constructor.
    const auto followStrength = [buttons](int strength) {
        for (LookAheadSegment* b : buttons) b->setChecked(b->value() == strength);
    };
    followStrength(game_.lookAheadStrength.value());
    subscriptions_.push_back(game_.lookAheadStrength.listen(followStrength));
    content()->addSpacing(12);
    content()->addWidget(pageDivider());
    content()->addSpacing(8);

    auto* row = new QHBoxLayout;
    auto* textColumn = new QVBoxLayout;
    textColumn->addWidget(sheetLabel(menu_texts::kAttackVisual.in(lang), 15, QStringLiteral("color: white;"), lang));
    auto* visualDesc =
        sheetLabel(menu_texts::kAttackVisualDesc.in(lang), 12, QStringLiteral("color: rgba(255,255,255,153);"), lang);
    visualDesc->setWordWrap(true);
    textColumn->addWidget(visualDesc);
    row->addLayout(textColumn, 1);
    ui::Switch* visual = amberSwitch(QStringLiteral("attack-visual"));
    QObject::connect(visual, &QAbstractButton::clicked, this, [this, visual] {
        // As with the overhead switches, the wish is read first, then the switch returns to the
        // game's value, and the write comes last so that the listener has the final say on what is
        // shown.
        const bool wanted = visual->isChecked();
        visual->setChecked(game_.attackVisual.value());
        game_.attackVisual.setValue(wanted);
    });
    row->addWidget(visual);
    content()->addLayout(row);
    content()->addStretch(1);
    const auto followVisual = [visual](bool on) { visual->setChecked(on); };
    followVisual(game_.attackVisual.value());
    subscriptions_.push_back(game_.attackVisual.listen(followVisual));
}

}  // namespace hud
