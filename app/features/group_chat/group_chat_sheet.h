#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <qcoro/qcorotask.h>

#include "base/lifetime.h"
#include "l10n/localized_text.h"
#include "state/chat_controller.h"
#include "ui/navigator.h"

class QLabel;
class QStackedWidget;

namespace group_chat {

class RoomView;
class ChatTabBar;

/// What the sheet needs besides the chat controller.
struct GroupChatDeps {
    social::ChatController& chat;
    /// Whether a session exists; without one the tab pages show "Sign in to chat.".
    std::function<bool()> signedIn;
    /// Makes the content of the "1:1" tab (direct messages); none: the tab stays empty.
    std::function<QWidget*(QWidget* parent)> directTab;
    /// Opens the companion's chat sheet for the live game; none outside a game. Called after the
    /// group chat sheet has closed, one frame later.
    std::function<void()> openAiChat;
};

/// The group chat sheet: header, the tabs "1:1", "All", "Trade", "Party" and "AI", and the pages.
class GroupChatSheet : public QWidget {
public:
    enum Tab { direct = 0, global = 1, trade = 2, lfp = 3, ai = 4 };

    GroupChatSheet(l10n::Lang lang, GroupChatDeps deps, QWidget* parent = nullptr);

    /// Opens the sheet on "1:1"; completes when it closes. While it is open the controller's
    /// `sheetOpen` is true.
    static QCoro::Task<> show(ui::Navigator& navigator, l10n::Lang lang, GroupChatDeps deps);

    Tab currentTab() const { return tab_; }
    void selectTab(Tab tab);
    RoomView* roomView(social::GroupChannel room) const;

    QSize sizeHint() const override;

private:
    void close();

    l10n::Lang lang_;
    GroupChatDeps deps_;
    ChatTabBar* tabs_;
    QStackedWidget* pages_;
    QLabel* signedOut_;
    std::array<RoomView*, 3> rooms_{};
    Tab tab_ = direct;
    base::Lifetime lifetime_;
};

}  // namespace group_chat
