#pragma once

#include <QLabel>
#include <tuple>

#include "ui/kept_picture.h"

namespace ui {

/// A label that keeps its picture (styled background, frame and text) as an image and draws that
/// again until what it shows changes: labels over the game are asked to repaint every frame, and
/// laying out and drawing text and rounded backgrounds each time costs far more than one image. After
/// a change it paints as a plain label once and draws its new picture when the event loop next turns.
/// Labels whose text can be selected or edited, rich text, and labels under a graphics effect paint as
/// a plain label does.
class KeptLabel : public QLabel {
public:
    explicit KeptLabel(const QString& text = {}, QWidget* parent = nullptr);

    /// How many times the picture was drawn afresh.
    int keptRenders() const { return kept_.renders(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    using Key = std::tuple<QString, int, bool, int, int, qint64>;
    Key currentKey() const;
    bool keepable() const;
    void paintBackground(QPainter& painter);

    KeptPicture<Key> kept_;
};

}  // namespace ui
