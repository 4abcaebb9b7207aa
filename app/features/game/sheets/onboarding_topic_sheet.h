#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include "features/game/sheets/onboarding_texts.h"
#include "l10n/localized_text.h"

class QScrollArea;

namespace ui {
class Navigator;
}

namespace sheets {

/// One onboarding topic explained: header, body, hints and the "Got it" button that confirms it.
class OnboardingTopicSheet : public QWidget {
public:
    OnboardingTopicSheet(onboarding_texts::ObTopic topic, l10n::Lang lang, int shortestScreenSide,
                         QWidget* parent = nullptr);

    onboarding_texts::ObTopic topic() const { return topic_; }
    /// Its natural height: everything, the whole body included (the route caps it).
    QSize sizeHint() const override;

private:
    QWidget* buildHeader();
    QWidget* buildBody();
    QWidget* stepList(const std::vector<l10n::LocalizedText>& steps);
    QWidget* highlightTip(const l10n::LocalizedText& tip);
    QWidget* emphBanner(const l10n::LocalizedText& text);
    QWidget* hintRow(char16_t glyph, const l10n::LocalizedText& text, bool tinted);

    onboarding_texts::ObTopic topic_;
    l10n::Lang lang_;
    QString code_;
    QColor accent_;
    QScrollArea* scroll_ = nullptr;
};

/// The mission timeline: six medals joined by dashed connectors, the climax with its ribbon.
QWidget* buildMissionTimeline(l10n::Lang lang, QWidget* parent);

/// Opens the topic's sheet over the navigator; true when it was closed with "Got it". It registers
/// with the voice-closable sheets while it is open.
QCoro::Task<bool> showOnboardingTopicSheet(ui::Navigator& navigator, onboarding_texts::ObTopic topic,
                                           l10n::Lang lang);

}  // namespace sheets
