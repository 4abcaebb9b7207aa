#pragma once

#include <QWidget>
#include <functional>

#include "l10n/localized_text.h"
#include "state/gate_state.h"

namespace app {

/// Opens a store address (see openStoreAddress).
using OpenStore = std::function<void(const QString& address)>;

/// The screen that stops the client until it is updated: a cloud icon, the title, the server's notice
/// (or the default text), the update button and the copyable store address when the server named one,
/// and the current version; a dark page with no way back.
class UpdateRequiredPage : public QWidget {
public:
    static constexpr int kMaxWidth = 420;

    UpdateRequiredPage(const version::VersionGate& gate, l10n::Lang lang, OpenStore openStore, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The notice when it is not blank after trimming (shown as given), else the fallback.
QString noticeOr(const QString& notice, const QString& fallback);

}  // namespace app
