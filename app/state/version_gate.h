#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "base/subscription.h"
#include "base/value_notifier.h"

namespace version {

/// The version of this build, fixed at build time.
inline constexpr const char* kClientVersion = "1.10.18";
inline constexpr int kClientBuildNumber = 18;

/// The compatibility number of a version text: the first part times 1000 plus the second, each 0
/// when it is not a number or missing ("1.10.18" gives 1010).
int clientCompatOf(QStringView version);
/// The compatibility number of this build.
extern const int kClientCompat;

enum class VersionGateStatus { ok, recommendUpdate, forceUpdate };

/// What the game server says about this build. The default gate lets the player in.
struct VersionGate {
    VersionGateStatus status = VersionGateStatus::ok;
    QString storeUrl;
    QString noticeMessage;
    QString serverBuild;

    bool operator==(const VersionGate&) const = default;
};

/// The payload of "boot_check": {"compat":1010,"buildNumber":18,"platform":"windows"}.
QString bootCheckPayload();

/// Reads the reply of "boot_check" (absent reads as "{}"). Text that is not JSON gives the default
/// gate; JSON that is not an object reads as an empty object. Only the exact words "force_update"
/// and "recommend_update" change the status; the other keys are taken in their text form.
VersionGate parseBootCheckResponse(const std::optional<QString>& text);

/// Set once the zone server refused this client's wire protocol; stays set for the rest of the run.
class WireProtocolRejected {
public:
    bool value() const { return state_.value(); }
    void reject() { state_.setValue(true); }
    [[nodiscard]] base::Subscription listen(std::function<void(const bool&)> fn) { return state_.listen(std::move(fn)); }

private:
    base::ValueNotifier<bool> state_{false};
};

/// Asks the platform to open a URL; gives whether it did.
using UrlLauncher = std::function<QCoro::Task<bool>(QString url)>;

/// The store address as a URL when it may be opened: absolute http or https with a host. Anything
/// else (another scheme, a relative or unparsable address) gives none, so a store address from the
/// server cannot start a local program or open a local file.
std::optional<QUrl> storeUrlToOpen(const QString& address);

/// Opens the store address through `launcher` when storeUrlToOpen accepts it and waits for it;
/// every failure is ignored. Gives whether the launcher was asked.
QCoro::Task<bool> openStore(QString address, UrlLauncher launcher);

}  // namespace version
