/*
 * Builds the sheet in which a town character's quests are listed, checked against the player's
 * inventory and level, and turned in. Changes of the game state end in rebuild(), which replaces
 * the widgets and uses choosingQuestId_ to pick between the quest list and the skill choice of one
 * quest. Pressing a plain quest sends it at once, while a skill quest goes through a card and a
 * confirmation dialog before it is sent. Sending changes nothing on the sheet: the answer arrives
 * through lastQuestResult, and onQuestResult() turns it into the banner and a short message. The
 * view fields therefore have to be set before rebuild() is called, because the new widgets read
 * them.
 */
#include "features/game/sheets/quest_sheet.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/sheets/quest_board.h"
#include "features/game/sheets/town_npc_texts.h"
#include "game_data/quest_catalog.h"
#include "game_data/skill_catalog.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"

namespace sheets {

using namespace town;

namespace {

// Glyphs are addressed by code point in the private use range that starts at U+E000. The values
// fit in 16 bits, so one char16_t holds a whole glyph and no surrogate pair is needed.
constexpr char16_t kAssignment = 0xe85d;
constexpr char16_t kCheck = 0xe86c;  // check_circle
constexpr char16_t kError = 0xe000;
constexpr char16_t kArrow = 0xe5c8;  // arrow_forward
constexpr char16_t kBack = 0xe5c4;

// The given alpha replaces the one in `rgb` and is not multiplied with it: a half transparent
// white passed with 1.0 comes back opaque.
QColor withAlpha(QRgb rgb, double alpha) {
    QColor c = QColor::fromRgba(rgb);
    c.setAlphaF(float(alpha));
    return c;
}

/// An item with a text after its glyph; the glyph at 40 % when `faint`.
QWidget* itemChip(const ItemLook& look, const QString& text, QColor textColour, bool faint, l10n::Lang lang,
                  QWidget* parent) {
    auto* chip = new QWidget(parent);
    chip->setAttribute(Qt::WA_StyledBackground);
    chip->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 14); border-radius: 8px;"));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(6, 2, 8, 2);
    row->setSpacing(4);
    QColor glyphColour = look.colour;
    // Scales the alpha the look already has, so a glyph at 0.5 goes to 0.2 and an opaque one to
    // 0.4.
    if (faint) glyphColour.setAlphaF(glyphColour.alphaF() * 0.4f);
    QLabel* glyph = itemLookIcon(look, 16, glyphColour, chip);
    glyph->setObjectName(QStringLiteral("chipIcon"));
    row->addWidget(glyph);
    QLabel* label = textLabel(text, 12, textColour, lang, chip);
    label->setObjectName(QStringLiteral("chipText"));
    row->addWidget(label);
    return chip;
}

/// A card that calls `onTap` when clicked.
class TapCard : public QWidget {
public:
    using QWidget::QWidget;
    // May stay empty. The release handler tests it first, and skillCard() leaves it unset for a
    // learned skill, which makes that card inert.
    std::function<void()> onTap;

protected:
    // Acts on release and not on press, and only if the pointer is still over the card. Qt keeps
    // sending mouse events to the widget that was pressed, so without the rect() test a drag off
    // the card would still count as a tap.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) onTap();
    }
};

/// Whether some route of the navigator still shows `content`.
bool isShownIn(const ui::Navigator* navigator, const QWidget* content) {
    // confirmSkillChoice() passes a guarded pointer that may have become null while its dialog was
    // open; that counts as not shown. `content` is only compared by address, never dereferenced.
    if (!navigator) return false;
    for (int i = 0; i < navigator->depth(); ++i)
        if (navigator->routeAt(i)->content() == content) return true;
    return false;
}

// A skill with cost 20 and cooldown 5 reads "MP 20 · 5s". The skill card and the confirmation
// dialog share this line, so both show the same figures.
QString mpLine(const catalogs::SkillDef& skill) {
    return QStringLiteral("MP %1 · %2s").arg(skill.mpCost).arg(skill.cooldownSec);
}

}  // namespace

