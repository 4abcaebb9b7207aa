/*
 * Builds the pieces of the account screens: the framed panel, its header, buttons, a divider, a
 * text field with its error line, and helpers for labels and error boxes. The painted widgets pass
 * a key and a drawing function to painted_, which draws again when the key or the size changes and
 * otherwise shows the kept image. Whatever a drawing function reads must therefore be fixed after
 * construction or be reflected in the key. Children belong to their Qt parents, so the pointers
 * held here are not deleted by hand. Text from callers is shown as plain text, not as markup.
 */
#include "features/auth/entry_terminal.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "features/auth/entry_icons.h"
#include "features/auth/entry_texts.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/kept_label.h"

namespace entry {

namespace {

constexpr QRgb kErrorText = 0xFFFFB4AE;

/// The red-tinted error panel: the error icon at its left, then the text.
class ErrorBox : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // The label paints its background and text first, as the icon would otherwise be covered. The
    // icon takes x from 12 to 30, inside the left margin of 36 that makeErrorBox reserves.
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        QPainter p(this);
        p.setPen(QColor::fromRgba(0xFFFF6B62));
        p.setFont(ui::Fonts::icons(15));
        p.drawText(QRectF(12, 11, 18, 18), Qt::AlignCenter, QString(QChar(entry_icons::error)));
    }
};

// Replaces the alpha byte of the given colour instead of scaling it, so the 0xFF in the constants
// has no effect here. The alpha runs from 0 to 1.
QColor withAlpha(QRgb rgb, double alpha) {
    QColor c = QColor::fromRgba(rgb);
    c.setAlphaF(float(alpha));
    return c;
}

}  // namespace

// Takes over the content widget, which must not be null: it becomes a child of the frame and is
// destroyed with it.
EntryTerminalFrame::EntryTerminalFrame(QWidget* content, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("entry-terminal-frame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 24);
    content->setParent(this);
    layout->addWidget(content);
}

// A constant key is enough because the drawing depends on nothing but the size and fixed colours.
void EntryTerminalFrame::paintEvent(QPaintEvent*) {
    // The frame stands still while the preview scene repaints beneath it every frame: drawn once per size.
    painted_.paint(*this, 0, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by one pixel so that the border stroke has room inside the widget.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath path;
        path.addRoundedRect(box, 22, 22);
        // The accent glow, then the translucent diagonal fill.
        for (int i = 4; i >= 1; --i) {
            QPainterPath glow;
            // Each outline grows by i in both offset and corner radius, which keeps the corners
            // concentric. The strokes are 2 wide and 1 apart, so neighbours overlap and two layers
            // of 5 percent add up to nearly 10.
            glow.addRoundedRect(box.adjusted(-i, -i, i, i), 22 + i, 22 + i);
            p.strokePath(glow, QPen(withAlpha(kAccent, 0.05), 2));
        }
        // Runs from corner to corner, from about 50 percent opaque to 40, so the scene beneath
        // shows through.
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        fill.setColorAt(0, QColor::fromRgba(0x80162735));
        fill.setColorAt(1, QColor::fromRgba(0x66080E16));
        p.fillPath(path, fill);
        const double w = box.width();
        const double h = box.height();
        p.setPen(QPen(withAlpha(kAccent, 0.035), 1));
        // The bends are fractions of the box, so the lines stretch with the panel. With w = 300
        // and h = 400 this one runs at y = 88 up to x = 75, climbs to y = 48 at x = 105 and goes
        // on to the right edge.
        p.drawPolyline(QPolygonF({QPointF(0, 0.22 * h), QPointF(0.25 * w, 0.22 * h),
                                  QPointF(0.35 * w, 0.12 * h), QPointF(w, 0.12 * h)}));
        p.drawPolyline(QPolygonF({QPointF(0.55 * w, h), QPointF(0.55 * w, 0.86 * h),
                                  QPointF(0.7 * w, 0.74 * h), QPointF(w, 0.74 * h)}));
        // Drawn last, so that neither the fill nor the faint lines cover the border.
        p.strokePath(path, QPen(withAlpha(kAccent, 0.34), 1));
    });
}

