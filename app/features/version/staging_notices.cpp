/*
 * Provides two amber notices for the staging environment: a temporary toast on a navigator and a
 * fixed line to place in a page. Each comes as a pair, where the shorter overload reads the
 * environment from V5Config and passes it to the one that takes it as a flag.
 */
#include "features/version/staging_notices.h"

#include <QHBoxLayout>
#include <QLabel>

#include "features/version/version_texts.h"
#include "net/v5_config.h"
#include "ui/fonts.h"
#include "ui/navigator.h"

namespace app {

void showStagingToast(ui::Navigator* host, l10n::Lang lang, bool staging) {
    if (!staging || !host) return;
    host->clearSnackBars();
    // fromRgba() reads the top byte as alpha, so 0xFFB26A00 is opaque with red 178, green 106 and
    // blue 0.
    host->showSnackBar({.text = version_texts::kStagingNotice.in(lang),
                        .background = QColor::fromRgba(kStagingAmber),
                        .icon = ui::Icons::cloud,
                        .durationMs = 5000,
                        .objectName = QStringLiteral("stagingToast")});
}

void showStagingToast(ui::Navigator* host, l10n::Lang lang) { showStagingToast(host, lang, core::V5Config::isStaging()); }

// The result has no parent, so the caller owns it until it is put into a layout or given a parent,
// and has to handle null.
QWidget* stagingServerLine(l10n::Lang lang, bool staging) {
    if (!staging) return nullptr;
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("stagingServerLine"));
    // Without this a plain child widget would not paint its Window colour and the amber would not
    // show.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(kStagingAmber));
    // Child labels inherit this palette, which makes both icon and text white.
    pal.setColor(QPalette::WindowText, Qt::white);
    line->setPalette(pal);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(12, 6, 12, 6);
    auto* icon = new QLabel(QString(QChar(ui::Icons::cloud)), line);
    icon->setFont(ui::Fonts::icons(18));
    auto* text = new QLabel(version_texts::kStagingLine.in(lang), line);
    text->setTextFormat(Qt::PlainText);
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    row->addWidget(icon);
    row->addWidget(text, 1);
    return line;
}

QWidget* stagingServerLine(l10n::Lang lang) { return stagingServerLine(lang, core::V5Config::isStaging()); }

}  // namespace app
