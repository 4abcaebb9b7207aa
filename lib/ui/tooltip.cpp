#include "ui/tooltip.h"

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "ui/navigator.h"

namespace ui {

namespace {

/// Shows the tooltip on the platform's tooltip event and hides it when the pointer leaves.
class TooltipFilter : public QObject {
public:
    static constexpr const char* kName = "uiTooltipFilter";
    explicit TooltipFilter(QWidget* target) : QObject(target), target_(target) { setObjectName(QLatin1String(kName)); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ToolTip:
            show();
            return true;
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::MouseButtonPress:
            entry_.remove();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void show() {
        Navigator* navigator = Navigator::of(target_);
        if (!navigator || entry_.widget()) return;
        // The widget's current tooltip, so that a later setTooltip changes what shows.
        auto* label = new QLabel(target_->toolTip());
        label->setObjectName(QStringLiteral("tooltip"));
        label->setTextFormat(Qt::PlainText);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        const ColorScheme& c = navigator->theme().colors;
        label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; padding: 4px 8px; }")
                                 .arg(c.inverseSurface.name(), c.onInverseSurface.name()));
        label->adjustSize();
        entry_ = navigator->insertOverlay(label);
        const QPoint below = target_->mapTo(navigator, QPoint(target_->width() / 2, target_->height() + 6));
        int x = std::clamp(below.x() - label->width() / 2, 4, std::max(4, navigator->width() - label->width() - 4));
        int y = below.y();
        if (y + label->height() > navigator->height()) y = target_->mapTo(navigator, QPoint(0, 0)).y() - label->height() - 6;
        label->move(x, y);
    }

    QWidget* target_;
    OverlayEntry entry_;
};

}  // namespace

void setTooltip(QWidget* widget, const QString& text) {
    widget->setAccessibleDescription(text);
    widget->setToolTip(text);
    widget->setAttribute(Qt::WA_AlwaysShowToolTips);
    if (widget->findChild<QObject*>(QLatin1String(TooltipFilter::kName), Qt::FindDirectChildrenOnly) == nullptr)
        widget->installEventFilter(new TooltipFilter(widget));
}

}  // namespace ui
