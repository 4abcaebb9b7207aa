#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <optional>
#include <list>
#include <memory>

#include "base/clock.h"
#include "base/subscription.h"
#include "l10n/localized_text.h"

namespace game {
class IsoHuntGame;
}

namespace hud {

/// A short-lived chip for every item the player receives: the item's icon in its colour and, for
/// more than one, the count. At most five, oldest at the top; each fades after 2.5 s and goes at
/// 2.9 s. The column sits at the right edge, or at the left while the pad is at the right centre.
/// Takes no input.
class RewardToastLayer : public QWidget {
public:
    RewardToastLayer(game::IsoHuntGame& game, QWidget* parent = nullptr);
    ~RewardToastLayer() override;

    struct Toast {
        int id = 0;
        QString itemId;
        int count = 0;
        bool fading = false;
        QPointer<QWidget> chip;
        base::ScopedTimer fadeTimer;
        base::ScopedTimer removeTimer;
    };
    const std::list<Toast>& toasts() const { return toasts_; }
    /// Places the column in a layer of the given size.
    void relayout(QSize layerSize);
    /// The control pad's box on the layer, or none: a column on the pad's side that would stand across
    /// it stands beside it instead, so that no toast lies over the pad's buttons.
    void setPadBox(std::optional<QRect> box);
    bool onLeft() const;

private:
    void onDrop(const std::optional<QString>& itemId, int count);
    void remove(int id);

    game::IsoHuntGame& game_;
    std::list<Toast> toasts_;
    int nextId_ = 0;
    QSize layer_;
    std::optional<QRect> padBox_;
    std::vector<base::Subscription> subscriptions_;
};

/// The name of the zone the player has just entered, in a banner in the upper part of the screen for
/// 2.2 s, then fading out over 450 ms. Leaving every zone shows nothing. Takes no input.
class ZoneBannerLayer : public QWidget {
public:
    ZoneBannerLayer(game::IsoHuntGame& game, l10n::Lang lang, QWidget* parent = nullptr);

    /// The zone key shown, or none without a banner.
    const std::optional<QString>& shownKey() const { return shownKey_; }
    bool bannerVisible() const { return visible_; }
    QString bannerText() const;
    QWidget* banner() const { return banner_; }
    void relayout(QSize layerSize);

private:
    void onZone(const std::optional<QString>& key);

    game::IsoHuntGame& game_;
    l10n::Lang lang_;
    std::optional<QString> shownKey_;
    bool visible_ = false;
    QPointer<QWidget> banner_;
    base::ScopedTimer fadeTimer_;
    base::ScopedTimer removeTimer_;
    QSize layer_;
    base::Subscription subscription_;
};

}  // namespace hud
