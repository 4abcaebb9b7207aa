#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "features/game/sheets/guide_topic.h"
#include "l10n/localized_text.h"
#include "ui/tween.h"

class QScrollArea;

namespace ui {
class Navigator;
}

namespace sheets {

/// The panel heights a released handle snaps to, as fractions of the screen height.
inline constexpr double kGuideExtents[] = {0.3, 0.6, 0.9};
inline constexpr double kGuideInitialExtent = 0.6;
inline constexpr int kGuideResizeMs = 180;

/// The snap height nearest to `extent`; on a tie the smaller one.
double snapGuideExtent(double extent);
/// The extent after a vertical drag of `dy` (down is positive) on a screen `screenHeight` high, kept
/// within the smallest and largest snap heights; unchanged while the screen has no height.
double dragGuideExtent(double extent, double dy, double screenHeight);

/// What one guide sheet shows.
struct GuideSheetSpec {
    l10n::LocalizedText title;
    const std::vector<GuideTopic>* topics = nullptr;
    char16_t headerIcon = 0xe887;  // a question mark
    /// The topic to open on; an index outside the list opens the list.
    std::optional<int> initialTopic;
    /// Builds one element placed under the topic cards (its parent given), or none.
    std::function<QWidget*(QWidget* parent)> extraCardBuilder;
    /// Given: the list view shows a back button that closes the sheet and then runs this.
    std::function<void()> onBack;
};

class GuideSheetHandle;

/// A list of topic cards and, for the topic chosen, its numbered paragraphs, in a panel whose height
/// the handle at its top resizes between three snap heights. A tap above the panel closes it.
class GuideListDetailSheet : public QWidget {
public:
    GuideListDetailSheet(GuideSheetSpec spec, l10n::Lang lang, QWidget* parent = nullptr);

    std::optional<int> selected() const { return selected_; }
    double extent() const { return extent_; }
    bool dragging() const { return dragging_; }
    /// Shows a topic (none: the list) from its top.
    void select(std::optional<int> index);
    QScrollArea* body() const { return body_; }
    QWidget* panel() const { return panel_; }
    QWidget* handle() const;

    // The handle's drag, in pixels of vertical movement.
    void onHandleDragStart();
    void onHandleDrag(double dy);
    void onHandleDragEnd();

    /// The sheet takes all the height its route allows.
    QSize sizeHint() const override { return {640, 100000}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double screenHeight() const;
    void setExtent(double extent, bool animate);
    void placePanel();
    void rebuild();
    QWidget* buildHeader();
    QWidget* buildList();
    QWidget* buildDetail(const GuideTopic& topic);

    GuideSheetSpec spec_;
    l10n::Lang lang_;
    QString code_;
    std::optional<int> selected_;
    double extent_ = kGuideInitialExtent;
    double shownExtent_ = kGuideInitialExtent;
    bool dragging_ = false;
    bool pressAbovePanel_ = false;
    QWidget* panel_ = nullptr;
    GuideSheetHandle* handle_ = nullptr;
    QWidget* header_ = nullptr;
    QScrollArea* body_ = nullptr;
    ui::Tween resize_;
};

/// Opens a guide sheet over the navigator's screen; completes, with nothing, when it closes.
QCoro::Task<> showGuideSheet(ui::Navigator& navigator, l10n::Lang lang, GuideSheetSpec spec);
/// The game guide, with the game rules card under its topics.
QCoro::Task<> showHuntingGuideSheet(ui::Navigator& navigator, l10n::Lang lang,
                                    std::optional<int> initialTopic = std::nullopt);
/// The game rules; `onBack` runs after the list's back button closed it.
QCoro::Task<> showGameRulesSheet(ui::Navigator& navigator, l10n::Lang lang, std::function<void()> onBack);
/// Closes the guide holding `card` and opens the rules, whose back button opens a fresh guide.
void openGameRulesFromHuntingGuide(QWidget* card, ui::Navigator& navigator, l10n::Lang lang);

}  // namespace sheets
