/*
 * Shows one onboarding topic as a bottom sheet and tells the awaiting caller whether the player
 * confirmed it. The coroutine at the end creates the sheet, pushes it on the navigator and
 * suspends until the route closes. The constructor stacks a header, a scrolling body, the hints
 * and the button, and the body is put together from shared helpers according to the topic. The
 * button pops the route with the word kConfirm, and that word alone turns into true. The sheet's
 * size hint counts the full body height, so that the route can decide how much of it to show.
 */
#include "features/game/sheets/onboarding_topic_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/game/hud/voice_ui_registry.h"
#include "features/game/sheets/lang_pick.h"
#include "features/game/sheets/sheet_kit.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/navigator.h"

namespace sheets {

namespace kit = sheet_kit;
using namespace onboarding_texts;

namespace {

// Limits the height the sheet may take through the route options. The sheet itself reports its
// full height, and the body scrolls when it gets less.
constexpr double kMaxHeightFactor = 0.85;
// The order is alpha, red, green, blue: 0x2E is 46 of 255, so this is black at about 18 percent.
// fromRgba is needed because the QColor constructor taking a QRgb ignores the alpha.
const QColor kBarrier = QColor::fromRgba(0x2E000000);
// This gold and the green below repeat the accents of the mission and hunt topics in topicSpec, so
// a colour change there does not reach them.
const QColor kTopicGold = QColor::fromRgba(0xFFFFC857);
const QColor kBrightGold = QColor::fromRgba(0xFFFFD86B);
const QColor kTopicGreen = QColor::fromRgba(0xFF5EE6A8);
constexpr char16_t kIconLightbulb = 0xe0f0;
constexpr char16_t kIconMic = 0xe029;
constexpr char16_t kIconQuestion = 0xe887;
// Shared by the button, which pops with it, and the coroutine, which compares the result against
// it.
const QString kConfirm = QStringLiteral("confirm");

/// A circular medal with the step's icon, ringed by emphasis.
class Medal : public QWidget {
public:
    // The widget is 8 pixels larger than the disc, 4 on each side, to leave room for the outer
    // half of the ring's pen and for the climax halo. A climax medal is 96 across in a 104 square,
    // a finale 80 in 88, a normal one 68 in 76.
    Medal(char16_t icon, Emph emph, QWidget* parent) : QWidget(parent), icon_(icon), emph_(emph) {
        const int diameter = emph == Emph::climax ? 96 : emph == Emph::finale ? 80 : 68;
        setFixedSize(diameter + 8, diameter + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ring = emph_ == Emph::finale ? kTopicGreen : emph_ == Emph::climax ? kBrightGold : kTopicGold;
        // Takes the 4-pixel margin off again, which brings the circle back to the diameter chosen
        // in the constructor.
        const QRectF circle = QRectF(rect()).adjusted(4, 4, -4, -4);
        // The halo fills the whole widget and has to be painted first: the opaque disc then covers
        // its middle and leaves only a thin rim visible.
        if (emph_ == Emph::climax) {
            p.setPen(Qt::NoPen);
            p.setBrush(kit::faded(ring, 0.25));
            p.drawEllipse(QRectF(rect()));
        }
        p.setPen(QPen(ring, emph_ == Emph::normal ? 2 : 3));
        p.setBrush(QColor(0x20, 0x24, 0x2E));
        p.drawEllipse(circle);
        // The glyph scales with the disc and is cut to whole pixels: 96 gives 32, 80 gives 27 and
        // 68 gives 23.
        p.setFont(ui::Fonts::icons(int(circle.width() * 0.34)));
        p.setPen(ring);
        p.drawText(circle, Qt::AlignCenter, QString(QChar(icon_)));
    }

private:
    char16_t icon_;
    Emph emph_;
};

/// Three short dashes down the middle of a 30-high gap.
class Connector : public QWidget {
public:
    // Only the height is fixed. The layout sets the width, and the dashes follow its middle.
    Connector(QColor colour, QWidget* parent) : QWidget(parent), colour_(colour) { setFixedHeight(30); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(colour_, 2, Qt::SolidLine, Qt::RoundCap));
        const int x = width() / 2;
        // Draws from 4 to 8, 13 to 17 and 22 to 26, which leaves 4 pixels free at both ends of the
        // 30. Another height needs other offsets.
        for (int i = 0; i < 3; ++i) p.drawLine(x, 4 + i * 9, x, 8 + i * 9);
    }

private:
    QColor colour_;
};

// Stacks medal, optional ribbon, title and optional subtitle in one column. All of them are
// children of the returned block, so deleting the block deletes them too.
QWidget* stepBlock(const MissionStep& step, l10n::Lang lang, QWidget* parent) {
    const QString code = l10n::langCode(lang);
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new Medal(step.icon, step.emph, block), 0, Qt::AlignHCenter);
    if (step.emph == Emph::climax) {
        auto* ribbon = kit::label(pick(kFinalGoal, code), QColor(0x1A, 0x1D, 0x24), kit::font(lang, 12, QFont::Bold),
                                  block);
        // The style sheet names the text colour again because setting it replaces any sheet the
        // label already had. The gold's name() has the form #rrggbb, without alpha.
        ribbon->setStyleSheet(QStringLiteral("color: #1A1D24; background: %1; border-radius: 9px; padding: 2px 10px;")
                                  .arg(kTopicGold.name()));
        column->addWidget(ribbon, 0, Qt::AlignHCenter);
    }
    const bool climax = step.emph == Emph::climax;
    const QColor titleColour = climax ? kTopicGold : step.emph == Emph::finale ? QColor(0xC8, 0xF5, 0xE0) : kit::kText;
    auto* title = kit::label(pick(step.title, code), titleColour,
                             kit::font(lang, climax ? 18 : 16, climax ? QFont::Bold : QFont::DemiBold), block);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    // Without a subtitle no empty label is added, so the column gets no extra spacing at the
    // bottom.
    if (step.subtitle) {
        auto* subtitle = kit::label(pick(*step.subtitle, code), kit::kDimText, kit::font(lang, 13), block);
        subtitle->setAlignment(Qt::AlignCenter);
        subtitle->setWordWrap(true);
        column->addWidget(subtitle);
    }
    return block;
}

}  // namespace

