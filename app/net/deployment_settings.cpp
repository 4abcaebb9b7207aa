/*
 * Turns the deployment file and the process environment into checked settings plus a list of
 * problems. loadDeploymentSettings() reads the file and hands its text to
 * parseDeploymentSettings(), which walks the kFields table, picks a raw text for each row and lets
 * the row's function check and store it. Rules that involve more than one value run after the
 * table, once the values are in place. A problem does not stop the load, so one run reports as
 * many as it finds, and the caller decides by ok().
 */
#include "net/deployment_settings.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <functional>
#include <optional>
#include <utility>

#include "base/bounded_read.h"
#include "base/json.h"
#include "base/log.h"

namespace core {

namespace {

using base::json::Json;

const QString kTag = QStringLiteral("deployment");

/// A raw value from the file or the environment, as text (booleans as "true"/"false").
using Raw = std::optional<QString>;
/// Checks a raw value and stores it; returns what is wrong with it, or an empty text.
using Apply = std::function<QString(const QString& raw, DeploymentSettings& settings)>;

// One required setting: its name in the file, the variable that overrides it, and the function
// that checks and stores it.
struct Field {
    const char* key;
    const char* envVar;
    Apply apply;
};

bool isHostName(const QString& host) {
    static const QRegularExpression pattern(QStringLiteral(
        "^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    // Address literals are tried first, since the pattern has no colon and would refuse IPv6. In a
    // name each label must begin and end with a letter or digit: "a-b.c" passes, "-a.c" and "a..c"
    // do not.
    return !QHostAddress(host).isNull() || pattern.match(host).hasMatch();
}

QString applyHost(const QString& raw, QString& out) {
    if (!isHostName(raw)) return QStringLiteral("is not a host name or address");
    out = raw;
    return {};
}

QString applyWebUrl(const QString& raw, QUrl& out) {
    const QUrl url(raw, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty())
        return QStringLiteral("is not an http or https URL");
    // Plain http is accepted here for any host; checkPlainConnections() decides on it later.
    out = url;
    return {};
}

QString applyToken(const QString& raw, QString& out) {
    static const QRegularExpression pattern(QStringLiteral("^[\\x21-\\x7e]+$"));
    // The message states the rule and leaves out the value, because problems are logged and
    // identityApiKey passes through here.
    if (!pattern.match(raw).hasMatch()) return QStringLiteral("must be printable ASCII without blanks");
    out = raw;
    return {};
}

QString applyServerKey(const QString& raw, QString& out) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    // Capital digits are refused, not converted. The value stays out of the message, as it is a
    // secret.
    if (!pattern.match(raw).hasMatch()) return QStringLiteral("must be 32 lowercase hexadecimal digits");
    out = raw;
    return {};
}

// The match is exact, so "True" or "yes" is a problem, and `out` then keeps its default.
QString applyBool(const QString& raw, bool& out) {
    if (raw == QLatin1String("true") || raw == QLatin1String("1")) {
        out = true;
        return {};
    }
    if (raw == QLatin1String("false") || raw == QLatin1String("0")) {
        out = false;
        return {};
    }
    return QStringLiteral("must be true or false");
}

// Each row is mandatory: a missing value is a problem. That is why developerTools is not here but
// handled apart in parseDeploymentSettings(). A new required setting needs a row, and problems are
// listed in row order.
const Field kFields[] = {
    {"gameServerHost", "VIRNAK_GAME_SERVER_HOST",
     [](const QString& raw, DeploymentSettings& s) { return applyHost(raw, s.gameServerHost); }},
    {"serverKey", "VIRNAK_SERVER_KEY",
     [](const QString& raw, DeploymentSettings& s) { return applyServerKey(raw, s.serverKey); }},
    {"transportSecurity", "VIRNAK_TRANSPORT_SECURITY",
     [](const QString& raw, DeploymentSettings& s) { return applyBool(raw, s.transportSecurity); }},
    {"identityEndpoint", "VIRNAK_IDENTITY_ENDPOINT",
     [](const QString& raw, DeploymentSettings& s) { return applyWebUrl(raw, s.identityEndpoint); }},
    {"identityApiKey", "VIRNAK_IDENTITY_API_KEY",
     [](const QString& raw, DeploymentSettings& s) { return applyToken(raw, s.identityApiKey); }},
    {"identityProjectId", "VIRNAK_IDENTITY_PROJECT_ID",
     [](const QString& raw, DeploymentSettings& s) { return applyToken(raw, s.identityProjectId); }},
    {"webBaseUrl", "VIRNAK_WEB_BASE_URL",
     [](const QString& raw, DeploymentSettings& s) { return applyWebUrl(raw, s.webBaseUrl); }},
    {"accountDeletionEndpoint", "VIRNAK_ACCOUNT_DELETION_ENDPOINT",
     [](const QString& raw, DeploymentSettings& s) { return applyWebUrl(raw, s.accountDeletionEndpoint); }},
};

/// Secrets travel in the clear only on this machine: plain connections are refused for other hosts.
void checkPlainConnections(DeploymentLoad& load) {
    DeploymentSettings& s = load.settings;
    // An empty host has already been reported as missing or malformed, so it gets no second
    // problem here.
    if (!s.transportSecurity && !s.gameServerHost.isEmpty() && !isLoopbackHost(s.gameServerHost))
        load.problems.append(QStringLiteral(
            "transportSecurity false is allowed only for a loopback game server host, not %1").arg(s.gameServerHost));
    // The web host chooses what is downloaded and run (documents, speech model manifests), and the
    // deletion endpoint receives the player's address: neither goes in the clear beyond this machine.
    // A refused address is not kept, like any other value with a problem: nothing is sent to it.
    const std::pair<const char*, QUrl*> urls[] = {{"identityEndpoint", &s.identityEndpoint},
                                                  {"webBaseUrl", &s.webBaseUrl},
                                                  {"accountDeletionEndpoint", &s.accountDeletionEndpoint}};
    // A URL that was missing or refused is still empty and has no scheme, so it passes by without
    // another problem. Plain http to "localhost" stays.
    for (const auto& [key, url] : urls)
        if (url->scheme() == QLatin1String("http") && !isLoopbackHost(url->host())) {
            // The message is built before the URL is cleared, since it names the host.
            load.problems.append(QStringLiteral("%1 may use plain http only on a loopback host, not %2")
                                     .arg(QLatin1String(key), url->host()));
            *url = QUrl();
        }
}

// A member of the file as text; a member of another type is malformed (reported by the caller).
std::optional<Raw> fileValue(const Json* object, const char* key) {
    // The result has three cases: an outer nullopt is a wrong type, an inner nullopt is an absent
    // value, and otherwise there is text. Without an object every setting reads as absent, which
    // leaves it to the environment.
    if (object == nullptr) return Raw{};
    const Json* member = base::json::member(*object, key);
    // A JSON null counts as absent, so a required setting is then reported as missing and not as
    // having the wrong type.
    if (member == nullptr || member->is_null()) return Raw{};
    if (const auto text = base::json::asString(*member)) return Raw{QString::fromStdString(*text)};
    // Written as text so that an unquoted true and a quoted "true" both go through applyBool().
    if (const auto flag = base::json::asBool(*member))
        return Raw{*flag ? QStringLiteral("true") : QStringLiteral("false")};
    return std::nullopt;
}

}  // namespace

bool isLoopbackHost(const QString& host) {
    // Compared as text first, because QHostAddress parses address literals and looks up no names:
    // "localhost" would give a null address. For the same reason another name that resolves to
    // this machine does not count as loopback.
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

DeploymentLoad parseDeploymentSettings(const QByteArray& json, const QProcessEnvironment& environment) {
    DeploymentLoad load;
    const std::optional<Json> parsed = base::json::parse(json);
    // Points into `parsed`, which must stay alive and unchanged while the fields are read.
    const Json* object = parsed && parsed->is_object() ? &*parsed : nullptr;
    // Blank text is no problem in itself, since the environment may supply every value;
    // loadDeploymentSettings() passes empty text when the file cannot be opened.
    if (object == nullptr && !json.trimmed().isEmpty())
        load.problems.append(QStringLiteral("deployment.json is not a JSON object"));

    for (const Field& field : kFields) {
        const QString envVar = QString::fromLatin1(field.envVar);
        const QString key = QString::fromLatin1(field.key);
        QString source;
        Raw raw;
        // An empty variable counts as unset and falls through to the file. When the variable has a
        // value, the file's member is not looked at, so a wrong type there goes unreported.
        if (const QString value = environment.value(envVar); !value.isEmpty()) {
            raw = value;
            source = envVar;
        } else if (const auto fromFile = fileValue(object, field.key)) {
            raw = *fromFile;
            source = key;
        } else {
            load.problems.append(QStringLiteral("%1 has the wrong type").arg(key));
            continue;
        }
        if (!raw || raw->isEmpty()) {
            load.problems.append(
                QStringLiteral("%1 is missing (set it in deployment.json or %2)").arg(key, envVar));
            continue;
        }
        // The problem names the place the value came from, the variable or the file's key, so the
        // reader knows which one to correct.
        if (const QString problem = field.apply(*raw, load.settings); !problem.isEmpty())
            load.problems.append(QStringLiteral("%1 %2").arg(source, problem));
    }
    // The one optional setting: absent means off.
    const QString toolsEnv = environment.value(QStringLiteral("VIRNAK_DEVELOPER_TOOLS"));
    // The environment's text is wrapped to the same three-case type that fileValue() returns, so
    // the checks below serve both sources.
    const std::optional<Raw> toolsFile = toolsEnv.isEmpty() ? fileValue(object, "developerTools") : std::optional<Raw>(Raw{toolsEnv});
    if (!toolsFile)
        load.problems.append(QStringLiteral("developerTools has the wrong type"));
    else if (*toolsFile && !toolsFile->value().isEmpty())
        if (const QString problem = applyBool(toolsFile->value(), load.settings.developerTools); !problem.isEmpty())
            load.problems.append(QStringLiteral("developerTools %1").arg(problem));
    // Must follow the loop: gameServerHost is stored before transportSecurity, and only the
    // finished pair can be judged.
    checkPlainConnections(load);
    return load;
}

DeploymentLoad loadDeploymentSettings(const QString& dataDir, const QProcessEnvironment& environment) {
    const QString path = QDir(dataDir).filePath(QStringLiteral("deployment.json"));
    QFile file(path);
    // Stays empty when the file cannot be opened; nullopt is kept for a file over the limit of 256
    // * 1024 = 262144 bytes. Failing to open is only logged, so a complete environment still gives
    // a sound load.
    std::optional<QByteArray> text = QByteArray();
    if (file.open(QIODevice::ReadOnly))
        text = base::readAtMost(file, kMaxDeploymentFileBytes);
    else
        base::logLine(kTag, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));

    // A file too large to be one is refused as a malformed one is; the environment still applies.
    DeploymentLoad load = parseDeploymentSettings(text.value_or(QByteArray()), environment);
    // Put first, ahead of the "missing" problems that follow from dropping the file's text.
    if (!text)
        load.problems.prepend(QStringLiteral("deployment.json is larger than %1 bytes").arg(kMaxDeploymentFileBytes));
    for (const QString& problem : std::as_const(load.problems))
        base::logLine(kTag, QStringLiteral("invalid setting: %1").arg(problem));
    // The summary gives the identity endpoint by host alone and includes neither secret.
    if (load.ok()) {
        const DeploymentSettings& s = load.settings;
        base::logLine(kTag, QStringLiteral("game server %1 (TLS %2), identity %3, web host %4")
                                .arg(s.gameServerHost,
                                     s.transportSecurity ? QStringLiteral("on") : QStringLiteral("off"),
                                     s.identityEndpoint.host(), s.webHost()));
    }
    return load;
}

const DeploymentLoad& processDeployment(const QString& dataDir) {
    // The static is initialised once even if threads race to the first call, and the reference
    // stays valid until the process exits.
    static const DeploymentLoad load = loadDeploymentSettings(dataDir);
    return load;
}

}  // namespace core
