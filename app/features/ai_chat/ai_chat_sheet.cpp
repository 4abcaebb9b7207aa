/*
 * Shows a chat with the companion: a header with a voice switch, the message list, a row of guide
 * menus and an input field. The messages and the sending flag are the state, and rebuild() derives
 * what is visible, what is enabled and all bubbles from them, so whatever changes them must call
 * it. Typed text and some guide items go through ask(), which waits for the service's reply; other
 * guide items are answered on the spot from fixed texts. The sheet can be closed during that wait,
 * so a lifetime guard decides whether the reply may still touch it. The voice flag is shared by
 * the whole process and outlives each sheet.
 */
#include "features/ai_chat/ai_chat_sheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/ai_chat/ai_guide_texts.h"
#include "features/game/hud/voice_ui_registry.h"
#include "services/ai_chat/ai_chat_service.h"
#include "services/diagnostics_log.h"
#include "services/voice/eluma_voice_controller.h"
#include "ui/fonts.h"
#include "ui/frame.h"
#include "ui/navigator.h"
#include "ui/switch.h"

namespace companion {
namespace {

constexpr char16_t kCompanionGlyph = 0xf06c;  // smart_toy
constexpr char16_t kSpeakerOn = 0xe050;
constexpr char16_t kSpeakerOff = 0xe04f;
constexpr char16_t kSendGlyph = 0xe163;
constexpr char16_t kCaretGlyph = 0xe5c5;
const QColor kSurface(0x1A, 0x1D, 0x24);
const char* kAccent = "#FFC857";

// Exact match only: "ko" stays "ko", while "fr" and "zh-TW" both become "en". ask() also passes
// the unreduced locale code on.
QString textLang(const QString& code) {
    return code == QLatin1String("ko") || code == QLatin1String("ja") || code == QLatin1String("zh") ? code : QStringLiteral("en");
}

QLabel* iconLabel(char16_t glyph, int size, const char* color, QWidget* parent) {
    auto* label = new QLabel(QString(QChar(glyph)), parent);
    label->setFont(ui::Fonts::icons(size));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(color)));
    return label;
}

/// One message: the player's on the right in the accent colour, the companion's on the left under her name.
QWidget* bubble(const ChatMessage& message, const QString& lang, std::int64_t nowMs, int maxWidth, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(message.isUser() ? QStringLiteral("userBubble") : QStringLiteral("modelBubble"));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 2, 0, 2);
    auto* box = new QWidget(row);
    box->setMaximumWidth(maxWidth);
    box->setAttribute(Qt::WA_StyledBackground);
    // The style below selects by this name, so the background and the rounded corners apply to the
    // box and not to the labels in it.
    box->setObjectName(QStringLiteral("bubbleBox"));
    box->setStyleSheet(message.isUser()
                           ? QStringLiteral("#bubbleBox { background: %1; border-radius: 14px; }").arg(QLatin1String(kAccent))
                           : QStringLiteral("#bubbleBox { background: #2A2F3A; border-radius: 14px; }"));
    auto* boxLayout = new QVBoxLayout(box);
    // The side margins add up to 24, the amount taken off maxWidth for the text's minimum width
    // below; change both together.
    boxLayout->setContentsMargins(12, 8, 12, 8);
    boxLayout->setSpacing(4);
    const QString textColor = message.isUser() ? QStringLiteral("#1A1D24") : QStringLiteral("#FFFFFF");
    if (!message.isUser()) {
        auto* header = new QHBoxLayout();
        header->setSpacing(4);
        header->addWidget(iconLabel(kCompanionGlyph, 14, kAccent, box));
        auto* name = new QLabel(aiChatText(AiChatText::title, lang), box);
        name->setFont(ui::Fonts::text(lang, 11, QFont::DemiBold));
        name->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(kAccent)));
        header->addWidget(name);
        header->addStretch();
        boxLayout->addLayout(header);
    }
    auto* text = new QLabel(message.text, box);
    text->setObjectName(QStringLiteral("bubbleText"));
    // Typed text and replies are shown as they are; otherwise a label could take something that
    // looks like markup for rich text.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(ui::Fonts::text(lang, 14));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(textColor));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Word-wrapped labels size themselves narrowly; let a long line use the bubble's whole width.
    text->setMinimumWidth(std::min(maxWidth - 24, text->fontMetrics().horizontalAdvance(message.text) + 2));
    boxLayout->addWidget(text);
    // A time of 0 means the sheet had no clock when the message was added, so no time is shown.
    if (message.timeMs > 0) {
        auto* time = new QLabel(formatChatTime(message.timeMs, nowMs), box);
        time->setFont(ui::Fonts::text(lang, 10));
        time->setStyleSheet(QStringLiteral("color: %1;").arg(message.isUser() ? "#5A4A20" : "#9AA0AC"));
        time->setAlignment(message.isUser() ? Qt::AlignRight : Qt::AlignLeft);
        boxLayout->addWidget(time);
    }
    // The stretch goes before the box to push it right, or after it to keep it left.
    if (message.isUser()) rowLayout->addStretch();
    rowLayout->addWidget(box);
    if (!message.isUser()) rowLayout->addStretch();
    return row;
}

}  // namespace

