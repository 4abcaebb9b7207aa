/*
 * Builds the mission sheet: a header with the level, a subtitle and one row per operation. The
 * constructor sets up a scroll area once and subscribes to the inventory, the level and the
 * level-up points; each change throws the content away and builds it anew from the game's current
 * values. The status itself is computed by missionProgress, while the rows here only turn it into
 * colours, a chip and texts. Texts and results are matched by position, so the table of operations
 * and the computed array must keep the same order.
 */
#include "features/game/sheets/mission_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/game/sheets/mission_progress.h"
#include "ui/navigator.h"
#include "world/iso_hunt_game.h"

namespace sheets {

using namespace town;
using l10n::LocalizedText;

namespace {

constexpr char16_t kShield = 0xe9e0;

// The fixed part of a row. Its place in kOperations is the index of the matching entry in
// MissionProgress::operations, and missionRow relies on that.
struct OperationTexts {
    char16_t glyph;
    LocalizedText title;
    LocalizedText description;
};

// The operations' icons stand for a bolt, a rising line and a subway train.
const OperationTexts kOperations[] = {
    {0xea0b,
     {.en = "Combat Protocol Awakening", .ko = "전투 프로토콜 각성", .ja = "戦闘プロトコル覚醒", .zh = "战斗协议觉醒"},
     {.en = "Complete the Lv8/32/40 skill quests to learn your protocols.",
      .ko = "Lv8·32·40 스킬 퀘스트를 완료해 프로토콜을 습득하세요.",
      .ja = "Lv8・32・40のスキルクエストを完了してプロトコルを習得しましょう。",
      .zh = "完成 Lv8・32・40 技能任务以习得协议。"}},
    {0xe8e5,
     {.en = "Reach level 128 + boost stats",
      .ko = "레벨 128 도달 + 능력치 강화",
      .ja = "レベル128到達 + 能力値強化",
      .zh = "达到 128 级 + 强化属性"},
     {.en = "Level up and spend your stat points.",
      .ko = "레벨을 올리고 능력치 포인트를 투자하세요.",
      .ja = "レベルを上げて能力値ポイントを投資しましょう。",
      .zh = "提升等级并投入属性点。"}},
    {0xe56f,
     {.en = "Clear the Subway dungeon", .ko = "서브웨이 던전 격파", .ja = "サブウェイダンジョン撃破", .zh = "击破地铁地下城"},
     {.en = "Take down Warden, the strongest mob in the Gangbuk subway.",
      .ko = "강북 지하철에서 최강 몹 Warden 을 제압하세요.",
      .ja = "江北地下鉄で最強モンスターWardenを制圧しましょう。",
      .zh = "在江北地铁制服最强怪物 Warden。"}},
};
constexpr LocalizedText kTitle{.en = "Mission: Defend Seoul", .ko = "미션: 서울을 지켜라", .ja = "ミッション: ソウルを守れ",
                               .zh = "任务：守卫首尔"};
constexpr LocalizedText kSubtitle{.en = "Three operations to take Seoul back.",
                                  .ko = "서울을 되찾기 위한 3가지 임무입니다.",
                                  .ja = "ソウルを取り戻すための3つの任務です。",
                                  .zh = "这是夺回首尔的三项任务。"};
constexpr LocalizedText kPendingNote{.en = "Clear tracking isn't ready yet — showing guidance only.",
                                     .ko = "격파 판정은 준비 중입니다 — 지금은 안내만 표시합니다.",
                                     .ja = "撃破判定は準備中です — 現在は案内のみ表示します。",
                                     .zh = "击破判定准备中 — 目前仅显示指引。"};
constexpr LocalizedText kDone{.en = "Done", .ko = "완료", .ja = "完了", .zh = "完成"};
constexpr LocalizedText kInProgress{.en = "In progress", .ko = "진행 중", .ja = "進行中", .zh = "进行中"};

// Chooses the chip's text in order of weight: a finished operation shows "Done" even if it has a
// count, an unfinished one shows its count such as "2/3", and one without a count falls back to
// "In progress".
QLabel* statusChip(const MissionOperation& op, l10n::Lang lang, QWidget* parent) {
    const QString text = op.done ? kDone.in(lang) : op.progress.value_or(kInProgress.in(lang));
    QLabel* chip = textLabel(text, 12, op.done ? QColor::fromRgba(kAccentGreen) : QColor(255, 255, 255, 200), lang,
                             parent, QFont::Bold);
    chip->setObjectName(QStringLiteral("missionStatus"));
    chip->setProperty("done", op.done);
    // setStyleSheet replaces the whole sheet, so the new rules are appended to what textLabel has
    // already set; passing them alone would lose the label's own styling.
    chip->setStyleSheet(chip->styleSheet() +
                        (op.done ? QStringLiteral("background: rgba(105, 240, 174, 40);")
                                 : QStringLiteral("background: rgba(255, 255, 255, 30);")) +
                        QStringLiteral("border-radius: 9px; padding: 2px 10px;"));
    return chip;
}

// Lays out one operation as icon, text column and status chip. The index is zero-based and must be
// 0 to 2, since it picks the texts from kOperations unchecked.
QWidget* missionRow(int index, const MissionOperation& op, l10n::Lang lang, QWidget* parent) {
    const OperationTexts& texts = kOperations[index];
    auto* row = new QWidget(parent);
    // Object names count from 1, so index 0 becomes "missionRow_1".
    row->setObjectName(QStringLiteral("missionRow_%1").arg(index + 1));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 6, 4, 6);
    line->setSpacing(12);
    const QColor accent = op.done ? QColor::fromRgba(kAccentGreen) : QColor::fromRgba(kGreyText);
    line->addWidget(glyphLabel(texts.glyph, 24, accent, row), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    QLabel* title = textLabel(texts.title.in(lang), 15, op.done ? QColor::fromRgba(kAccentGreen) : QColor(Qt::white),
                              lang, row, QFont::Bold);
    title->setObjectName(QStringLiteral("missionTitle"));
    column->addWidget(title);
    QLabel* description = textLabel(texts.description.in(lang), 12, QColor(255, 255, 255, 180), lang, row);
    description->setWordWrap(true);
    column->addWidget(description);
    // The note belongs to the third operation, the one missionProgress never reports as done. The
    // link is the bare index, so reordering the operations means changing this test as well.
    if (index == 2) {
        QLabel* note = textLabel(kPendingNote.in(lang), 11, QColor::fromRgba(kAmber), lang, row);
        note->setObjectName(QStringLiteral("missionNote"));
        note->setWordWrap(true);
        column->addWidget(note);
    }
    // The stretch factor gives the spare width to the texts, which lets the wrapped description
    // use it and keeps the chip at the right edge.
    line->addLayout(column, 1);
    line->addWidget(statusChip(op, lang, row), 0, Qt::AlignVCenter);
    return row;
}

}  // namespace

MissionSheet::MissionSheet(game::IsoHuntGame& game, l10n::Lang lang, QWidget* parent)
    : TownSheetContent(parent), game_(game), lang_(lang) {
    setObjectName(QStringLiteral("missionSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 12);
    auto* scroll = darkScrollArea(this);
    column->addWidget(scroll);
    setScrollArea(scroll);
    // The inventory is watched although no item is shown here; its changes serve as one of the
    // triggers for asking isQuestDone again.
    subscriptions.push_back(game_.inventory.listen([this](const auto&) { rebuild(); }));
    subscriptions.push_back(game_.level.listen([this](const auto&) { rebuild(); }));
    subscriptions.push_back(game_.lvUpPoints.listen([this](const auto&) { rebuild(); }));
    // The first build must come after the scroll area exists, because rebuild looks it up among
    // the children.
    rebuild();
}

// Builds the complete new content before touching the old one, then swaps them. Nothing is updated
// in place, so no pointer to a row or chip may be kept across a call.
void MissionSheet::rebuild() {
    auto* scroll = findChild<QScrollArea*>();
    auto* content = new QWidget();
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The header shows the real level, while the second row clamps it: at level 130 the sheet
    // reads "Lv 130" above "128/128".
    const int level = game_.level.value();
    const MissionProgress progress = missionProgress(level, game_.lvUpPoints.value(),
                                                     [this](const QString& id) { return game_.isQuestDone(id); });
    column->addWidget(sheetHeader(kShield, kTitle.in(lang_), QStringLiteral("Lv %1").arg(level), lang_, content));
    QLabel* subtitle = textLabel(kSubtitle.in(lang_), 13, QColor(255, 255, 255, 190), lang_, content);
    column->addWidget(subtitle);
    column->addWidget(divider(content));
    // The bound 3 has to agree with both the operations array and kOperations.
    for (int i = 0; i < 3; ++i) column->addWidget(missionRow(i, progress.operations[std::size_t(i)], lang_, content));
    column->addStretch(1);
    // takeWidget hands the old content back to this method. Without it, setWidget would delete
    // that content on the spot instead of leaving it to discard.
    QWidget* old = scroll->takeWidget();
    scroll->setWidget(content);
    discard(old);
    updateGeometry();
}

QCoro::Task<> showMissionSheet(ui::Navigator& navigator, game::IsoHuntGame& game, l10n::Lang lang) {
    co_await showTownSheet(navigator, new MissionSheet(game, lang), QStringLiteral("missionSheet"), 0.4);
}

}  // namespace sheets
