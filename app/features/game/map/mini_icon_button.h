#pragma once

#include <QAbstractButton>

namespace game_map {

/// The map's round button: a 42 px dark circle with a green ring and a 26 px green icon. It acts on
/// a plain tap, without press animation or sound.
class MiniIconButton : public QAbstractButton {
public:
    static constexpr int kSize = 42;

    MiniIconButton(char16_t glyph, const QString& accessibleName, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {kSize, kSize}; }
    char16_t glyph() const { return glyph_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t glyph_;
};

/// A bare icon button: the glyph alone, in a colour, with no face.
class PlainIconButton : public QAbstractButton {
public:
    PlainIconButton(char16_t glyph, int size, int iconPx, QRgb color, const QString& accessibleName,
                    QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t glyph_;
    int iconPx_;
    QRgb color_;
};

}  // namespace game_map
