#include "features/group_chat/group_chat_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "features/group_chat/chat_colors.h"
#include "features/group_chat/chat_dialogs.h"
#include "features/group_chat/group_chat_texts.h"
#include "features/group_chat/room_view.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/frame.h"
#include "ui/progress_ring.h"
#include "ui/tooltip.h"

namespace group_chat {

namespace {

constexpr char16_t kSheetIconForum = 0xe0bf;
constexpr char16_t kSheetIconPersonOff = 0xe510;

social::GroupChannel roomOf(GroupChatSheet::Tab tab) { return social::kGroupChannels[std::size_t(tab) - 1]; }
bool isRoom(GroupChatSheet::Tab tab) { return tab >= GroupChatSheet::global && tab <= GroupChatSheet::lfp; }

}  // namespace

/// The five tabs, with the chosen one underlined.
class ChatTabBar : public QWidget {
public:
    ChatTabBar(l10n::Lang lang, std::function<void(GroupChatSheet::Tab)> onChoose, QWidget* parent)
        : QWidget(parent), onChoose_(std::move(onChoose)) {
        setObjectName(QStringLiteral("chatTabs"));
        setFixedHeight(40);
        const l10n::LocalizedText labels[] = {group_chat_texts::kTabDirect, group_chat_texts::kTabAll, group_chat_texts::kTabTrade, group_chat_texts::kTabParty, group_chat_texts::kTabAi};
        for (const auto& label : labels) labels_.append(label.in(lang));
        QFont f = font();
        f.setPixelSize(14);
        f.setBold(true);
        setFont(f);
    }

