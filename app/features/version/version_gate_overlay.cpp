/*
 * Wraps the application's widget and puts the version gate's screens over it. Each gate change
 * goes through rebuild(), which settles on one of three arrangements: update page with the child
 * hidden, child with banner, or child alone. placeLayers() then positions whatever exists, as it
 * also does on resize. The widgets are tested after being deleted, so their pointers must clear
 * themselves, as QPointer does.
 */
#include "features/version/version_gate_overlay.h"

#include "features/version/recommend_update_banner.h"

namespace app {

VersionGateOverlay::VersionGateOverlay(QWidget* child, std::shared_ptr<GateNotifier> gate, l10n::Lang lang,
                                       OpenStore openStore, QWidget* parent)
    : QWidget(parent), child_(child), gate_(std::move(gate)), lang_(lang), openStore_(std::move(openStore)) {
    setObjectName(QStringLiteral("VersionGateOverlay"));
    // Reparenting hides a widget; the rebuild() below shows it again unless the gate blocks.
    child_->setParent(this);
    subscription_ = gate_->listen([this](const GateState& state) { rebuild(state); });
    rebuild(gate_->value());
}

void VersionGateOverlay::rebuild(const GateState& gate) {
    // Compared before shown_ is overwritten. An unchanged gate keeps the existing page or banner,
    // and the null checks below cover a first gate equal to shown_'s initial value.
    const bool changed = !(gate == shown_);
    shown_ = gate;
    if (gate.blocks()) {
        delete banner_.data();
        if (!updatePage_ || changed) {
            delete updatePage_.data();
            updatePage_ = new UpdateRequiredPage(gate.verdict, lang_, openStore_, this);
        }
        // The child is hidden, not destroyed, so it returns as it was if the block is lifted.
        child_->hide();
        updatePage_->show();
        updatePage_->raise();
    } else {
        delete updatePage_.data();
        child_->show();
        if (gate.recommends()) {
            // The same banner keeps its dismissal while the gate goes on recommending.
            if (!banner_ || changed) {
                // Read before the old banner is deleted, so a dismissal survives even a changed
                // notice.
                const bool dismissed = banner_ && banner_->dismissed();
                delete banner_.data();
                banner_ = new RecommendUpdateBanner(gate.verdict, lang_, openStore_, this);
                if (dismissed)
                    banner_->dismiss();
                else
                    banner_->show();
            }
        } else {
            delete banner_.data();
        }
    }
    placeLayers();
}

void VersionGateOverlay::resizeEvent(QResizeEvent*) { placeLayers(); }

void VersionGateOverlay::placeLayers() {
    child_->setGeometry(rect());
    if (updatePage_) updatePage_->setGeometry(rect());
    if (banner_) {
        banner_->placeIn(rect());
        banner_->raise();
    }
}

}  // namespace app