// One flag for the process, on at first. It keeps its value when a sheet closes, so the next sheet
// opens with the same setting.
base::ValueNotifier<bool>& AiChatSheet::chatVoiceEnabled() {
    static base::ValueNotifier<bool> enabled{true};
    return enabled;
}

// Reads nothing from the sheet itself. ask() calls it before checking whether the sheet is still
// there, so a reply is spoken even after the sheet was closed. Without a voice controller it does
// nothing.
void AiChatSheet::maybeSpeak(const QString& reply) {
    if (!chatVoiceEnabled().value() || reply.trimmed().isEmpty() || !ElumaVoiceController::hasInstance()) return;
    ElumaVoiceController::instance().speak(reply);
}

AiChatSheet::AiChatSheet(AiChatDeps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps)) {
    setObjectName(QStringLiteral("aiChatSheet"));
    const QString lang = textLang(deps_.localeCode);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #2F3440;"));
    layout->addWidget(divider);

    // The list and the placeholder have the same stretch, and rebuild() shows exactly one of them,
    // which then takes all the free height.
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("background: transparent;"));
    list_ = new QWidget(scroll_);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(12, 8, 12, 8);
    scroll_->setWidget(list_);
    layout->addWidget(scroll_, 1);
    placeholder_ = new QLabel(this);
    placeholder_->setObjectName(QStringLiteral("aiChatPlaceholder"));
    placeholder_->setAlignment(Qt::AlignCenter);
    placeholder_->setFont(ui::Fonts::text(lang, 14));
    placeholder_->setStyleSheet(QStringLiteral("color: #9AA0AC;"));
    layout->addWidget(placeholder_, 1);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("aiChatProgress"));
    // An empty range makes the bar a busy indicator with no percentage.
    progress_->setRange(0, 0);
    progress_->setFixedHeight(3);
    progress_->setTextVisible(false);
    progress_->setVisible(false);
    layout->addWidget(progress_);
    guideBar_ = buildGuideBar();
    layout->addWidget(guideBar_);
    inputBar_ = buildInputBar();
    layout->addWidget(inputBar_);
    // Must come last: it uses the list, the placeholder, the progress bar and both lower bars,
    // which have to exist by then.
    rebuild();
}

