#pragma once

#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

namespace group_chat {

/// Opens the group chat sheet in the root shell of `context`, on the run's chat controller and in the
/// display language; `openAiChat` opens the companion's chat for the live game (none outside one).
/// Completes when the sheet closes; nothing happens outside the root shell.
QCoro::Task<> showGroupChatSheet(QWidget* context, std::function<void()> openAiChat = {});

/// Opens the blocked-users sheet in the root shell of `context` (the control menu's entry).
QCoro::Task<> showBlockedListSheet(QWidget* context);

}  // namespace group_chat
