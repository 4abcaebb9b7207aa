#pragma once

#include <QImage>
#include <QString>
#include <optional>
#include <vector>

#include "game2d/position_component.h"

namespace game {

/// A speech bubble over an actor: the message as plain text, wrapped at 200 px, in a rounded box
/// with a tail; pops in and removes itself after the process-wide bubble lifetime.
class ChatBubbleComponent : public game2d::PositionComponent {
public:
    static constexpr double kMaxTextWidth = 200;
    static constexpr double kFontSize = 11.5;
    static constexpr double kLineHeight = kFontSize * 1.15;
    static constexpr double kMarginLeft = 3, kMarginTop = 6, kMarginRight = 3, kMarginBottom = 12;
    static constexpr double kStartScale = 0.82;
    static constexpr double kPopInSeconds = 0.16;

    ChatBubbleComponent(QString text, QPointF position);

    const QString& text() const { return text_; }
    /// Width of the laid-out text: at most 200 px, rounded up, at least 1.
    double textWidth() const { return textWidth_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    /// The lifetime this bubble took when it loaded.
    double lifetime() const { return lifetime_; }

    /// The width `text` needs in one paragraph at most 200 px wide, rounded up and clamped to [1, 200].
    static double _measureWidth(const QString& text);
    /// Seconds a new bubble lives: 8 at start, replaced by the zone welcome's value when above 0.
    static double bubbleLifetimeSec();
    static void applyWelcomeBubbleLifetime(std::optional<int> bubbleLifeSec);
    /// Back to the start value (tests).
    static void resetBubbleLifetimeForTesting();

protected:
    QCoro::Task<> onLoad() override;
    void render(game2d::Canvas& canvas) override;
    void drawBackground(game2d::Canvas& canvas) const;

private:
    struct Line {
        QString text;
        double width;
    };
    void layOut();
    void rasterise();

    QString text_;
    double textWidth_ = 1;
    std::vector<Line> lines_;
    QImage textImage_;
    double lifetime_ = 0;
};

}  // namespace game