    void setCurrent(int index) {
        current_ = index;
        update();
    }
    /// The area of a tab, for clicks in tests.
    QRect tabRect(int index) const {
        const int w = width() / int(labels_.size());
        return {index * w, 0, w, height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRect(0, height() - 1, width(), 1), QColor(255, 255, 255, 40));
        for (int i = 0; i < labels_.size(); ++i) {
            const QRect r = tabRect(i);
            p.setPen(i == current_ ? chat_colors::primary() : chat_colors::muted());
            p.drawText(r, Qt::AlignCenter, labels_[i]);
            if (i == current_) p.fillRect(QRect(r.left() + 12, height() - 3, r.width() - 24, 3), chat_colors::primary());
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        for (int i = 0; i < labels_.size(); ++i) {
            if (tabRect(i).contains(event->position().toPoint())) onChoose_(GroupChatSheet::Tab(i));
        }
    }

private:
    QStringList labels_;
    int current_ = 0;
    std::function<void(GroupChatSheet::Tab)> onChoose_;
};

GroupChatSheet::GroupChatSheet(l10n::Lang lang, GroupChatDeps deps, QWidget* parent)
    : QWidget(parent), lang_(lang), deps_(std::move(deps)) {
    setObjectName(QStringLiteral("groupChatSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(16, 0, 8, 4);
    auto* icon = new QLabel(QString(QChar(kSheetIconForum)), this);
    icon->setFont(ui::Fonts::icons(22));
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(chat_colors::primary().name()));
    header->addWidget(icon);
    auto* title = new QLabel(group_chat_texts::kChat.in(lang), this);
    title->setObjectName(QStringLiteral("chatTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(chat_colors::text().name()));
    header->addWidget(title, 1);
    auto* blocked = new ui::Button(QString(), ui::Button::Style::text, kSheetIconPersonOff, this);
    blocked->setObjectName(QStringLiteral("blockedUsersButton"));
    blocked->setColors(Qt::transparent, chat_colors::text());
    ui::setTooltip(blocked, group_chat_texts::kBlockedUsers.in(lang));
    header->addWidget(blocked);
    auto* closeButton = new ui::Button(QString(), ui::Button::Style::text, ui::Icons::close, this);
    closeButton->setObjectName(QStringLiteral("chatClose"));
    closeButton->setColors(Qt::transparent, chat_colors::text());
    header->addWidget(closeButton);
    column->addLayout(header);
    connect(closeButton, &QAbstractButton::clicked, this, [this] { close(); });
    connect(blocked, &QAbstractButton::clicked, this, [this] {
        if (auto* navigator = ui::Navigator::of(this)) showBlockedListSheet(*navigator, lang_, deps_.chat);
    });

    tabs_ = new ChatTabBar(lang, [this](Tab tab) { selectTab(tab); }, this);
    column->addWidget(tabs_);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("chatPages"));
    QWidget* directPage = deps_.directTab ? deps_.directTab(pages_) : new QWidget(pages_);
    pages_->addWidget(directPage);
    for (std::size_t i = 0; i < rooms_.size(); ++i) {
        rooms_[i] = new RoomView(social::kGroupChannels[i], lang, deps_.chat, pages_);
        pages_->addWidget(rooms_[i]);
    }
    // Choosing "AI" closes the sheet; until it has gone the tab shows only a ring.
    auto* aiPage = ui::centredProgressRing(36, chat_colors::primary(), 0, pages_);
    aiPage->setObjectName(QStringLiteral("chatAiLoading"));
    pages_->addWidget(aiPage);
    column->addWidget(pages_, 1);

    signedOut_ = new QLabel(group_chat_texts::kSignInToChat.in(lang), this);
    signedOut_->setObjectName(QStringLiteral("signInToChat"));
    signedOut_->setTextFormat(Qt::PlainText);
    signedOut_->setAlignment(Qt::AlignCenter);
    signedOut_->setStyleSheet(QStringLiteral("color: %1;").arg(chat_colors::muted().name()));
    column->addWidget(signedOut_, 1);
    const bool signedIn = !deps_.signedIn || deps_.signedIn();
    pages_->setVisible(signedIn);
    signedOut_->setVisible(!signedIn);
}

QSize GroupChatSheet::sizeHint() const {
    const QWidget* navigator = ui::Navigator::of(this);
    const int height = navigator != nullptr ? navigator->height() : 720;
    return {640, int(height * 0.7)};
}

RoomView* GroupChatSheet::roomView(social::GroupChannel room) const { return rooms_[std::size_t(room)]; }

void GroupChatSheet::selectTab(Tab tab) {
    tab_ = tab;
    tabs_->setCurrent(tab);
    pages_->setCurrentIndex(tab);
    if (isRoom(tab)) {
        deps_.chat.setActive(roomOf(tab));
        deps_.chat.ensureJoined(roomOf(tab));
    } else if (tab == ai) {
        auto openAiChat = deps_.openAiChat;
        close();
        if (openAiChat) ui::Frame::addPostFrameCallback(openAiChat);
    }
}

void GroupChatSheet::close() {
    if (auto* navigator = ui::Navigator::of(this)) {
        if (navigator->top() != nullptr && navigator->top()->content() == this) navigator->pop();
    }
}

QCoro::Task<> GroupChatSheet::show(ui::Navigator& navigator, l10n::Lang lang, GroupChatDeps deps) {
    social::ChatController& chat = deps.chat;
    auto* sheet = new GroupChatSheet(lang, std::move(deps));
    ui::RouteOptions options;
    options.kind = ui::RouteKind::bottomSheet;
    options.name = QStringLiteral("groupChatSheet");
    options.maxHeightFactor = 0.95;
    ui::setRouteSurface(sheet, chat_colors::sheet(), 20);
    auto closed = navigator.push(options, sheet);
    ui::Frame::addPostFrameCallback([&chat, guard = sheet->lifetime_.guard(), sheet] {
        if (!guard) return;
        chat.setSheetOpen(true);
        if (isRoom(sheet->tab_)) chat.ensureJoined(roomOf(sheet->tab_));
    });
    co_await closed;
    chat.setSheetOpen(false);
}

}  // namespace group_chat
