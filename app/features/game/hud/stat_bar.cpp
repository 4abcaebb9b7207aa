/*
 * Lays out a label, a progress bar and a percentage in a row, and holds the ratio and colour rules
 * for HP. A caller gets a ratio from barRatio() and passes it to setValue(), which clamps it.
 */
#include "features/game/hud/stat_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "features/game/hud/design/hud_progress_bar.h"
#include "features/game/hud/design/hud_style.h"
#include "ui/fonts.h"
#include "ui/kept_label.h"

namespace hud {

QColor hpBarColor(double ratio) {
    const double r = std::clamp(ratio, 0.0, 1.0);
    // Both limits are strict: exactly 0.5 is already yellow and exactly 0.25 already red.
    if (r > 0.5) return QColor(kGreen);
    if (r > 0.25) return QColor(0xFFFFD66B);
    return QColor(kAlertRed);
}

// The cast avoids integer division. The result is not clamped: 120 of 100 gives 1.2.
double barRatio(int value, int maximum) { return maximum > 0 ? double(value) / maximum : 0.0; }

StatBar::StatBar(QString label, QColor fill, QColor labelColor, int barHeight, QString languageCode, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    label_ = new ui::KeptLabel(label);
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(ui::Fonts::text(languageCode, 16, QFont::Bold));
    label_->setStyleSheet(QStringLiteral("color: %1;").arg(labelColor.name(QColor::HexArgb)));
    label_->setFixedWidth(44);
    // The trail is chosen here from the first label text; a later setLabel() does not change it.
    bar_ = new HudProgressBar(fill, barHeight, label == QLatin1String("HP"), label);
    bar_->setFixedWidth(100);
    percent_ = new ui::KeptLabel;
    QFont percentFont = ui::Fonts::text(languageCode, 14);
    percent_->setFont(percentFont);
    percent_->setStyleSheet(QStringLiteral("color: #B7C2CC;"));
    row->addWidget(label_);
    row->addWidget(bar_, 0, Qt::AlignVCenter);
    row->addSpacing(6);
    row->addWidget(percent_);
    row->addStretch(1);
}

void StatBar::setValue(double value) {
    const double v = std::clamp(value, 0.0, 1.0);
    // The bar must be set before the text, because percentText() reads the value back from it.
    bar_->setValue(v);
    percent_->setText(percentText());
}

QString StatBar::percentText() const { return QString::number(qRound(bar_->value() * 100)) + QLatin1Char('%'); }

void StatBar::setFill(QColor fill) { bar_->setColor(fill); }

void StatBar::setLabel(const QString& label) { label_->setText(label); }

}  // namespace hud
