#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace hud {

class HudProgressBar;

/// The HP bar's colour for a ratio: green above half, yellow above a quarter, red at or below it.
QColor hpBarColor(double ratio);
/// value / maximum, or 0 for a maximum of 0 or less.
double barRatio(int value, int maximum);

/// One expanded status bar: the label in a 44 px box, a 100 px progress bar, and the percentage.
/// The "HP" bar has the ghost trail.
class StatBar : public QWidget {
public:
    StatBar(QString label, QColor fill, QColor labelColor, int barHeight, QString languageCode,
            QWidget* parent = nullptr);

    void setValue(double value);
    void setFill(QColor fill);
    void setLabel(const QString& label);
    HudProgressBar* bar() const { return bar_; }
    QString percentText() const;

private:
    QLabel* label_;
    HudProgressBar* bar_;
    QLabel* percent_;
};

}  // namespace hud
