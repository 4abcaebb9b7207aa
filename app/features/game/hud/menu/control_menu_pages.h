#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "base/subscription.h"
#include "l10n/localized_text.h"

class QVBoxLayout;

namespace game {
class IsoHuntGame;
}
namespace game_settings {
class OverheadSettingsController;
}
namespace ui {
class Switch;
}

namespace hud {

/// The frame of a page inside the control menu: a back button and the title over a divider, and the
/// page's content in a scroll view below.
class ControlMenuPage : public QWidget {
public:
    ControlMenuPage(const QString& title, std::function<void()> onBack, l10n::Lang lang, QWidget* parent = nullptr);

    l10n::Lang lang() const { return lang_; }
    /// The column of the page's content.
    QVBoxLayout* content() const { return content_; }

private:
    l10n::Lang lang_;
    QVBoxLayout* content_;
};

/// "Overhead Display": nine switches for the labels over the own character, other players and
/// monsters. It keeps no copy: every switch follows the controller and changes only its own flag.
class ControlVisualOptionsPage : public ControlMenuPage {
public:
    /// Without a controller the switches show the defaults and change nothing.
    ControlVisualOptionsPage(game_settings::OverheadSettingsController* controller, std::function<void()> onBack,
                             l10n::Lang lang, QWidget* parent = nullptr);

private:
    void follow();

    game_settings::OverheadSettingsController* controller_;
    std::array<ui::Switch*, 9> switches_{};
    base::Subscription subscription_;
};

/// "Animation": the look-ahead camera's strength (0×..3×) and the attack visual effect switch, both
/// following the game's notifiers.
class ControlAnimationPage : public ControlMenuPage {
public:
    ControlAnimationPage(game::IsoHuntGame& game, std::function<void()> onBack, l10n::Lang lang,
                         QWidget* parent = nullptr);

private:
    game::IsoHuntGame& game_;
    std::vector<base::Subscription> subscriptions_;
};

}  // namespace hud
