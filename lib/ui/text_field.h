#pragma once

#include <QLineEdit>
#include <QString>
#include <tuple>

#include "ui/kept_picture.h"

namespace ui {

/// A one-line text field that works with Korean, Japanese and Chinese input methods: while the input
/// method is composing (its pre-edit text is shown but not yet committed), Return does not submit and
/// the committed text does not change; `submitted` comes only for committed text.
class TextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TextField(QWidget* parent = nullptr);

    /// True while the input method holds uncommitted text.
    bool composing() const { return !preedit_.isEmpty(); }
    const QString& preeditText() const { return preedit_; }

signals:
    /// Return was pressed on committed text.
    void submitted(const QString& text);

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString preedit_;
};

/// A text field that keeps its picture (frame, background, text or placeholder) as an image while it
/// has no keyboard focus, and draws that again until it changes: fields over a backdrop that repaints
/// every frame are asked to repaint with it, and laying out their text and rounded frames each time
/// costs far more than one image. Any event that reaches the field (focus, pointer, style, font,
/// size, keys) and any change of its text, placeholder, cursor, selection or echo mode makes the
/// picture stale: the field then paints as a plain one once and draws its new picture when the event
/// loop next turns. A focused field (its cursor blinks) and a field under a graphics effect paint as
/// plain fields do.
class KeptTextField : public TextField {
public:
    explicit KeptTextField(QWidget* parent = nullptr);

    /// How many times the picture was drawn afresh.
    int keptRenders() const { return kept_.renders(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    using Key = std::tuple<QString, QString, int, int, int, int, int, bool, bool, QMargins>;
    Key currentKey() const;
    bool keepable() const;

    KeptPicture<Key> kept_;
};

}  // namespace ui