QWidget* AiChatSheet::buildHeader() {
    const QString lang = textLang(deps_.localeCode);
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 8, 8, 8);
    row->addWidget(iconLabel(kCompanionGlyph, 22, kAccent, header));
    auto* title = new QLabel(aiChatText(AiChatText::title, lang), header);
    title->setObjectName(QStringLiteral("aiChatTitle"));
    title->setFont(ui::Fonts::text(lang, 17, QFont::Bold));
    title->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(title);
    row->addStretch();
    auto* speaker = iconLabel(chatVoiceEnabled().value() ? kSpeakerOn : kSpeakerOff, 20, "#FFFFFF", header);
    row->addWidget(speaker);
    voiceSwitch_ = new ui::Switch(header);
    voiceSwitch_->setObjectName(QStringLiteral("aiChatVoiceSwitch"));
    voiceSwitch_->setChecked(chatVoiceEnabled().value());
    row->addWidget(voiceSwitch_);
    // The switch writes the shared flag and the listener below writes the switch. This does not go
    // round in circles, because setChecked() with an unchanged value emits no signal.
    connect(voiceSwitch_, &QAbstractButton::toggled, this, [](bool on) {
        chatVoiceEnabled().setValue(on);
        // Turning the voice off also ends a reply that is being spoken, not just later ones.
        if (!on && ElumaVoiceController::hasInstance()) ElumaVoiceController::instance().stopSpeaking();
    });
    // Keeps the icon and the switch right when the flag is changed elsewhere. The flag outlives
    // the sheet and the callback holds plain pointers, so the subscription must not last longer
    // than the sheet.
    voiceSub_ = chatVoiceEnabled().listen([this, speaker](const bool& on) {
        speaker->setText(QString(QChar(on ? kSpeakerOn : kSpeakerOff)));
        voiceSwitch_->setChecked(on);
    });
    auto* close = new QToolButton(header);
    close->setObjectName(QStringLiteral("aiChatClose"));
    close->setFont(ui::Fonts::icons(22));
    close->setText(QString(QChar(ui::Icons::close)));
    close->setAutoRaise(true);
    close->setStyleSheet(QStringLiteral("color: white;"));
    connect(close, &QToolButton::clicked, this, [this] {
        // Looked up at the click, since the sheet has no parent yet while it is being built.
        if (auto* navigator = ui::Navigator::of(this)) navigator->pop();
    });
    row->addWidget(close);
    return header;
}

QWidget* AiChatSheet::buildGuideBar() {
    const QString lang = textLang(deps_.localeCode);
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 6, 12, 2);
    row->setSpacing(6);
    for (const GuideMenu& menu : guideMenus()) {
        auto* chip = new QToolButton(bar);
        chip->setObjectName(QStringLiteral("guide_") + QLatin1String(menu.id));
        chip->setText(guideLabel(QLatin1String(menu.id), lang) + QStringLiteral(" ▾"));
        chip->setFont(ui::Fonts::text(lang, 12, QFont::DemiBold));
        chip->setPopupMode(QToolButton::InstantPopup);
        // The label already ends in its own arrow, so the style removes the one Qt would draw.
        chip->setStyleSheet(QStringLiteral("QToolButton { color: white; background: #2A2F3A; border: 1px solid #3A404C; "
                                           "border-radius: 14px; padding: 4px 10px; } "
                                           "QToolButton::menu-indicator { image: none; }"));
        auto* popup = new QMenu(chip);
        for (const GuideItem& item : menu.items) {
            QAction* action = popup->addAction(guideLabel(QLatin1String(item.id), lang));
            action->setObjectName(QLatin1String(item.id));
            // The id is captured as a QString of its own, so the callback does not depend on the
            // loop variable.
            connect(action, &QAction::triggered, this, [this, id = QString::fromLatin1(item.id)] { pickGuide(id); });
        }
        chip->setMenu(popup);
        row->addWidget(chip);
    }
    row->addStretch();
    return bar;
}

