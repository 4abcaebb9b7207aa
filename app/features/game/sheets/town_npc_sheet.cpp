/*
 * Builds the sheet of a town NPC and leads its four choices onward. TownNpcSheet::show() passes
 * the greeting to the voice, creates the body with an option callback and awaits the sheet. A
 * click on a row goes through the body to that callback, which closes this sheet before it opens
 * the next one. The stats choice opens no sheet here but calls a hook of the game object.
 */
#include "features/game/sheets/town_npc_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "features/game/hud/voice_closable.h"
#include "features/game/sheets/mission_sheet.h"
#include "features/game/sheets/npc_exchange_sheet.h"
#include "features/game/sheets/quest_sheet.h"
#include "features/game/sheets/town_npc_texts.h"
#include "game_data/npc_catalog.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"

namespace sheets {

using namespace town;

namespace {

constexpr char16_t kPerson = 0xe7fd;
constexpr char16_t kNpcSwap = 0xe8d4;
constexpr char16_t kNpcAssignment = 0xe85d;
constexpr char16_t kTrendingUp = 0xe8e5;
constexpr char16_t kNpcShield = 0xe9e0;
constexpr char16_t kChevron = 0xe5cc;

// The mission case leaves the switch and shares the final return, so the function gives a name on
// every path.
QString optionName(TownNpcOption option) {
    switch (option) {
    case TownNpcOption::exchange:
        return QStringLiteral("npcOption_exchange");
    case TownNpcOption::quests:
        return QStringLiteral("npcOption_quests");
    case TownNpcOption::stats:
        return QStringLiteral("npcOption_stats");
    case TownNpcOption::mission:
        break;
    }
    return QStringLiteral("npcOption_mission");
}

/// One option line; a click anywhere on it chooses it.
class OptionRow : public QWidget {
public:
    OptionRow(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the pointer enters or leaves; paintEvent() looks at
        // underMouse() only while painting, so the highlight would otherwise lag behind.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!underMouse()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 18));
        p.drawRoundedRect(rect(), 10, 10);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release must fall inside the row, so dragging away before letting go cancels the
        // choice.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
    }

private:
    std::function<void()> onTap_;
};

/// The circle behind the person icon.
QWidget* avatar(QWidget* parent) {
    QLabel* icon = glyphLabel(kPerson, 28, QColor::fromRgba(kAccentGreen), parent);
    icon->setFixedSize(48, 48);
    icon->setAlignment(Qt::AlignCenter);
    // The radius of 24 px is half of the 48 px side and turns the square label into a circle.
    icon->setStyleSheet(QStringLiteral("color: #69F0AE; background: rgba(105, 240, 174, 36); border-radius: 24px;"));
    return icon;
}

}  // namespace

TownNpcSheetBody::TownNpcSheetBody(int catalogId, l10n::Lang lang, std::function<void(TownNpcOption)> onOption,
                                   QWidget* parent)
    : TownSheetContent(parent), lang_(lang), onOption_(std::move(onOption)) {
    setObjectName(QStringLiteral("townNpcSheet"));
    setFillsLimit(true);
    // Names and greetings are asked for in Korean or else in English, whatever other language is
    // set; the option labels below use lang itself.
    const QString npcLang = lang == l10n::Lang::Ko ? QStringLiteral("ko") : QStringLiteral("en");
    // Must be installed before the addOption() calls, which fetch it through layout() and cast it
    // to QVBoxLayout without a check.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 4, 20, 12);
    column->setSpacing(6);

    auto* who = new QHBoxLayout();
    who->setSpacing(12);
    who->addWidget(avatar(this), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* name = textLabel(catalogs::npcDisplayName(catalogId, npcLang), 18, QColor::fromRgba(kAccentGreen), lang,
                             this, QFont::Bold);
    name->setObjectName(QStringLiteral("npcName"));
    texts->addWidget(name);
    QLabel* greeting = textLabel(catalogs::npcGreeting(catalogId, npcLang), 14, QColor(255, 255, 255, 210), lang, this);
    greeting->setObjectName(QStringLiteral("npcGreeting"));
    greeting->setWordWrap(true);
    texts->addWidget(greeting);
    who->addLayout(texts, 1);
    column->addLayout(who);
    column->addSpacing(6);
    column->addWidget(divider(this));

    addOption(TownNpcOption::exchange, kNpcSwap, town_npc_texts::kExchangeParts.in(lang));
    addOption(TownNpcOption::quests, kNpcAssignment, town_npc_texts::kDoQuests.in(lang));
    addOption(TownNpcOption::stats, kTrendingUp, town_npc_texts::kAdjustStats.in(lang));
    addOption(TownNpcOption::mission, kNpcShield, town_npc_texts::kMission.in(lang));
    // Added after the rows, so that spare height gathers below them and does not pull them apart.
    column->addStretch(1);
}

void TownNpcSheetBody::addOption(TownNpcOption option, char16_t glyph, const QString& label) {
    // The option is captured by value because the row outlives this call. Without a callback a
    // click does nothing.
    auto* row = new OptionRow([this, option] { if (onOption_) onOption_(option); }, this);
    row->setObjectName(optionName(option));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 10, 8, 10);
    line->setSpacing(14);
    line->addWidget(glyphLabel(glyph, 22, QColor(255, 255, 255, 200), row));
    // The stretch gives the label the free width and pushes the chevron to the right edge.
    line->addWidget(textLabel(label, 15, Qt::white, lang_, row, QFont::DemiBold), 1);
    line->addWidget(glyphLabel(kChevron, 20, QColor(255, 255, 255, 110), row));
    static_cast<QVBoxLayout*>(layout())->addWidget(row);
}

QCoro::Task<> TownNpcSheet::show(ui::Navigator& navigator, game::IsoHuntGame& game, int catalogId, int npcId,
                                 l10n::Lang lang, GreetingVoice voice) {
    // The same choice as in the body, so the greeting that is spoken matches the one on display.
    const QString npcLang = lang == l10n::Lang::Ko ? QStringLiteral("ko") : QStringLiteral("en");
    // The sheet opens at once; whether and when the greeting is heard is the voice's business.
    if (voice) voice(catalogs::npcGreeting(catalogId, npcLang), catalogs::npcVoiceSid(catalogId));

    // The host pointer turns null if the navigator is destroyed, and the callback tests it. The
    // game pointer has no such guard, so the game must outlive the sheet.
    QPointer<ui::Navigator> host(&navigator);
    game::IsoHuntGame* g = &game;
    // The callback needs the sheet that is itself built with the callback, so both share a holder
    // that is filled once the body exists and before the sheet is shown. The QPointer in it does
    // not keep the body alive and turns null when the body is deleted.
    auto self = std::make_shared<QPointer<QWidget>>();
    // Each option closes this sheet first, then opens the next one from the host; those sheets are
    // not awaited here, so the completion is this sheet's own.
    auto* body = new TownNpcSheetBody(catalogId, lang, [host, g, self, catalogId, npcId, lang](TownNpcOption option) {
        if (*self) sheet_kit::closeRoute(*self);
        if (!host) return;
        // The follow-up sheets hide the companion's microphone while open, and a voice command may
        // close them, as it may this one.
        switch (option) {
        case TownNpcOption::exchange:
            hud::openVoiceClosable(host.data(), [&] { showNpcExchangeSheet(*host, *g, lang); });
            break;
        case TownNpcOption::quests:
            hud::openVoiceClosable(host.data(), [&] { showQuestSheet(*host, *g, catalogId, npcId, lang); });
            break;
        case TownNpcOption::stats:
            // With no hook set, this choice just closes the sheet.
            if (g->onOpenLvUpStats) g->onOpenLvUpStats();
            break;
        case TownNpcOption::mission:
            hud::openVoiceClosable(host.data(), [&] { showMissionSheet(*host, *g, lang); });
            break;
        }
    });
    *self = body;
    co_await showTownSheet(navigator, body, QStringLiteral("townNpcSheet"), 0.5);
}

}  // namespace sheets
