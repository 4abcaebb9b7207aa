#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "base/clock.h"
#include "base/subscription.h"
#include "l10n/localized_text.h"
#include "ui/cached_paint.h"

namespace game {
class IsoHuntGame;
}

namespace hud {

/// Extra touch area around a 38 px slot face.
struct SlotMargins {
    int left = 6, top = 19, right = 6, bottom = 11;
};

/// One 38 px slot of the potion bar with its touch margins: a face, a content painter and the label
/// badge; taps and long presses over the whole touch area.
class PotionSlot : public QWidget {
public:
    static constexpr int kFace = 38;
    static constexpr int kLongPressMs = 500;

    struct Look {
        QString label;
        QColor accent;
        bool active = false;
        bool enabled = true;
        std::function<void(QPainter&, const QRectF& face)> content;
        /// Drawn above the face (the effect pill), in widget coordinates.
        std::function<void(QPainter&, const QRectF& face)> overlay;
        /// What the content and overlay show, as text. Two looks with the same label, accent, flags
        /// and a non-empty `shows` draw the same pixels: the slot keeps its picture between them.
        QString shows;

        /// Draws the same pixels as `other`.
        bool sameAs(const Look& other) const {
            return !shows.isEmpty() && shows == other.shows && label == other.label && accent == other.accent &&
                   active == other.active && enabled == other.enabled;
        }
    };

    PotionSlot(base::Scheduler& scheduler, QWidget* parent = nullptr);

    void setLook(Look look, SlotMargins margins);
    void setActions(std::function<void()> onTap, std::function<void()> onLongPress);
    const Look& look() const { return look_; }
    const SlotMargins& margins() const { return margins_; }
    QRect faceRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintSlot(QPainter& painter) const;

    base::Scheduler& scheduler_;
    Look look_;
    /// Counts the looks shown; the kept picture belongs to one of them.
    quint64 lookNumber_ = 0;
    ui::CachedPaint<quint64> painted_;
    SlotMargins margins_;
    std::function<void()> onTap_;
    std::function<void()> onLongPress_;
    base::ScopedTimer longPress_;
    bool pressed_ = false;
    bool longPressed_ = false;
};

/// The row of five potion quick slots and the automatic-potion switch, in the bottom corner
/// opposite the control pad. A tap drinks the slot's potion while it is usable, a long press
/// edits the slot. Refreshes every 200 ms while shown, and at once on its notifiers.
class PotionQuickBar : public QWidget {
public:
    static constexpr int kRefreshMs = 200;

    PotionQuickBar(game::IsoHuntGame& game, bool padOnLeft, l10n::Lang lang, std::function<void()> openAutoSettings,
                   QWidget* parent = nullptr);

    PotionSlot* slotWidget(int index) const { return slots_.at(std::size_t(index)); }
    /// The automatic-potion switch, or none while auto combat is on.
    PotionSlot* autoToggle() const;
    bool padOnLeft() const { return padOnLeft_; }
    /// Opens the editor of slot `index` (assign a potion or clear it).
    void editSlot(int index);
    /// The periodic refresh runs: shown and not paused.
    bool animating() const { return timer_.isActive(); }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    /// Runs the refresh while shown and not paused; a resume catches up at once.
    void followTicker();
    void refreshSlot(int index);
    void refreshAutoToggle();
    void relayout();

    game::IsoHuntGame& game_;
    bool padOnLeft_;
    l10n::Lang lang_;
    std::function<void()> openAutoSettings_;
    std::vector<PotionSlot*> slots_;
    PotionSlot* auto_ = nullptr;
    base::ScopedTimer timer_;
    std::vector<base::Subscription> subscriptions_;
};

}  // namespace hud