EntryTerminalHeader::EntryTerminalHeader(l10n::Lang lang, const QString& title, const QString& subtitle,
                                         char16_t icon, QWidget* parent)
    : QWidget(parent), icon_(icon) {
    setObjectName(QStringLiteral("entry-terminal-header"));
    auto* row = new QHBoxLayout(this);
    // The margins hold the places that paintEvent draws into: 60 at the left for the 46 wide tile
    // and a gap of 14, and 18 at the right for the status dot. A change to one side has to be
    // matched there.
    row->setContentsMargins(60, 0, 18, 0);
    row->setSpacing(0);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* kicker = plainLabel(entry_texts::kKicker.in(lang), 10, withAlpha(kAmber, 0.92), this, true);
    kicker->setObjectName(QStringLiteral("entry-kicker"));
    auto* titleLabel = plainLabel(title, 23, QColor::fromRgba(kText), this, true);
    titleLabel->setObjectName(QStringLiteral("entry-title"));
    auto* subtitleLabel = plainLabel(subtitle, 12, QColor::fromRgba(kDimText), this);
    // Lets a long subtitle grow downwards instead of forcing the header wider.
    subtitleLabel->setWordWrap(true);
    subtitleLabel->setObjectName(QStringLiteral("entry-subtitle"));
    column->addWidget(kicker);
    column->addWidget(titleLabel);
    column->addWidget(subtitleLabel);
    // The stretch gives the texts all the width between the two margins.
    row->addLayout(column, 1);
    // Keeps the 46 high tile clear of the edges even when the texts are short.
    setMinimumHeight(64);
}

// The entry widgets below stand still while the preview scene repaints beneath them every frame:
// each draws its look once and then the kept image, until what it shows changes.
void EntryTerminalHeader::paintEvent(QPaintEvent*) {
    // The icon is set at construction and the texts are child labels that paint themselves, so the
    // key can stay constant.
    painted_.paint(*this, 0, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        // Centred vertically: at the minimum height of 64 the tile starts at y = 9.
        const QRectF tile(0, (height() - 46) / 2.0, 46, 46);
        QPainterPath path;
        path.addRoundedRect(tile, 14, 14);
        p.fillPath(path, withAlpha(kAccent, 0.10));
        p.strokePath(path, QPen(withAlpha(kAccent, 0.52), 1));
        p.setFont(ui::Fonts::icons(23));
        p.setPen(QColor::fromRgba(kAccentLight));
        p.drawText(tile, Qt::AlignCenter, QString(QChar(icon_)));
        // The halo has a radius of 8 about this centre, so its left edge lies 14 from the right
        // side, within the margin of 18.
        const QPointF dot(width() - 6, height() / 2.0);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(0xFF62E8AE, 0.25));
        p.drawEllipse(dot, 8, 8);
        p.setBrush(QColor::fromRgba(0xFF62E8AE));
        p.drawEllipse(dot, 4, 4);
    });
}

