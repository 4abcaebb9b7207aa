#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "base/subscription.h"
#include "features/version/recommend_update_banner.h"
#include "features/version/update_required_page.h"
#include "l10n/localized_text.h"
#include "state/gate_state.h"

namespace app {

/// Placed around everything the application shows. On every change of the gate: a forced update or a
/// refused wire protocol replaces the whole application with UpdateRequiredPage; a recommended update
/// lays RecommendUpdateBanner over it; otherwise the application shows unchanged.
class VersionGateOverlay : public QWidget {
public:
    VersionGateOverlay(QWidget* child, std::shared_ptr<GateNotifier> gate, l10n::Lang lang, OpenStore openStore,
                       QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    /// The update-required page or the banner on screen, or none.
    QWidget* updateRequiredPage() const { return updatePage_; }
    RecommendUpdateBanner* banner() const { return banner_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild(const GateState& gate);
    void placeLayers();

    QWidget* child_;
    std::shared_ptr<GateNotifier> gate_;
    l10n::Lang lang_;
    OpenStore openStore_;
    QPointer<QWidget> updatePage_;
    QPointer<RecommendUpdateBanner> banner_;
    GateState shown_;
    base::Subscription subscription_;
};

}  // namespace app