QWidget* AiChatSheet::buildInputBar() {
    const QString lang = textLang(deps_.localeCode);
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 6, 12, 4);
    input_ = new QPlainTextEdit(bar);
    input_->setObjectName(QStringLiteral("aiChatInput"));
    input_->setPlaceholderText(aiChatText(AiChatText::typeMessage, lang));
    input_->setFont(ui::Fonts::text(lang, 14));
    const int line = input_->fontMetrics().lineSpacing();
    // Room for two lines plus 18 for border and padding: a line spacing of 17 gives 52.
    input_->setFixedHeight(2 * line + 18);
    input_->setStyleSheet(QStringLiteral("QPlainTextEdit { color: white; background: #232731; border: 1px solid #3A404C; "
                                         "border-radius: 12px; padding: 4px 8px; }"));
    // The filter sees key presses before the editor does, which is how Enter can send instead of
    // adding a line.
    input_->installEventFilter(this);
    connect(input_, &QPlainTextEdit::textChanged, this, [this] {
        if (input_->toPlainText().size() <= kMaxInput) return;
        // Setting the text emits textChanged again; the nested call finds the length within the
        // limit and returns. It also puts the cursor at the start, hence the move to the end.
        input_->setPlainText(input_->toPlainText().left(kMaxInput));
        input_->moveCursor(QTextCursor::End);
    });
    row->addWidget(input_, 1);
    sendButton_ = new QToolButton(bar);
    sendButton_->setObjectName(QStringLiteral("aiChatSend"));
    sendButton_->setFont(ui::Fonts::icons(22));
    sendButton_->setText(QString(QChar(kSendGlyph)));
    sendButton_->setAutoRaise(true);
    sendButton_->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none; } "
                                              "QToolButton:disabled { color: #555B66; }").arg(QLatin1String(kAccent)));
    connect(sendButton_, &QToolButton::clicked, this, [this] { send(); });
    row->addWidget(sendButton_);
    return bar;
}

// Enter on either key block sends, and with Shift it reaches the editor as a line break. The key
// is consumed even when send() declines, so Enter on an empty field adds no blank line.
bool AiChatSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == input_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            send();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AiChatSheet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The bubbles' widest size comes from the sheet's width, so they are made anew whenever it
    // changes.
    rebuild();
}

// Asks the session source on every call; having no source counts as signed out.
bool AiChatSheet::signedIn() const { return deps_.session && deps_.session().has_value(); }

void AiChatSheet::addMessage(const QString& role, const QString& text) {
    messages_.append(ChatMessage{role, text, deps_.nowMs ? deps_.nowMs() : 0});
    rebuild();
}

void AiChatSheet::setSending(bool sending) {
    sending_ = sending;
    rebuild();
}

// Can be called at any time after construction and any number of times, as it sets every state
// afresh and keeps nothing from the previous run.
void AiChatSheet::rebuild() {
    const QString lang = textLang(deps_.localeCode);
    const bool in = signedIn();
    guideBar_->setVisible(in);
    inputBar_->setVisible(in);
    progress_->setVisible(sending_);
    input_->setEnabled(!sending_);
    sendButton_->setEnabled(!sending_);
    // Signed out counts as empty even if messages exist: they stay in messages_ but are not shown.
    const bool empty = !in || messages_.isEmpty();
    placeholder_->setVisible(empty);
    scroll_->setVisible(!empty);
    placeholder_->setText(in ? aiChatText(AiChatText::typeMessage, lang) : aiChatText(AiChatText::signedOut, lang));
    while (QLayoutItem* item = listLayout_->takeAt(0)) {
        // The stretch at the end of the list has no widget; deleting null does nothing.
        delete item->widget();
        delete item;
    }
    if (empty) return;
    // 78 % of the sheet's width, but at least 120: a width of 400 gives 312, while 100 would give
    // 78 and so becomes 120.
    const int maxWidth = std::max(120, static_cast<int>(width() * 0.78));
    const std::int64_t now = deps_.nowMs ? deps_.nowMs() : 0;
    for (const ChatMessage& message : messages_) listLayout_->addWidget(bubble(message, lang, now, maxWidth, list_));
    listLayout_->addStretch();
    // The scroll bar's range follows the list's size, so the list is sized before the maximum is
    // read; otherwise the jump to the newest message could stop short.
    scroll_->widget()->adjustSize();
    scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->maximum());
}

