#pragma once

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include "services/notification_router.h"

namespace social_entry {

/// The "Messages" page over the root navigator of `context` (the control menu's entry).
QCoro::Task<> showDmListPage(QWidget* context);
/// The conversation with a peer as a page (thread lists, notifications) or as a sheet (the HUD's
/// selected-player bar, after its guest check).
QCoro::Task<> showDmConversation(QWidget* context, QString peerId, QString peerName);
QCoro::Task<> showDmConversationSheet(QWidget* context, QString peerId, QString peerName);
/// The board list sheet (the control menu and the HUD's top bar).
QCoro::Task<> showBoardSheet(QWidget* context);
/// `targets` with what a notification opens filled in: the conversation with its peer as a page, a
/// board post (fetched first; the reason when it cannot be), and the board sheet.
core::NotificationRouter::Targets withNotificationOpeners(core::NotificationRouter::Targets targets);
/// The content of the group chat sheet's "1:1" tab.
QWidget* makeDmSheetTab(QWidget* context, QWidget* parent);

}  // namespace social_entry