// The column and scroll_ are created before the subscriptions because the listeners lead to
// rebuild(), which needs both. `game` is kept as a reference, so it must outlive the sheet.
QuestSheet::QuestSheet(game::IsoHuntGame& game, int catalogId, int npcId, l10n::Lang lang, QWidget* parent)
    : TownSheetContent(parent), game_(game), catalogId_(catalogId), npcId_(npcId), lang_(lang) {
    setObjectName(QStringLiteral("questSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 12);
    column->setSpacing(8);
    scroll_ = darkScrollArea(this);
    scroll_->setObjectName(QStringLiteral("questScroll"));
    // The stretch of 1 gives the spare height to the scroll area. The header block that rebuild()
    // inserts above it has no stretch, keeps its natural height and does not scroll.
    column->addWidget(scroll_, 1);
    setScrollArea(scroll_);

    subscriptions.push_back(game_.lastQuestResult.listen([this](const auto& event) { onQuestResult(event); }));
    // The listeners ignore the value they are handed. rebuild() reads the current state from game_
    // itself, so it does not matter which of the four changes came first.
    subscriptions.push_back(game_.inventory.listen([this](const auto&) { rebuild(); }));
    subscriptions.push_back(game_.quests.listen([this](const auto&) { rebuild(); }));
    subscriptions.push_back(game_.aiMemory.listen([this](const auto&) { rebuild(); }));
    subscriptions.push_back(game_.level.listen([this](const auto&) { rebuild(); }));
    // There is no built-in quest list: ask again for what the server has not sent yet.
    if (game_.quests.value().isEmpty() && game_.onInventoryResync) game_.onInventoryResync();
    // Builds at once even when the quest list is still empty. The sheet then shows the text for no
    // quests until the quests listener brings a list and rebuilds.
    rebuild();
}

// Replaces both halves of the sheet: top_ with the header, guide and banner, and the widget inside
// the scroll area with the rows. On the first call both old widgets are null, and that null is
// what discard() receives.
void QuestSheet::rebuild() {
    discard(top_);
    top_ = new QWidget(this);
    auto* top = new QVBoxLayout(top_);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(8);
    // The cast relies on the constructor having installed a QVBoxLayout. Index 0 puts the new
    // block above the scroll area, which would otherwise come first.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, top_);

    // Created without a parent because setWidget() further down hands it over to the scroll area.
    auto* rowsWidget = new QWidget();
    rowsWidget->setObjectName(QStringLiteral("questRows"));
    rowsWidget->setAttribute(Qt::WA_TranslucentBackground);
    auto* rows = new QVBoxLayout(rowsWidget);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);

    const QList<zone::QuestWire> list = quest_board::questsFor(game_.quests.value(), catalogId_);
    // Only the id is remembered between builds. The quest itself is looked up again in the fresh
    // list, so the skill choice shows current data and notices when the quest has gone.
    std::optional<zone::QuestWire> choosing;
    if (choosingQuestId_) {
        for (const zone::QuestWire& q : list)
            if (q.id == *choosingQuestId_) choosing = q;
        // The quest left this character's list: back to the list.
        if (!choosing) choosingQuestId_.reset();
    }
    if (choosing)
        buildSkillChoice(top, rows, *choosing);
    else
        buildList(top, rows, list);
    // Takes up the height left under the rows, so a short list stays at the top and is not spread
    // over the view.
    rows->addStretch(1);
    // The old rows have to be taken out first, since setWidget() deletes the widget it replaces on
    // the spot. rebuild() can be running inside a click of a button in those very rows, as it does
    // from pressQuest(), and that button must not vanish in the middle of its own signal.
    QWidget* old = scroll_->takeWidget();
    scroll_->setWidget(rowsWidget);
    discard(old);
    // The new content can have another size hint, so the layouts around the sheet are told to ask
    // again.
    updateGeometry();
}

// The recommended quest is worked out once and used twice, for the guide line and for the
// highlighted row, so the two always point at the same quest.
void QuestSheet::buildList(QVBoxLayout* top, QVBoxLayout* rows, const QList<zone::QuestWire>& list) {
    const int level = game_.level.value();
    const quest_board::DoneTest done = [this](const QString& id) { return game_.isQuestDone(id); };
    const std::optional<zone::QuestWire> recommended = quest_board::recommended(list, level, done);
    top->addWidget(sheetHeader(kAssignment, town_npc_texts::kQuests.in(lang_), QStringLiteral("Lv %1").arg(level), lang_, top_));
    const QString guide = quest_board::guideLine(list, recommended, done, lang_);
    QLabel* guideLabel = textLabel(guide, 13, QColor(255, 255, 255, 200), lang_, top_);
    guideLabel->setObjectName(QStringLiteral("questGuide"));
    guideLabel->setWordWrap(true);
    // A hidden label takes no room in the column, so an empty guide leaves no gap above the
    // divider.
    guideLabel->setVisible(!guide.isEmpty());
    top->addWidget(guideLabel);
    // banner() returns null until the first result has arrived, hence the test.
    if (QWidget* b = banner(top_)) top->addWidget(b);
    top->addWidget(divider(top_));

    QWidget* parent = rows->parentWidget();
    if (list.isEmpty()) {
        QLabel* empty = textLabel(town_npc_texts::kNoQuests.in(lang_), 14, QColor::fromRgba(kGreyText), lang_, parent);
        empty->setObjectName(QStringLiteral("questEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        rows->addWidget(empty);
        return;
    }
    for (const zone::QuestWire& q : list)
        rows->addWidget(questRow(q, recommended && recommended->id == q.id, parent));
}

// The row is a snapshot: state is computed here and nothing updates it later, because a change of
// the game data builds new rows. `done` outranks the recommendation, so a finished quest gets
// neither the green border nor the "now" tag.
QWidget* QuestSheet::questRow(const zone::QuestWire& quest, bool isRecommended, QWidget* parent) {
    const quest_board::RowState state = quest_board::rowState(
        quest, game_.level.value(), game_.inventory.value(), [this](const QString& id) { return game_.isQuestDone(id); });
    auto* row = new QWidget(parent);
    // The name has two uses. It identifies the row and is the selector in the style sheet below,
    // as in "#questRow_quest_1", which keeps the border and background on the row and off the
    // labels inside it.
    row->setObjectName(QStringLiteral("questRow_") + quest.id);
    row->setAttribute(Qt::WA_StyledBackground);
    const QString border = isRecommended && !state.done ? QStringLiteral("1px solid #69F0AE")
                                                        : QStringLiteral("1px solid rgba(255, 255, 255, 24)");
    const int fill = state.done ? 6 : 16;
    row->setStyleSheet(QStringLiteral("#%1 { background: rgba(255, 255, 255, %2); border: %3; border-radius: 12px; }")
                           .arg(row->objectName())
                           .arg(fill)
                           .arg(border));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(10);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);

    const QColor titleColour = state.done ? QColor::fromRgba(kGreyText) : QColor(Qt::white);
    auto* titleLine = new QHBoxLayout();
    titleLine->setSpacing(6);
    QLabel* title = textLabel(catalogs::questTitle(lang_, quest.id), 15, titleColour, lang_, row, QFont::Bold);
    title->setObjectName(QStringLiteral("questTitle"));
    titleLine->addWidget(title);
    if (isRecommended && !state.done) {
        QLabel* now = textLabel(town_npc_texts::kNow.in(lang_), 11, QColor(16, 32, 24), lang_, row, QFont::Bold);
        now->setObjectName(QStringLiteral("questNow"));
        now->setStyleSheet(QStringLiteral("color: #102018; background: #69F0AE; border-radius: 7px; padding: 1px 6px;"));
        titleLine->addWidget(now);
    }
    if (state.done) {
        QLabel* check = glyphLabel(kCheck, 16, QColor::fromRgba(kAccentGreen), row);
        check->setObjectName(QStringLiteral("questCheck"));
        titleLine->addWidget(check);
    }
    titleLine->addStretch(1);
    texts->addLayout(titleLine);
    const QString desc = catalogs::questDesc(lang_, quest.id);
    if (!desc.isEmpty()) {
        QLabel* descLabel = textLabel(desc, 12, state.done ? QColor::fromRgba(kGreyText) : QColor(255, 255, 255, 180),
                                      lang_, row);
        descLabel->setObjectName(QStringLiteral("questDesc"));
        descLabel->setWordWrap(true);
        texts->addWidget(descLabel);
    }

    auto* required = new QHBoxLayout();
    required->setSpacing(6);
    for (const zone::QuestItemWire& item : quest.requireList()) {
        const int owned = quest_board::ownedOf(game_.inventory.value(), item.itemId);
        // Owning exactly the required count is enough: 5/5 is met, while 4/5 turns the text red
        // and dims the glyph.
        const bool isShort = owned < item.count;
        const ItemLook look = itemLook(item.itemId, lang_, true);
        QWidget* chip = itemChip(look, QStringLiteral("%1 %2/%3").arg(look.label).arg(owned).arg(item.count),
                                 isShort ? QColor::fromRgba(kLightRed) : QColor(255, 255, 255, 220), isShort, lang_, row);
        chip->setObjectName(QStringLiteral("questNeed_") + item.itemId);
        // Stores the shortage as a property, so that it can be read from the chip without parsing
        // its text or colour.
        chip->setProperty("short", isShort);
        required->addWidget(chip);
    }
    required->addStretch(1);
    texts->addLayout(required);
    // Rewards go on a line of their own, after an arrow, so that long labels stay readable.
    auto* rewards = new QHBoxLayout();
    rewards->setSpacing(6);
    rewards->addWidget(glyphLabel(kArrow, 16, QColor(255, 255, 255, 120), row));
    for (const zone::QuestItemWire& item : quest.rewardList()) {
        const ItemLook look = itemLook(item.itemId, lang_, true);
        QWidget* chip = itemChip(look, QStringLiteral("%1 ×%2").arg(look.label).arg(item.count),
                                 QColor(255, 255, 255, 220), false, lang_, row);
        chip->setObjectName(QStringLiteral("questReward_") + item.itemId);
        rewards->addWidget(chip);
    }
    rewards->addStretch(1);
    texts->addLayout(rewards);
    line->addLayout(texts, 1);

    // The order of the branches matters. A finished quest shows its label whatever the level says;
    // then comes the button; and a quest whose level is not reached shows the required level with
    // no button at all.
    if (state.done) {
        QLabel* doneLabel = textLabel(town_npc_texts::kDone.in(lang_), 13, QColor::fromRgba(kAccentGreen), lang_, row, QFont::Bold);
        doneLabel->setObjectName(QStringLiteral("questDone"));
        line->addWidget(doneLabel, 0, Qt::AlignVCenter);
    } else if (state.levelOk) {
        QAbstractButton* action =
            accentButton(quest.isSkillQuest() ? town_npc_texts::kChooseProtocol.in(lang_) : town_npc_texts::kComplete.in(lang_), row);
        action->setObjectName(QStringLiteral("questAction"));
        // A disabled button emits no click, which is why pressQuest() does not test the
        // requirements again.
        action->setEnabled(state.canComplete);
        // The quest is captured by value. The parameter refers to an element of a list that is
        // local to rebuild() and is gone by the time anyone clicks.
        QObject::connect(action, &QAbstractButton::clicked, this, [this, quest] { pressQuest(quest); });
        line->addWidget(action, 0, Qt::AlignVCenter);
    } else {
        QLabel* levelLabel = textLabel(town_npc_texts::requiresLevel(quest.minLevel, lang_), 12, QColor::fromRgba(kGreyText), lang_, row);
        levelLabel->setObjectName(QStringLiteral("questLevel"));
        line->addWidget(levelLabel, 0, Qt::AlignVCenter);
    }
    return row;
}

// A skill quest sends nothing here; it only switches the view and waits for a card to be tapped. A
// plain quest is sent with the id of the character it is turned in to, and the row stays as it is
// until the game reports back.
void QuestSheet::pressQuest(const zone::QuestWire& quest) {
    if (quest.isSkillQuest()) {
        choosingQuestId_ = quest.id;
        rebuild();
        return;
    }
    game_.sendQuest(quest.id, npcId_);
}

// Shows the warning and one card for each skill the quest offers, in the quest's own order. The
// banner appears here too, so a refused choice explains itself without going back to the list.
void QuestSheet::buildSkillChoice(QVBoxLayout* top, QVBoxLayout* rows, const zone::QuestWire& quest) {
    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    auto* back = new ui::Button(QString(), ui::Button::Style::text, kBack, top_);
    back->setObjectName(QStringLiteral("skillBack"));
    back->setColors(Qt::transparent, Qt::white);
    back->setFixedSize(40, 36);
    QObject::connect(back, &QAbstractButton::clicked, this, [this] {
        // Has to be cleared before the rebuild, or the same skill choice would be built again.
        choosingQuestId_.reset();
        rebuild();
    });
    header->addWidget(back);
    QLabel* title = textLabel(town_npc_texts::kChooseProtocol.in(lang_), 17, Qt::white, lang_, top_, QFont::Bold);
    title->setObjectName(QStringLiteral("sheetTitle"));
    header->addWidget(title, 1);
    top->addLayout(header);
    QLabel* warning = textLabel(town_npc_texts::kPermanentWarning.in(lang_), 13, QColor::fromRgba(kAmber), lang_, top_);
    warning->setObjectName(QStringLiteral("skillWarning"));
    top->addWidget(warning);
    if (QWidget* b = banner(top_)) top->addWidget(b);
    for (const QString& skillId : quest.skillIds) rows->addWidget(skillCard(quest, skillId, rows->parentWidget()));
}

// An id that the catalogue does not know still gives a usable card: the raw id stands in for the
// name, the colour is a dim white, and the description and the MP line are left out.
QWidget* QuestSheet::skillCard(const zone::QuestWire& quest, const QString& skillId, QWidget* parent) {
    const catalogs::SkillDef* skill = catalogs::kSkillCatalog.find(skillId);
    const bool learned = game_.inventory.value().learnedSkills.contains(skillId);
    auto* card = new TapCard(parent);
    card->setObjectName(QStringLiteral("skillCard_") + skillId);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#%1 { background: rgba(255, 255, 255, 16); border-radius: 12px; }")
                            .arg(card->objectName()));
    card->setCursor(learned ? Qt::ArrowCursor : Qt::PointingHandCursor);
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(12);
    const QColor colour = skill ? QColor::fromRgba(skill->color) : withAlpha(kDimWhite, 1.0);
    QLabel* icon = glyphLabel(skill ? hud::glyphForCatalogIcon(skill->icon) : char16_t(0), 22, colour, card);
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    QColor circle = colour;
    // The disc behind the glyph is the glyph's own colour at 22 %. With a corner radius of 20 on a
    // label of 40 by 40 it comes out round.
    circle.setAlphaF(0.22f);
    // HexArgb keeps the alpha in the text, about 0x38 for the disc. The default form of name()
    // drops it and would give a solid disc that hides the glyph of the same colour.
    icon->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 20px;")
                            .arg(colour.name(QColor::HexArgb), circle.name(QColor::HexArgb)));
    line->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QString name = skill ? skill->displayLabel(lang_) : skillId;
    if (learned) name += QStringLiteral(" · ") + town_npc_texts::kDone.in(lang_);
    QLabel* nameLabel = textLabel(name, 15, Qt::white, lang_, card, QFont::Bold);
    nameLabel->setObjectName(QStringLiteral("skillName"));
    texts->addWidget(nameLabel);
    const QString desc = skill ? skill->displayDesc(lang_) : QString();
    if (!desc.isEmpty()) {
        QLabel* descLabel = textLabel(desc, 12, QColor(255, 255, 255, 180), lang_, card);
        descLabel->setWordWrap(true);
        texts->addWidget(descLabel);
    }
    if (skill) texts->addWidget(textLabel(mpLine(*skill), 12, QColor(255, 255, 255, 150), lang_, card));
    line->addLayout(texts, 1);
    // The effect fades the card together with its children and belongs to the card once set.
    // Returning here skips onTap, so a learned skill cannot be picked again.
    if (learned) {
        auto* faded = new QGraphicsOpacityEffect(card);
        faded->setOpacity(0.45);
        card->setGraphicsEffect(faded);
        return card;
    }
    // The ids are copied into the callback because `quest` belongs to the current build only.
    card->onTap = [this, questId = quest.id, skillId] { confirmSkillChoice(questId, skillId); };
    return card;
}