// The label is also set as the accessible name, since the widget draws its own text. Later changes
// through setText alter the drawn label but not that name.
EntryPrimaryButton::EntryPrimaryButton(const QString& label, char16_t icon, QWidget* parent)
    : QAbstractButton(parent), icon_(icon) {
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(52);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Changes the picture alone: the icon gives way to an arc, while the enabled state remains the
// caller's to set.
void EntryPrimaryButton::setLoading(bool loading) {
    loading_ = loading;
    update();
}

// These colours show while the button is enabled; when it is disabled, fixed greys replace the
// gradient, but the foreground is still used for icon and text.
void EntryPrimaryButton::setGradient(QColor from, QColor to, QColor foreground) {
    from_ = from;
    to_ = to;
    foreground_ = foreground;
    update();
}

void EntryPrimaryButton::paintEvent(QPaintEvent*) {
    const bool enabled = isEnabled();
    // Holds the state that selects the picture, with colours as plain numbers so that they compare
    // cheaply. A new state that alters the drawing has to join this tuple, or the old image stays
    // on screen.
    const auto look =
        std::tuple(enabled, isDown(), loading_, text(), from_.rgba(), to_.rgba(), foreground_.rgba());
    painted_.paint(*this, look, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        // Set before anything is drawn, so fill, icon and text of a disabled button fade together.
        p.setOpacity(enabled ? 1.0 : 0.52);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, 14, 14);
        QLinearGradient fill(box.topLeft(), box.topRight());
        fill.setColorAt(0, enabled ? from_ : QColor::fromRgba(0xFF40505C));
        fill.setColorAt(1, enabled ? to_ : QColor::fromRgba(0xFF303A48));
        p.fillPath(path, fill);
        // A thin white veil over the gradient marks the press, so it works with whatever colours
        // setGradient gave.
        if (isDown()) p.fillPath(path, QColor(255, 255, 255, 30));
        const QFont labelFont = [&] {
            QFont f = font();
            f.setPixelSize(16);
            f.setWeight(QFont::Black);
            return f;
        }();
        const QFontMetrics fm(labelFont);
        // Icon box, gap and text are centred as one group. In a button 300 wide with a text of 92
        // the group is 120 wide, starts at x = 90, and the text begins at 118. The icon's room is
        // kept even when there is no icon, so the label does not jump when loading begins or ends.
        const int contentWidth = 20 + 8 + fm.horizontalAdvance(text());
        double x = (width() - contentWidth) / 2.0;
        const QRectF iconBox(x, (height() - 20) / 2.0, 20, 20);
        p.setPen(QPen(foreground_, 2));
        if (loading_) {
            // Qt counts arc angles in sixteenths of a degree: from the top, three quarters of a
            // circle clockwise. The arc does not turn, so the kept image remains valid while
            // loading.
            p.drawArc(iconBox.adjusted(1, 1, -1, -1), 90 * 16, -270 * 16);
        } else if (icon_) {
            p.setFont(ui::Fonts::icons(20));
            p.drawText(iconBox, Qt::AlignCenter, QString(QChar(icon_)));
        }
        p.setFont(labelFont);
        p.drawText(QRectF(x + 28, 0, width() - x - 28, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    });
}

EntryLinkDivider::EntryLinkDivider(const QString& label, QWidget* parent) : QWidget(parent), label_(label) {
    setMinimumHeight(24);
}

void EntryLinkDivider::paintEvent(QPaintEvent*) {
    painted_.paint(*this, 0, [&](QPainter& p) {
        QFont f = font();
        f.setPixelSize(11);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        p.setFont(f);
        // The extra 20 leaves 10 on either side between text and lines. In a divider 300 wide with
        // a text of 80, the lines run from 0 to 100 and from 200 to 300.
        const int textWidth = QFontMetrics(f).horizontalAdvance(label_) + 20;
        const int mid = height() / 2;
        const int left = (width() - textWidth) / 2;
        p.setPen(QPen(QColor(255, 255, 255, 31), 1));
        p.drawLine(0, mid, left, mid);
        p.drawLine(left + textWidth, mid, width(), mid);
        p.setPen(QColor::fromRgba(kDimText));
        p.drawText(QRect(left, 0, textWidth, height()), Qt::AlignCenter, label_);
    });
}

EntryField::EntryField(char16_t icon, const QString& label, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* caption = plainLabel(label, 12, QColor::fromRgba(kAccentLight), this, true);
    caption->setObjectName(QStringLiteral("entry-field-label"));
    // Kept as a picture while unfocused: the backdrop beneath repaints it with every frame.
    input_ = new ui::KeptTextField(this);
    input_->setPlaceholderText(label);
    input_->setMinimumHeight(44);
    // setError finds the border colour in this sheet by its exact text, so rgba(88,217,246,0.4)
    // must be spelled the same way in both places. The focus rule has its own colour and is not
    // affected by an error.
    input_->setStyleSheet(QStringLiteral(
        "QLineEdit { background: rgba(16,24,34,0.18); color: #F4F8FB; border: 1px solid rgba(88,217,246,0.4);"
        " border-radius: 13px; padding: 0 14px; font-size: 15px; }"
        "QLineEdit:focus { border: 1.5px solid #58D9F6; }"
        "QLineEdit:disabled { color: #7D8B96; }"));
    // Hidden until setError shows it, and a hidden widget takes no room in the layout, so the form
    // grows when an error appears.
    error_ = plainLabel({}, 12, QColor::fromRgba(0xFFFF8A82), this);
    error_->setObjectName(QStringLiteral("entry-field-error"));
    error_->setContentsMargins(4, 2, 0, 0);
    error_->setWordWrap(true);
    error_->hide();
    column->addWidget(caption);
    column->addWidget(input_);
    column->addWidget(error_);
    (void)icon;
}

// Replaces the placeholder, which starts as a copy of the label; the caption above the field keeps
// its text.
void EntryField::setHint(const QString& hint) {
    input_->setPlaceholderText(hint);
}

// Affects the display alone; the text already typed is kept.
void EntryField::setObscured(bool obscured) {
    input_->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
}

// No value clears the error. An empty string still counts as one: the border turns red and an
// empty line appears.
void EntryField::setError(const std::optional<QString>& message) {
    error_->setText(message.value_or(QString()));
    error_->setVisible(message.has_value());
    // Swaps one border colour for the other inside the sheet. Repeating the same state finds
    // nothing to replace, so calls may come in any order and number.
    input_->setStyleSheet(input_->styleSheet().replace(
        message ? QStringLiteral("rgba(88,217,246,0.4)") : QStringLiteral("rgba(255,107,98,1)"),
        message ? QStringLiteral("rgba(255,107,98,1)") : QStringLiteral("rgba(88,217,246,0.4)")));
}

QString EntryField::error() const {
    // Asks whether the label would show within this field, not whether it is on screen, so the
    // answer also holds before the page is shown or while it is hidden.
    return error_->isVisibleTo(const_cast<EntryField*>(this)) ? error_->text() : QString();
}

QLabel* makeErrorBox(const QString& text, QWidget* parent) {
    auto* box = new ErrorBox(parent);
    // Set before the text, so that a message containing tags is shown letter for letter and not
    // guessed to be rich text.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    QFont f = box->font();
    f.setPixelSize(12);
    box->setFont(f);
    QPalette pal = box->palette();
    // The style sheet below sets background and border but no text colour, which therefore comes
    // from the palette.
    pal.setColor(QPalette::WindowText, QColor::fromRgba(kErrorText));
    box->setPalette(pal);
    box->setObjectName(QStringLiteral("entry-error-box"));
    box->setWordWrap(true);
    // The left margin leaves room for the icon that ErrorBox paints, and wrapped lines stay clear
    // of it as well.
    box->setContentsMargins(36, 10, 12, 10);
    // Unnamed selector: the look stays when a page renames the box.
    box->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(255,107,98,0.09); border: 1px solid rgba(255,107,98,0.34); "
                       "border-radius: 12px; }"));
    return box;
}

