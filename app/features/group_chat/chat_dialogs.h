#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include "l10n/localized_text.h"
#include "state/chat_controller.h"
#include "ui/navigator.h"

namespace group_chat {

/// What the player can do with a line.
enum class MessageAction { edit, remove, report, block };

/// The actions a line offers: none for a line without a message id or one's own deleted line;
/// edit and delete for one's own lines; report and block for other players' lines, also deleted ones.
QList<MessageAction> messageActionsFor(const social::ChatLine& line);

/// The action sheet of a line; none when dismissed.
QCoro::Task<std::optional<MessageAction>> showMessageActions(ui::Navigator& navigator, l10n::Lang lang,
                                                             social::ChatLine line);
/// The edit dialog filled with the text; the field's text on "Save", none on "Cancel".
QCoro::Task<std::optional<QString>> showEditMessageDialog(ui::Navigator& navigator, l10n::Lang lang, QString text);
/// The delete confirmation; true only for "Delete".
QCoro::Task<bool> showDeleteMessageDialog(ui::Navigator& navigator, l10n::Lang lang);
/// The report reasons; the chosen key ("spam", "abuse", "inappropriate", "other") or none.
QCoro::Task<std::optional<QString>> showReportReasonSheet(ui::Navigator& navigator, l10n::Lang lang);
/// The blocked users with their "Unblock" buttons; completes when the sheet closes.
QCoro::Task<> showBlockedListSheet(ui::Navigator& navigator, l10n::Lang lang, social::ChatController& chat);

}  // namespace group_chat
