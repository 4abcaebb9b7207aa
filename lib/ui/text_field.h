#pragma once

#include <QLineEdit>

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

}  // namespace ui
