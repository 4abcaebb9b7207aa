#pragma once

#include <QColor>
#include <QWidget>

#include "ui/cached_paint.h"

namespace hud {

/// A stadium-shaped chip: the icon in the colour and a light one-line label, on a tint of the colour.
class HudStatusChip : public QWidget {
public:
    HudStatusChip(char16_t icon, QString label, QColor color, bool compact, QString languageCode,
                  QWidget* parent = nullptr);

    void setLabel(const QString& label);
    const QString& label() const { return label_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;
    void paintChip(QPainter& painter) const;

    char16_t icon_;
    QString label_;
    QColor color_;
    bool compact_;
    QString languageCode_;
    ui::CachedPaint<QString> painted_;
};

}  // namespace hud
