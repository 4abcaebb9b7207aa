/*
 * Turns a notification into a screen by calling the functions held in targets_, or puts it in the
 * single pending_ slot while there is no navigator. consumePending() drains that slot through
 * route(), which may refill it. A board notification tries its own post first and falls back to
 * the board sheet.
 */
#include "services/notification_router.h"

#include "base/log.h"

namespace core {

NotificationRouter& NotificationRouter::instance() {
    static NotificationRouter router{Targets{}};
    return router;
}

void NotificationRouter::enqueue(PendingNotification notification) {
    if (notification.id.isEmpty()) return;
    pending_ = std::move(notification);
}

QCoro::Task<> NotificationRouter::consumePending() {
    // The slot is emptied before routing, because route() may enqueue the same notification again
    // when there is still no navigator; clearing it afterwards would lose it.
    std::optional<PendingNotification> taken = std::exchange(pending_, std::nullopt);
    if (taken && !taken->id.isEmpty()) co_await route(std::move(*taken));
}

QCoro::Task<> NotificationRouter::route(PendingNotification notification) {
    ui::Navigator* navigator = targets_.navigator ? targets_.navigator() : nullptr;
    if (!navigator) {
        enqueue(std::move(notification));
        co_return;
    }
    if (notification.kind == QStringLiteral("dm")) {
        if (!notification.peerUserId.isEmpty() && targets_.openDm) targets_.openDm(*navigator, notification.peerUserId);
    } else if (notification.kind == QStringLiteral("board")) {
        co_await openBoard(*navigator, std::move(notification));
    } else if (notification.kind != QStringLiteral("dispatch")) {
        // "dispatch" opens nothing and is not logged; other unhandled kinds end here.
        base::logLine(QStringLiteral("fcm"), QStringLiteral("route 미지원: ") + notification.kind);
    }
}

QCoro::Task<> NotificationRouter::openBoard(ui::Navigator& navigator, PendingNotification notification) {
    // && tests that boardAvailable is set before calling it, since calling an empty std::function
    // throws.
    const bool direct = !notification.categoryId.isEmpty() && !notification.postKey.isEmpty() &&
                        targets_.boardAvailable && targets_.boardAvailable() && targets_.openBoardPost;
    if (!direct) {
        if (targets_.openBoardSheet) targets_.openBoardSheet(navigator);
        co_return;
    }
    const std::optional<QString> failure =
        co_await targets_.openBoardPost(navigator, notification.categoryId, notification.postKey);
    if (!failure) co_return;
    base::logLine(QStringLiteral("fcm"), QStringLiteral("게시판 딥링크 실패(목록 폴백): ") + *failure);
    // The navigator may have gone while the post was fetched.
    ui::Navigator* mounted = targets_.navigator ? targets_.navigator() : nullptr;
    if (mounted && targets_.openBoardSheet) targets_.openBoardSheet(*mounted);
}

}  // namespace core
