#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "base/lifetime.h"
#include "l10n/localized_text.h"
#include "state/board_repository.h"
#include "ui/navigator.h"

class QLabel;
class QVBoxLayout;

namespace ui {
class PullToRefresh;
}

namespace dm {

/// What the thread lists need: the repository of the moment, and how to open a conversation
/// (after the guest gate; completes when the conversation closes).
struct DmListDeps {
    std::function<std::optional<social::DmRepository>()> repository;
    /// True when the player is a guest (the gate has shown its notice): no conversation opens.
    std::function<bool()> blockIfGuest;
    std::function<QCoro::Task<>(QString peerId, QString peerName)> openConversation;
};

/// The first user-perceived character of a name, or "?" for an empty one.
QString avatarLetter(const QString& name);
/// "MM.dd HH:mm" of a time in local time; empty for 0.
QString threadTime(std::int64_t ms);
/// The unread badge: none at 0 or below, "99+" from 100.
QString threadBadge(std::int64_t unread);

/// The list of direct-message threads: the "1:1" tab of the group chat sheet (`tab` form) or the body
/// of the "Messages" page. A tap opens the conversation; the list loads again when it closes.
class DmThreadList : public QWidget {
public:
    enum class Form { page, tab };

    DmThreadList(Form form, l10n::Lang lang, DmListDeps deps, QWidget* parent = nullptr);

    /// Loads the threads (also after a conversation closes).
    QCoro::Task<> load();
    QCoro::Task<> open(social::DmThread thread);

    const QList<social::DmThread>& threads() const { return threads_; }
    bool loading() const { return loading_; }
    const QString& errorText() const { return error_; }

private:
    void rebuild();

    Form form_;
    l10n::Lang lang_;
    DmListDeps deps_;
    QList<social::DmThread> threads_;
    bool loading_ = true;
    QString error_;
    QVBoxLayout* rows_;
    ui::PullToRefresh* pull_;
    base::Lifetime lifetime_;
};

/// The "Messages" page with its close button over the thread list; completes when it closes.
QCoro::Task<> showDmListPage(ui::Navigator& navigator, l10n::Lang lang, DmListDeps deps);

}  // namespace dm
