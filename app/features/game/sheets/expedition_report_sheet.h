#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include "l10n/localized_text.h"
#include "state/game_server_replies.h"

namespace ui {
class Navigator;
}

namespace sheets {

/// What an offline expedition earned: its length and hunting zone, the EXP, a level-up and a rare
/// gear item. The server granted all of it when the claim succeeded; "Claim" only closes the sheet.
class ExpeditionReportSheet : public QWidget {
public:
    ExpeditionReportSheet(const state::ExpeditionReport& report, l10n::Lang lang, QWidget* parent = nullptr);

    /// The hunting zone as shown: the point of interest's name, else the id, else "-".
    static QString zoneName(const QString& huntZoneId, l10n::Lang lang);
    /// The line under the title, e.g. "90 min expedition · Practice Field".
    static QString summaryLine(const state::ExpeditionReport& report, l10n::Lang lang);

private:
    QWidget* rewardCard(char16_t glyph, const QString& label, const QString& value, const char* key);
};

/// Opens the report as a bottom sheet; completes, with nothing, when it closes.
QCoro::Task<> showExpeditionReportSheet(ui::Navigator& navigator, l10n::Lang lang, state::ExpeditionReport report);

}  // namespace sheets
