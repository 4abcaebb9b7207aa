#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>

#include "base/subscription.h"
#include "l10n/localized_text.h"
#include "state/version_gate_provider.h"

class QVBoxLayout;

namespace core {
class FirebaseAuthService;
}

namespace entry {

/// The client's version as the About view shows it.
inline constexpr const char* kAppVersionText = "v1.10.18 (18)";

/// The signed-in identity user's e-mail address when there is one and it is not empty, else `fallback`.
QString loginEmailOr(const core::FirebaseAuthService& firebase, const QString& fallback);

/// One row of the About view: the label on the left, the value (one line) on the right.
class AboutInfoRow : public QWidget {
public:
    AboutInfoRow(const QString& label, const QString& value, QColor valueColor = Qt::white, QWidget* parent = nullptr);
};

/// What the About view reads: the identity user, the environment and the version gate of the session.
struct AboutSources {
    const core::FirebaseAuthService* firebase = nullptr;
    bool staging = false;
    std::shared_ptr<app::VersionGateNotifier> versionGate;
};

/// The account, the client's version, the server environment and (once known) the server's build;
/// without the compact flag a logo block comes first. Follows the version gate while it is shown.
class AboutView : public QWidget {
public:
    AboutView(l10n::Lang lang, AboutSources sources, std::function<void()> back, bool compact, QWidget* parent = nullptr);

private:
    void rebuildRows();

    l10n::Lang lang_;
    AboutSources sources_;
    QVBoxLayout* rows_;
    base::Subscription gateSubscription_;
};

/// Opens the About sheet (at most 40 % of the screen height) over the root navigator of `context`;
/// completes when it is closed.
QCoro::Task<> showAboutSheet(QWidget* context);

}  // namespace entry
