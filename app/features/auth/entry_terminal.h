#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <optional>
#include <tuple>
#include <utility>

#include "l10n/localized_text.h"
#include "ui/cached_paint.h"
#include "ui/text_field.h"

/// The entry terminal: the panel and the pieces the screens before play build their forms from.
namespace entry {

inline constexpr QRgb kAccent = 0xFF58D9F6;
inline constexpr QRgb kAccentLight = 0xFF9CEBFA;
inline constexpr QRgb kText = 0xFFF4F8FB;
inline constexpr QRgb kDimText = 0xFF9DAEBC;
inline constexpr QRgb kAmber = 0xFFFFCB62;
inline constexpr QRgb kDanger = 0xFFFF6B62;

/// The dark translucent panel with a cyan glow and faint circuit traces around the form.
class EntryTerminalFrame : public QWidget {
public:
    explicit EntryTerminalFrame(QWidget* content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ui::CachedPaint<int> painted_;
};

/// The panel's header: icon tile, kicker line, title and subtitle, and a green status dot.
class EntryTerminalHeader : public QWidget {
public:
    EntryTerminalHeader(l10n::Lang lang, const QString& title, const QString& subtitle, char16_t icon,
                        QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t icon_;
    ui::CachedPaint<int> painted_;
};

/// The large gradient button; disabled (grey, 52 % opacity) while it has no action, and a spinner in
/// place of its icon while loading.
class EntryPrimaryButton : public QAbstractButton {
public:
    EntryPrimaryButton(const QString& label, char16_t icon, QWidget* parent = nullptr);
    void setLoading(bool loading);
    bool loading() const { return loading_; }
    /// Paints the enabled look in this colour pair instead of the cyan gradient (the red deletion button).
    void setGradient(QColor from, QColor to, QColor foreground);
    QSize sizeHint() const override { return {240, 52}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t icon_;
    bool loading_ = false;
    /// Enabled, pressed, loading, the label and the colours.
    ui::CachedPaint<std::tuple<bool, bool, bool, QString, QRgb, QRgb, QRgb>> painted_;
    QColor from_{QColor::fromRgba(0xFF4ECFEB)};
    QColor to_{QColor::fromRgba(0xFF5677D8)};
    QColor foreground_{QColor::fromRgba(0xFF06121B)};
};

/// Two thin lines with a small label between them.
class EntryLinkDivider : public QWidget {
public:
    explicit EntryLinkDivider(const QString& label, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {200, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    ui::CachedPaint<int> painted_;
};

/// A text field in the entry look: floating label, prefix icon, optional hint, and the rule message
/// under it after a failed submit.
class EntryField : public QWidget {
public:
    EntryField(char16_t icon, const QString& label, QWidget* parent = nullptr);

    ui::TextField* input() const { return input_; }
    QString text() const { return input_->text(); }
    void setText(const QString& text) { input_->setText(text); }
    void setHint(const QString& hint);
    void setObscured(bool obscured);
    /// Shows the message under the field, or clears it.
    void setError(const std::optional<QString>& message);
    QString error() const;
    /// The label of the message under the field (for tests and the screenshot).
    QLabel* errorLabel() const { return error_; }

private:
    ui::TextField* input_;
    QLabel* error_;
};

/// A red-tinted box with an error text (plain text).
QLabel* makeErrorBox(const QString& text, QWidget* parent = nullptr);
/// A label that shows outside text as plain text.
QLabel* plainLabel(const QString& text, int pixelSize, QColor color, QWidget* parent = nullptr,
                   bool bold = false);
/// A text-only button in the entry look.
QAbstractButton* makeTextButton(const QString& label, QWidget* parent = nullptr, char16_t icon = 0);

/// The small pill-shaped "Delete account" button of the bottom-right corner.
class EntryDeleteAccountButton : public QAbstractButton {
public:
    explicit EntryDeleteAccountButton(const QString& label, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// Enabled and the label.
    ui::CachedPaint<std::pair<bool, QString>> painted_;
};

}  // namespace entry
