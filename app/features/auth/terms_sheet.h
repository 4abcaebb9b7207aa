#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include "l10n/localized_text.h"

namespace ui {
class Navigator;
}

namespace entry {

/// The terms of service or the privacy policy in a dark bottom sheet that opens at 70 % of the
/// screen height; its title row has a close button and its body scrolls.
class TermsSheet : public QWidget {
public:
    TermsSheet(l10n::Lang lang, bool terms, QWidget* parent = nullptr);

    /// Opens the sheet; completes when it is closed.
    static QCoro::Task<> show(ui::Navigator& navigator, l10n::Lang lang, bool terms);

    /// The title and body of either document in a language.
    static QString title(l10n::Lang lang, bool terms);
    static QString body(l10n::Lang lang, bool terms);
};

}  // namespace entry
