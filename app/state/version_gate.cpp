/*
 * Builds the boot check request, reads its reply into a gate and opens the store address. Reading
 * leans towards letting the player in: an unreadable reply or unknown status leaves the status ok.
 * The gate carries the store address as received; it is checked only on opening.
 */
#include "state/version_gate.h"

#include "base/json.h"
#include "state/game_server_replies.h"

namespace version {

int clientCompatOf(QStringView version) {
    const auto parts = version.split(u'.');
    auto part = [&](qsizetype index) {
        bool ok = false;
        // A missing part leaves `ok` false, so it ends as 0 just like text that is no number: "2"
        // gives 2000 and "1.x" gives 1000.
        const int value = index < parts.size() ? parts[index].toInt(&ok) : 0;
        return ok ? value : 0;
    };
    return part(0) * 1000 + part(1);
}

const int kClientCompat = clientCompatOf(QString::fromLatin1(kClientVersion));

QString bootCheckPayload() {
    // The ordered type keeps keys as inserted; the default JSON object would sort them.
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload["compat"] = kClientCompat;
    payload["buildNumber"] = kClientBuildNumber;
    payload["platform"] = "windows";
    return QString::fromStdString(payload.dump());
}

VersionGate parseBootCheckResponse(const std::optional<QString>& text) {
    auto json = base::json::parse(text ? text->toUtf8() : QByteArray("{}"));
    if (!json) return {};
    if (!json->is_object()) json = base::json::Json::object();

    auto textOf = [&](std::string_view key) -> std::optional<QString> {
        const base::json::Json* value = base::json::member(*json, key);
        // A JSON null counts as absent, so the defaults below apply to it too.
        if (value == nullptr || value->is_null()) return std::nullopt;
        return state::jsonTextForm(*value);
    };
    VersionGate gate;
    const QString status = textOf("status").value_or(QStringLiteral("ok"));
    if (status == u"force_update") {
        gate.status = VersionGateStatus::forceUpdate;
    } else if (status == u"recommend_update") {
        gate.status = VersionGateStatus::recommendUpdate;
    }
    gate.storeUrl = textOf("storeUrl").value_or(QString());
    gate.noticeMessage = textOf("noticeMessage").value_or(QString());
    gate.serverBuild = textOf("serverBuild").value_or(QString());
    return gate;
}

std::optional<QUrl> storeUrlToOpen(const QString& address) {
    // Strict mode rejects a malformed address instead of repairing it; only surrounding white
    // space is forgiven.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return std::nullopt;
    if (url.scheme() != u"http" && url.scheme() != u"https") return std::nullopt;
    return url;
}

QCoro::Task<bool> openStore(QString address, UrlLauncher launcher) {
    const auto url = storeUrlToOpen(address);
    if (!url || !launcher) co_return false;
    // A refusal by the platform is ignored, and so is a launcher that throws: the caller waits for
    // this task and must see it end.
    try {
        co_await launcher(url->toString(QUrl::FullyEncoded));
    } catch (...) {
    }
    co_return true;
}

}  // namespace version