// Text of blanks only is ignored, and so is a second send while a reply is awaited.
void AiChatSheet::send() {
    const QString text = input_->toPlainText().trimmed();
    if (text.isEmpty() || sending_) return;
    const std::optional<nakama::Session> session = deps_.session ? deps_.session() : std::nullopt;
    // Logs lengths, not the text, the user id or the token themselves. Without a session the token
    // length is -1, which tells it apart from an empty token.
    core::diagLog(QStringLiteral("ai_chat _send: textLen=%1 uidLen=%2 tokLen=%3 fbAvail=false")
                      .arg(text.size())
                      .arg(session ? session->userId().size() : 0)
                      .arg(session ? session->token().size() : -1));
    input_->clear();
    // A QCoro task starts at once and goes on when its handle is dropped. It runs up to its first
    // wait before returning here, so the sending flag is already set.
    ask(text);
}

// An id found in no menu does nothing.
void AiChatSheet::pickGuide(const QString& itemId) {
    if (sending_) return;
    const QString lang = textLang(deps_.localeCode);
    for (const GuideMenu& menu : guideMenus()) {
        for (const GuideItem& item : menu.items) {
            if (itemId != QLatin1String(item.id)) continue;
            // Such an item is put to the service as a question in the player's own locale. The
            // others add question and answer directly, with no request and no speech.
            if (item.askAi) {
                ask(guideQuestion(itemId, deps_.localeCode));
            } else {
                addMessage(QStringLiteral("user"), guideLabel(itemId, lang));
                addMessage(QStringLiteral("model"), guideAnswer(itemId, lang));
            }
            return;
        }
    }
}

QCoro::Task<> AiChatSheet::ask(QString question) {
    // Taken before the wait, while the sheet is certain to exist. The question is a by-value
    // parameter for a related reason: the coroutine needs its own copy.
    const base::LifetimeGuard guard = lifetime_.guard();
    const std::optional<nakama::Session> session = deps_.session ? deps_.session() : std::nullopt;
    const AiChatContext context = deps_.snapshot ? deps_.snapshot() : AiChatContext{};
    addMessage(QStringLiteral("user"), question);
    setSending(true);
    // What the request needs is gathered in locals, so nothing is read from the sheet during the
    // wait. The client remains a plain pointer and must outlive the request.
    const QString displayLang = textLang(deps_.localeCode);
    const QString localeCode = deps_.localeCode;
    const QString userId = session ? session->userId() : QString();
    nakama::NakamaClient* client = deps_.client;
    const QString reply =
        co_await AiChatService::instance().send(context, displayLang, localeCode, question, userId, client, session);
    maybeSpeak(reply);
    // If the sheet is gone, no member may be touched from here on.
    if (!guard) co_return;
    // An empty reply adds no bubble, but the input is still enabled again below.
    if (!reply.isEmpty()) addMessage(QStringLiteral("model"), reply);
    setSending(false);
}

QCoro::Task<> AiChatSheet::show(ui::Navigator& navigator, AiChatDeps deps) {
    auto* sheet = new AiChatSheet(std::move(deps));
    ui::RouteOptions options;
    options.kind = ui::RouteKind::bottomSheet;
    options.name = QStringLiteral("aiChatSheet");
    options.maxHeightFactor = 0.85;
    ui::setRouteSurface(sheet, kSurface, 20);
    auto closed = navigator.push(options, sheet);
    QPointer<ui::Navigator> nav(&navigator);
    const base::LifetimeGuard guard = sheet->lifetime_.guard();
    // The callback given to the registry may run late, so it checks the guard first and only
    // compares the sheet's address. pop() closes whatever is on top, hence the test that this is
    // still the sheet.
    auto complete = hud::VoiceUiRegistry::track([nav, guard, sheet] {
        if (guard && nav && nav->top() != nullptr && nav->top()->content() == sheet) nav->pop();
    });
    co_await closed;
    // Runs after any kind of closing, whether by the button, the registry's callback or the
    // navigator.
    complete();
}

}  // namespace companion