// Makes a new box on each call, as the previous one went away with top_. The text stays across
// rebuilds until the next result replaces it.
QWidget* QuestSheet::banner(QWidget* parent) const {
    if (!bannerText_) return nullptr;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("questBanner"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#questBanner { background: %1; border-radius: 10px; }")
                           .arg(bannerOk_ ? QStringLiteral("#1B5E20") : QStringLiteral("#7F1D1D")));
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(10, 8, 10, 8);
    line->setSpacing(8);
    QLabel* icon = glyphLabel(bannerOk_ ? kCheck : kError, 18, Qt::white, box);
    // Appends to the style that glyphLabel() set instead of replacing it.
    icon->setStyleSheet(icon->styleSheet() + QStringLiteral("background: transparent;"));
    line->addWidget(icon);
    QLabel* text = textLabel(*bannerText_, 13, Qt::white, lang_, box, QFont::DemiBold);
    text->setObjectName(QStringLiteral("questBannerText"));
    text->setWordWrap(true);
    line->addWidget(text, 1);
    return box;
}

// The parameters are taken by value because the coroutine outlives the tap: the card that started
// it may be rebuilt away while the dialog is open. TapCard drops the returned task, which is fine
// since a QCoro task starts at once and runs on without its handle.
QCoro::Task<> QuestSheet::confirmSkillChoice(QString questId, QString skillId) {
    ui::Navigator* navigator = ui::Navigator::of(this);
    if (!navigator) co_return;
    // Taken before the wait, while the sheet surely exists. Afterwards it is the way to learn
    // whether `this` may still be touched.
    const base::LifetimeGuard guard = lifetime_.guard();
    QPointer<ui::Navigator> nav(navigator);
    const catalogs::SkillDef* skill = catalogs::kSkillCatalog.find(skillId);

    auto* dialog = new QWidget();
    dialog->setObjectName(QStringLiteral("skillConfirm"));
    ui::setRouteSurface(dialog, QColor::fromRgba(kSheetBackground), 20);
    auto* column = new QVBoxLayout(dialog);
    column->setSpacing(10);
    QLabel* title = textLabel(skill ? skill->displayLabel(lang_) : skillId, 18,
                              skill ? QColor::fromRgba(skill->color) : QColor(Qt::white), lang_, dialog, QFont::Bold);
    title->setObjectName(QStringLiteral("skillConfirmTitle"));
    column->addWidget(title);
    const QString desc = skill ? skill->displayDesc(lang_) : QString();
    if (!desc.isEmpty()) {
        QLabel* descLabel = textLabel(desc, 13, QColor(255, 255, 255, 200), lang_, dialog);
        descLabel->setWordWrap(true);
        column->addWidget(descLabel);
    }
    if (skill) column->addWidget(textLabel(mpLine(*skill), 13, QColor(255, 255, 255, 160), lang_, dialog));
    column->addWidget(textLabel(town_npc_texts::kPermanentWarning.in(lang_), 13, QColor::fromRgba(kAmber), lang_, dialog));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new ui::Button(town_npc_texts::kCancel.in(lang_), ui::Button::Style::text, 0, dialog);
    cancel->setObjectName(QStringLiteral("skillConfirmCancel"));
    cancel->setColors(Qt::transparent, QColor(255, 255, 255, 200));
    QAbstractButton* learn = accentButton(town_npc_texts::kLearn.in(lang_), dialog);
    learn->setObjectName(QStringLiteral("skillConfirmLearn"));
    buttons->addWidget(cancel);
    buttons->addWidget(learn);
    column->addLayout(buttons);
    // Both buttons close the dialog by popping its route, and the popped value becomes the answer
    // below. The guarded pointer covers a navigator that is destroyed while the dialog is still
    // alive.
    QObject::connect(cancel, &QAbstractButton::clicked, dialog, [nav] { if (nav) nav->pop(QVariant(false)); });
    QObject::connect(learn, &QAbstractButton::clicked, dialog, [nav] { if (nav) nav->pop(QVariant(true)); });

    // An invalid QVariant converts to false, so an answer without a value counts as a refusal. In
    // the test that follows, the guard has to come first, because the later checks and the send
    // use members of the sheet.
    const QVariant answer = co_await navigator->showDialog(dialog, QStringLiteral("skillConfirm"), true);
    // A confirmation that returns after the quest sheet closed sends nothing.
    if (!guard || !answer.toBool() || !isShownIn(nav, this)) co_return;
    game_.sendQuest(questId, npcId_, skillId);
}

