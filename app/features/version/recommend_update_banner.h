#pragma once

#include <QWidget>

#include "features/version/update_required_page.h"
#include "l10n/localized_text.h"
#include "state/gate_state.h"

namespace app {

/// A full-width bar across the bottom edge over the application: a certificate icon, the server's
/// recommendation (or the default one), "Update now" when the server named a store, and "Later", which
/// hides the bar for as long as this banner lives (the dismissal is not stored).
class RecommendUpdateBanner : public QWidget {
public:
    RecommendUpdateBanner(const version::VersionGate& gate, l10n::Lang lang, OpenStore openStore, QWidget* parent = nullptr);

    bool dismissed() const { return dismissed_; }
    /// Hides the bar for the rest of this banner's life.
    void dismiss();
    /// Places the bar along the bottom of the given area.
    void placeIn(const QRect& area);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool dismissed_ = false;
};

}  // namespace app