// Alternates connectors and step blocks, so six steps get five connectors. The spacing of 0 lets
// the connectors alone set the gap between blocks.
QWidget* buildMissionTimeline(l10n::Lang lang, QWidget* parent) {
    auto* timeline = new QWidget(parent);
    timeline->setObjectName(QStringLiteral("onboarding-mission-timeline"));
    auto* column = new QVBoxLayout(timeline);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(0);
    const auto& steps = missionSteps();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // A connector takes its colour from the step it leads to, so the one above the finale is
        // green and the others are gold. The first step has none above it.
        if (i > 0) column->addWidget(new Connector(steps[i].emph == Emph::finale ? kTopicGreen : kTopicGold, timeline));
        QWidget* block = stepBlock(steps[i], lang, timeline);
        // Names count from 1: "onboarding-mission-step-1" is the top block.
        block->setObjectName(QStringLiteral("onboarding-mission-step-%1").arg(i + 1));
        column->addWidget(block);
    }
    return timeline;
}

// The language code and accent are set in the initialiser list because the builders called below
// read them. Widgets appear from top to bottom in the order they are added here.
OnboardingTopicSheet::OnboardingTopicSheet(ObTopic topic, l10n::Lang lang, int shortestScreenSide, QWidget* parent)
    : QWidget(parent), topic_(topic), lang_(lang), code_(l10n::langCode(lang)),
      accent_(QColor::fromRgba(topicSpec(topic).color)) {
    setObjectName(QStringLiteral("onboarding-topic-sheet-") + QLatin1String(topicName(topic)));
    ui::setRouteSurface(this, kit::kSurface, 16);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 0, 18, 0);
    column->setSpacing(10);
    column->addWidget(buildHeader());
    scroll_ = new QScrollArea(this);
    // Makes the body follow the viewport's width, which the word-wrapped labels need to break
    // their lines at the visible edge.
    scroll_->setWidgetResizable(true);
    kit::makeScrollTransparent(scroll_);
    scroll_->setWidget(buildBody());
    // The scroll area alone has a stretch factor, so it takes the spare height. The hints and the
    // button sit outside it and do not scroll away with the text.
    column->addWidget(scroll_, 1);
    column->addWidget(hintRow(kIconQuestion, kHelpHint, false));
    if (topic == ObTopic::comm) column->addWidget(hintRow(kIconMic, kMicHint, true));
    auto* gotIt = new ui::Button(pick(kGotIt, code_), ui::Button::Style::filled, 0, this);
    gotIt->setObjectName(QStringLiteral("onboarding-got-it"));
    gotIt->setColors(accent_, QColor(0x14, 0x16, 0x1C));
    gotIt->setMinimumHeight(46);
    connect(gotIt, &QAbstractButton::clicked, this, [this] {
        ui::Navigator* navigator = ui::Navigator::of(this);
        // Pops only while this sheet is the top route. A click that comes when the sheet is
        // already closed or covered by another route must not close that other one.
        if (navigator && navigator->top() && navigator->top()->content() == this) navigator->pop(kConfirm);
    });
    column->addWidget(gotIt);
    // Room below the button: 70 from a shortest side of 600 upwards, 56 at 599 and below.
    column->addSpacing(shortestScreenSide >= 600 ? 70 : 56);
}