QLabel* plainLabel(const QString& text, int pixelSize, QColor color, QWidget* parent, bool bold) {
    // Created empty so that the plain format is in force before any text arrives; a title such as
    // <b>x</b> appears with its tags.
    auto* label = new ui::KeptLabel({}, parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont f = label->font();
    // Sizes are in pixels, as in the painted widgets, and must be above zero for Qt to accept
    // them.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

// The fill is transparent, so only the label and icon show over the scene. The result is typed as
// the base class, and callers depend on no more than that; the parent owns it.
QAbstractButton* makeTextButton(const QString& label, QWidget* parent, char16_t icon) {
    auto* button = new ui::Button(label, ui::Button::Style::text, icon, parent);
    button->setColors(Qt::transparent, QColor::fromRgba(kAccentLight));
    QFont f = button->font();
    f.setBold(true);
    button->setFont(f);
    return button;
}

EntryDeleteAccountButton::EntryDeleteAccountButton(const QString& label, QWidget* parent)
    : QAbstractButton(parent) {
    setObjectName(QStringLiteral("entry-delete-account-action"));
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPixelSize(12);
    f.setBold(true);
    // Set on the widget rather than in paintEvent, because sizeHint measures with the same font;
    // otherwise the hint and the drawn text could disagree.
    setFont(f);
}

QSize EntryDeleteAccountButton::sizeHint() const {
    // Icon 16, gap 6 and a padding of 12 at each end. A text of 100 asks for a width of 146;
    // paintEvent starts it at 34, which leaves 12 at the right.
    return {QFontMetrics(font()).horizontalAdvance(text()) + 16 + 6 + 24, 32};
}

void EntryDeleteAccountButton::paintEvent(QPaintEvent*) {
    // The key carries the enabled state and the text, so a change of either is drawn afresh.
    painted_.paint(*this, std::pair(isEnabled(), text()), [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(isEnabled() ? 1.0 : 0.45);
        QPainterPath path;
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A radius of half the height rounds the ends fully, whatever height the layout gives.
        path.addRoundedRect(box, box.height() / 2, box.height() / 2);
        p.fillPath(path, QColor(0, 0, 0, 90));
        p.setPen(QColor(255, 255, 255, 220));
        p.setFont(ui::Fonts::icons(16));
        p.drawText(QRectF(12, 0, 16, height()), Qt::AlignCenter, QString(QChar(0xe872)));
        p.setFont(font());
        p.drawText(QRectF(34, 0, width() - 34, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    });
}

}  // namespace entry
