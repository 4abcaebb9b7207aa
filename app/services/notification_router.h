#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <optional>

namespace ui {
class Navigator;
}

namespace core {

/// What a notification points to: "dm" (a conversation with a peer), "board" (a post or the board) or
/// "dispatch".
struct PendingNotification {
    QString id;
    QString kind;
    QString peerUserId;
    QString categoryId;
    QString postKey;
};

/// Opens what a notification points to, or keeps it (one at most) until the root navigator exists.
class NotificationRouter {
public:
    /// The screens a notification opens; each is optional (an absent one opens nothing).
    struct Targets {
        /// The mounted root navigator, or none.
        std::function<ui::Navigator*()> navigator;
        std::function<void(ui::Navigator&, const QString& peerUserId)> openDm;
        /// Whether a board can be read (signed in).
        std::function<bool()> boardAvailable;
        /// Opens one post; the reason it could not be fetched, or none when it opened.
        std::function<QCoro::Task<std::optional<QString>>(ui::Navigator&, QString categoryId, QString postKey)>
            openBoardPost;
        std::function<void(ui::Navigator&)> openBoardSheet;
    };

    static NotificationRouter& instance();
    explicit NotificationRouter(Targets targets) : targets_(std::move(targets)) {}

    const Targets& targets() const { return targets_; }
    void setTargets(Targets targets) { targets_ = std::move(targets); }
    QCoro::Task<> route(PendingNotification notification);
    /// Keeps `notification` in place of an earlier one; one without an id is dropped.
    void enqueue(PendingNotification notification);
    /// Takes the kept notification out and routes it.
    QCoro::Task<> consumePending();
    const std::optional<PendingNotification>& pending() const { return pending_; }

private:
    QCoro::Task<> openBoard(ui::Navigator& navigator, PendingNotification notification);

    Targets targets_;
    std::optional<PendingNotification> pending_;
};

}  // namespace core