// Swaps the scroll area's own hint, which does not stand for the full content, for the body's real
// height. With an outer hint of 500, a scroll hint of 200 and a body of 700, the result is 1000.
QSize OnboardingTopicSheet::sizeHint() const {
    const QSize outer = QWidget::sizeHint();
    // Before the first layout the width may still be 0, so 640 stands in for it.
    const int width = this->width() > 0 ? this->width() : 640;
    QWidget* body = scroll_->widget();
    // The 36 is the left and right column margin of 18 each and must change with them. Wrapped
    // text is taller when narrower, so the height is asked for at that exact width.
    const int bodyHeight = body && body->hasHeightForWidth() ? body->heightForWidth(width - 36) : body->sizeHint().height();
    return {outer.width(), outer.height() - scroll_->sizeHint().height() + bodyHeight};
}

QWidget* OnboardingTopicSheet::buildHeader() {
    const TopicSpec& spec = topicSpec(topic_);
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* tile = new kit::TintedBox(accent_, 10, header);
    tile->setFixedSize(38, 38);
    auto* tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(kit::icon(spec.icon, 20, accent_, tile), 0, Qt::AlignCenter);
    row->addWidget(tile);
    auto* title = kit::label(pick(spec.sheetTitle, code_), kit::kText, kit::font(lang_, 17, QFont::Bold), header);
    title->setObjectName(QStringLiteral("onboarding-sheet-title"));
    title->setWordWrap(true);
    row->addWidget(title, 1);
    auto* close = kit::iconButton(kit::kIconClose, kit::kClose.in(lang_), header);
    close->setObjectName(QStringLiteral("onboarding-sheet-close"));
    // Passes no kConfirm along, unlike the "Got it" button.
    connect(close, &QAbstractButton::clicked, this, [this] { kit::closeRoute(this); });
    row->addWidget(close);
    return header;
}

// The body is created without a parent because the scroll area takes ownership of it in setWidget.
QWidget* OnboardingTopicSheet::buildBody() {
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("onboarding-sheet-body"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(12);
    switch (topic_) {
    case ObTopic::hunt:
        // The helpers create their widgets under the sheet, and adding them to this column moves
        // them under the body.
        column->addWidget(stepList(huntSteps()));
        column->addWidget(highlightTip(kHuntTip));
        break;
    case ObTopic::mission:
        column->addWidget(emphBanner(kMissionBanner));
        column->addWidget(buildMissionTimeline(lang_, body));
        break;
    case ObTopic::comm:
        column->addWidget(emphBanner(kCommBanner));
        column->addWidget(stepList(commSteps()));
        break;
    }
    return body;
}

// Builds one row per text, with a badge counting from 1. An empty list gives an empty widget.
QWidget* OnboardingTopicSheet::stepList(const std::vector<l10n::LocalizedText>& steps) {
    auto* list = new QWidget(this);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        auto* row = new QHBoxLayout();
        row->setSpacing(10);
        // Top alignment keeps the badge beside the first line when the text wraps.
        row->addWidget(new kit::NumberBadge(int(i) + 1, accent_, 22, list), 0, Qt::AlignTop);
        auto* text = kit::label(pick(steps[i], code_), kit::kText, kit::font(lang_, 14), list);
        text->setObjectName(QStringLiteral("onboarding-step-%1").arg(i + 1));
        text->setWordWrap(true);
        row->addWidget(text, 1);
        // The row was made without a parent, and this call hands it to the column. Layouts do not
        // own widgets, which is why badge and label get the list as their parent.
        column->addLayout(row);
    }
    return list;
}