// An empty optional means there is no result and changes nothing. Status 1 is success; any other
// value is treated as a refusal whose code is turned into a reason for the player.
void QuestSheet::onQuestResult(const std::optional<zone::QuestEvent>& event) {
    if (!event) return;
    QString text;
    if (event->status == 1) {
        // Called before the rebuild at the end, so that the rows built there ask isQuestDone()
        // after the quest has been marked.
        game_.completeQuest(event->questId);
        text = town_npc_texts::questSucceeded(catalogs::questTitle(lang_, event->questId), lang_);
        // Leaves the skill choice only when the result is for the quest being chosen. Success of
        // another quest updates the banner but keeps the player on the open choice.
        if (choosingQuestId_ && *choosingQuestId_ == event->questId) {
            text += QLatin1Char(' ') + town_npc_texts::kProtocolInstalled.in(lang_);
            choosingQuestId_.reset();
        }
        bannerOk_ = true;
    } else {
        // A failed skill quest stays on its skill choice.
        text = quest_board::reasonText(event->code, lang_);
        bannerOk_ = false;
    }
    // Set ahead of rebuild(), which reads it through banner().
    bannerText_ = text;
    rebuild();
    if (ui::Navigator* navigator = ui::Navigator::of(this)) showMessage(*navigator, text, QStringLiteral("questMessage"));
}

// Reference parameters are not copied into a coroutine, so the navigator and the game must stay
// alive until the sheet has closed. The content is created without a parent and handed to
// showTownSheet().
QCoro::Task<> showQuestSheet(ui::Navigator& navigator, game::IsoHuntGame& game, int catalogId, int npcId,
                             l10n::Lang lang) {
    co_await showTownSheet(navigator, new QuestSheet(game, catalogId, npcId, lang), QStringLiteral("questSheet"), 0.5);
}

}  // namespace sheets
