/*
 * Queues short notices and shows them one at a time as child widgets of the navigator. show starts
 * a bar at once if none is up; otherwise it waits in queue_ until the timer of the current one
 * removes it and calls showNext. current_ marks whether a bar is up, and hideCurrent alone deletes
 * it and clears the pointer. The widget only measures and paints itself, while layout gives it its
 * place.
 */
#include "ui/snack_bar.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/fonts.h"
#include "ui/motion.h"
#include "ui/navigator.h"

namespace ui {

namespace {

constexpr int kMargin = 16;
constexpr int kPadding = 14;
constexpr int kIconSize = 20;

/// One snack bar, painted: a rounded bar with an optional icon and its text (always plain text).
class SnackBarWidget : public QWidget {
public:
    SnackBarWidget(SnackBar bar, const ColorScheme& colors, QWidget* parent)
        : QWidget(parent), bar_(std::move(bar)), colors_(colors) {
        setObjectName(bar_.objectName);
        // Clicks on the bar reach what lies beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(bar_.text);
    }
    const QString& text() const { return bar_.text; }

    int heightFor(int width) const {
        const QFontMetrics fm(font());
        // The 10000 only leaves room for wrapping; the measured height counts, with 48 as the
        // least.
        const QRect r = fm.boundingRect(QRect(0, 0, textWidth(width), 10000), Qt::TextWordWrap, bar_.text);
        return std::max(48, r.height() + 2 * kPadding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(path, bar_.background.isValid() ? bar_.background : colors_.inverseSurface);
        const QColor fg = bar_.background.isValid() ? QColor(Qt::white) : colors_.onInverseSurface;
        p.setPen(fg);
        int x = kPadding;
        if (bar_.icon != 0) {
            p.setFont(Fonts::icons(kIconSize));
            p.drawText(QRect(x, 0, kIconSize, height()), Qt::AlignCenter, QString(QChar(bar_.icon)));
            x += kIconSize + 12;
        }
        p.setFont(font());
        p.drawText(QRect(x, kPadding, width() - x - kPadding, height() - 2 * kPadding),
                   Qt::AlignVCenter | Qt::TextWordWrap, bar_.text);
    }

private:
    // Must agree with the text rectangle in paintEvent, or the measured height would not fit the
    // painted lines. At width 560 both give 532, or 500 with an icon.
    int textWidth(int width) const { return width - 2 * kPadding - (bar_.icon ? kIconSize + 12 : 0); }

    SnackBar bar_;
    ColorScheme colors_;
};

}  // namespace

// The fade's callbacks hold plain pointers to the bar and its effect, so it is stopped before the
// host goes.
SnackBarHost::~SnackBarHost() { fade_.stop(); }

void SnackBarHost::show(SnackBar snackBar) {
    queue_.push_back(std::move(snackBar));
    if (!current_) showNext();
}

void SnackBarHost::clear() {
    // Waiting bars are dropped as well, and since hideCurrent cancels the timer, nothing follows
    // until the next show.
    queue_.clear();
    hideCurrent();
}

void SnackBarHost::showNext() {
    if (queue_.empty()) return;
    SnackBar bar = std::move(queue_.front());
    queue_.pop_front();
    const int duration = bar.durationMs;
    // The host must have been given a Navigator; the cast does not check it.
    const auto* navigator = static_cast<Navigator*>(navigator_);
    auto* widget = new SnackBarWidget(std::move(bar), navigator->theme().colors, navigator_);
    // Set before layout, which works on current_ and does nothing while it is null.
    current_ = widget;
    layout();
    widget->show();
    widget->raise();
    auto* effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
    fade_.start(0, 1, 150, QEasingCurve::OutCubic, [effect](double v) { effect->setOpacity(v); },
                [widget] { widget->setGraphicsEffect(nullptr); });
    // The time runs from the start of the fade, so the 150 ms count towards it.
    timer_.startSingleShot(Motion::scheduler(), duration, [this] {
        hideCurrent();
        showNext();
    });
}

void SnackBarHost::hideCurrent() {
    timer_.cancel();
    // Stopped before the delete, because its callbacks still point at the bar.
    fade_.stop();
    delete current_;
    current_ = nullptr;
}

void SnackBarHost::layout() {
    auto* widget = static_cast<SnackBarWidget*>(current_);
    if (!widget) return;
    const int width = std::min(navigator_->width() - 2 * kMargin, 560);
    const int height = widget->heightFor(width);
    // Over an open bottom sheet the notice stands above the sheet, not over its rows.
    const auto* navigator = static_cast<Navigator*>(navigator_);
    int bottom = navigator_->height() - kMargin;
    if (const Route* top = navigator->top(); top && top->kind() == RouteKind::bottomSheet) {
        const QRect sheet = navigator->surfaceAt(navigator->depth() - 1);
        // With a bar 48 high, a sheet top at 500 puts the bar's bottom at 484. For a sheet top at
        // 40 it would be 24, so the lower limit of 64 applies and the bar keeps 16 pixels from the
        // top edge.
        if (!sheet.isEmpty()) bottom = std::max(height + kMargin, std::min(bottom, sheet.top() - kMargin));
    }
    widget->setGeometry((navigator_->width() - width) / 2, bottom - height, width, height);
    widget->raise();
}

}  // namespace ui