// Uses the fixed gold and not the topic's accent, so the tip stands out from the green hunt sheet.
QWidget* OnboardingTopicSheet::highlightTip(const l10n::LocalizedText& tip) {
    auto* box = new kit::TintedBox(kTopicGold, 12, this);
    box->setObjectName(QStringLiteral("onboarding-key-tip"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(6);
    auto* head = new QHBoxLayout();
    head->addWidget(kit::icon(kIconLightbulb, 18, kTopicGold, box));
    head->addWidget(kit::label(pick(kKeyTip, code_), kTopicGold, kit::font(lang_, 14, QFont::Bold), box), 1);
    column->addLayout(head);
    auto* text = kit::label(pick(tip, code_), kit::kText, kit::font(lang_, 14), box);
    text->setWordWrap(true);
    column->addWidget(text);
    return box;
}

// Takes the topic's accent, so the banner is gold on the mission sheet and light blue on the comms
// sheet.
QWidget* OnboardingTopicSheet::emphBanner(const l10n::LocalizedText& text) {
    auto* box = new kit::TintedBox(accent_, 12, this);
    box->setObjectName(QStringLiteral("onboarding-banner"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    auto* label = kit::label(pick(text, code_), kit::kText, kit::font(lang_, 15, QFont::DemiBold), box);
    label->setWordWrap(true);
    column->addWidget(label);
    return box;
}

// The flag decides more than the look: it also selects the object name, so a tinted row is always
// named as the mic hint and a plain one as the help hint. The inner margins apply only to the
// tinted box, which has an edge to keep away from.
QWidget* OnboardingTopicSheet::hintRow(char16_t glyph, const l10n::LocalizedText& text, bool tinted) {
    QWidget* row = tinted ? new kit::TintedBox(accent_, 10, this) : new QWidget(this);
    row->setObjectName(tinted ? QStringLiteral("onboarding-mic-hint") : QStringLiteral("onboarding-help-hint"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(tinted ? 10 : 0, tinted ? 8 : 0, tinted ? 10 : 0, tinted ? 8 : 0);
    line->addWidget(kit::icon(glyph, 16, tinted ? accent_ : kit::kDimText, row), 0, Qt::AlignTop);
    auto* label = kit::label(pick(text, code_), kit::kDimText, kit::font(lang_, 12), row);
    label->setWordWrap(true);
    line->addWidget(label, 1);
    return row;
}

// The navigator reference is used only before the coroutine suspends. What runs later goes through
// a QPointer, so it can cope with a navigator that is gone by then.
QCoro::Task<bool> showOnboardingTopicSheet(ui::Navigator& navigator, ObTopic topic, l10n::Lang lang) {
    const int shortest = std::min(navigator.width(), navigator.height());
    auto* sheet = new OnboardingTopicSheet(topic, lang, shortest);
    ui::RouteOptions options;
    options.kind = ui::RouteKind::bottomSheet;
    options.name = QStringLiteral("onboardingTopicSheet");
    options.maxHeightFactor = kMaxHeightFactor;
    options.barrierColor = kBarrier;
    ui::RouteResult closed = navigator.push(std::move(options), sheet);
    // A voice command that closes the topmost sheet pops it without a result.
    const auto untrack = hud::VoiceUiRegistry::track([nav = QPointer<ui::Navigator>(&navigator),
                                                      content = QPointer<QWidget>(sheet)] {
        if (nav && content && nav->top() && nav->top()->content() == content) nav->pop();
    });
    const QVariant result = co_await closed;
    // Has to wait until the route has closed: earlier, a voice command could not close the open
    // sheet, and without it the callback would stay registered for a sheet that is gone.
    untrack();
    // A close without a result does not equal kConfirm and so counts as not confirmed.
    co_return result.toString() == kConfirm;
}

}  // namespace sheets
