/*
 * Builds a scrolling sheet with one row per entry of nav::kPois() and waits until it is closed. A
 * tap on a row asks the game to move the player to that place and then closes the sheet through
 * the same closer the handle gets. The rows hold a reference to the game, so it has to outlive the
 * sheet.
 */
#include "features/game/hud/destination_sheet.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_style.h"
#include "features/game/hud/menu/control_menu_texts.h"
#include "features/game/hud/potion_sheets.h"
#include "features/game/hud/sheet_parts.h"
#include "world/iso_hunt_game.h"
#include "world/pathfinding/poi.h"

namespace hud {

namespace {

/// One dense row: the pin and the place's name; a release inside it chooses the place.
class DestinationRow : public QWidget {
public:
    DestinationRow(const nav::Poi& poi, l10n::Lang lang, std::function<void()> onTap)
        : onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("destination-") + poi.id);
        setCursor(Qt::PointingHandCursor);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 6, 8, 6);
        layout->setSpacing(12);
        layout->addWidget(glyphLabel(Glyph::place, 20, QColor::fromRgba(kAmber)));
        const QString name = poi.displayName(lang);
        layout->addWidget(sheetLabel(name, 14, QStringLiteral("color: white;"), lang), 1);
        setAccessibleName(name);
    }

protected:
    // Accepting the press makes this row the receiver of the release; an ignored press would go on
    // to the parent.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        // Dragging off the row before letting go cancels the choice.
        if (rect().contains(event->position().toPoint()) && onTap_) onTap_();
    }

private:
    std::function<void()> onTap_;
};

}  // namespace

QCoro::Task<> showDestinationSheet(QWidget* context, game::IsoHuntGame& game) {
    const l10n::Lang lang = game.language.value_or(l10n::Lang::En);
    auto* content = new SheetContent;
    content->setObjectName(QStringLiteral("destination-sheet"));
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = darkScrollArea();
    scroll->setObjectName(QStringLiteral("destination-list"));
    outer->addWidget(scroll);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 0, 16, 16);
    column->setSpacing(0);
    // Made before the handle and the rows, since both are built with it.
    const auto close = closerFor(content);
    column->addWidget(new SheetHandle(close));
    auto* title = sheetLabel(menu_texts::kMoveToPlace.in(lang), 18, QStringLiteral("color: white;"), lang, QFont::Bold);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(4);
    auto* subtitle = sheetLabel(menu_texts::kMoveToPlaceSub.in(lang), 12, QStringLiteral("color: rgba(255,255,255,178);"),
                                lang);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);
    column->addSpacing(8);
    for (const nav::Poi& poi : nav::kPois()) {
        // Copied out as a point, so the callback keeps no reference to the loop's entry.
        const QPointF goal(poi.x, poi.y);
        column->addWidget(new DestinationRow(poi, lang, [&game, goal, close] {
            game.requestMoveTo(goal, game::MoveIntent::manual);
            close();
        }));
    }
    // Takes up spare height, so the rows stay together at the top.
    column->addStretch(1);
    // Set after the layout is in place: QScrollArea does not show a widget whose layout is added
    // later.
    scroll->setWidget(body);
    co_await runSheet(context, content, QStringLiteral("destinationSheet"), 0.4);
}

}  // namespace hud
