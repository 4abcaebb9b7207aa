/*
 * Brings a synthesizer model folder to the ready state in one run of ensureModel(). The run
 * fetches the manifest, compares it with the deployment's pin, parses it, verifies the version's
 * cache folder, downloads if that falls short, and has the files tried by the check program before
 * publishing them. The order matters: names and sizes are used for paths and downloads only after
 * the pin and the parser accepted them. busy_ keeps runs from overlapping, and ensureModel() tests
 * its lifetime guard after each await because the manager may be gone by then.
 */
#include "services/voice/tovan/tovan_model_manager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSet>
#include <algorithm>
#include <memory>

#include "base/json.h"
#include "net/bounded_fetch.h"
#include "net/web_host_request.h"
#include "services/diagnostics_log.h"
#include "services/voice/model_file_download.h"
#include "services/voice/speech_model_check.h"
#include "services/voice/speech_model_pins.h"

namespace voice {
namespace {

using base::json::Json;

std::optional<TovanManifest> refuse(QString* problem, const QString& why) {
    if (problem != nullptr) *problem = why;
    return std::nullopt;
}

}  // namespace

// Hashes the bytes as received, so even a change of white space fails. With a pinned size of 0 the
// size is not compared.
bool manifestMatchesPin(const QByteArray& manifest, const ModelFilePin& pin) {
    if (!isSha256Hex(pin.sha256)) return false;
    if (pin.size > 0 && manifest.size() != pin.size) return false;
    const QByteArray digest = QCryptographicHash::hash(manifest, QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(digest) == pin.sha256.toLower();
}

std::optional<TovanManifest> parseTovanManifest(const QByteArray& json, QString* problem) {
    const std::optional<Json> parsed = base::json::parse(json);
    if (!parsed || !parsed->is_object()) return refuse(problem, "not a JSON object");
    TovanManifest manifest;
    // A manifest without a version is accepted under this name, which then serves as folder name
    // and URL segment like any other version.
    manifest.version = QStringLiteral("unknown");
    if (const Json* version = base::json::member(*parsed, "version"); version != nullptr) {
        const auto text = base::json::asString(*version);
        // The version becomes part of a path, so a text such as "1.0/../x" is refused for its
        // slashes.
        if (!text || !isPlainFileName(QString::fromStdString(*text))) return refuse(problem, "bad version");
        manifest.version = QString::fromStdString(*text);
    }
    const Json* files = base::json::readArray(*parsed, "files");
    if (files == nullptr || !files->is_array()) return refuse(problem, "files is not a list");
    QSet<QString> seen;
    for (const Json& entry : *files) {
        if (!entry.is_object()) return refuse(problem, "a file entry is not an object");
        const auto name = base::json::readQString(entry, "name");
        // Names must be unique because ensureModel() keeps the digests by name, where a second
        // entry would replace the first one's digest.
        if (!name || !isPlainFileName(*name) || seen.contains(*name)) return refuse(problem, "bad file name");
        const auto digest = base::json::readQString(entry, "sha256");
        if (!digest || !isSha256Hex(*digest)) return refuse(problem, "missing or bad sha256 for " + *name);
        // The stated size bounds what a download may write, so it is mandatory and capped.
        const Json* sizeValue = base::json::member(entry, "size");
        const auto size = sizeValue != nullptr ? base::json::asInt(*sizeValue) : std::nullopt;
        // The limit itself passes: 536,870,912 bytes are accepted, one byte more is refused.
        if (!size || *size <= 0 || *size > kMaxTovanModelFileBytes)
            return refuse(problem, "missing or bad size for " + *name);
        seen.insert(*name);
        manifest.files.append({*name, digest->toLower(), *size});
    }
    // Further files are allowed and are downloaded too, but the required ones must be present
    // because ensureModel() looks up their digests by name.
    for (const QString& required : TovanModelFiles::requiredNames())
        if (!seen.contains(required)) return refuse(problem, "missing " + required);
    return manifest;
}

TovanModelManager::TovanModelManager(QNetworkAccessManager& network, base::Scheduler& scheduler, Config config)
    : network_(network), scheduler_(scheduler), config_(std::move(config)) {}

std::optional<QString> TovanModelManager::modelDir() const {
    if (!files_) return std::nullopt;
    return files_->dir;
}

void TovanModelManager::fail(const QString& reason) {
    core::diagLog("TovanModel: " + reason);
    // The reason is stored before the status changes, so whoever reacts to the error status
    // already finds it in error().
    error_ = reason;
    status_.setValue(TovanModelStatus::error);
}

QCoro::Task<> TovanModelManager::ensureModel() {
    if (ready() || busy_) co_return;
    const base::LifetimeGuard guard = lifetime_.guard();
    // Set before the first co_await, so a second call made while this run is suspended returns at
    // once. Each exit with the manager still alive must clear it, or later calls would do nothing.
    busy_ = true;
    error_.clear();
    status_.setValue(TovanModelStatus::checking);
    if (const QString problem = core::webHostProblem(config_.webBaseUrl); !problem.isEmpty()) {
        fail("speech models unavailable: " + problem);
        busy_ = false;
        co_return;
    }
    // Without a well-formed pinned digest no manifest could match, so the run ends before any
    // network request.
    if (!isSha256Hex(config_.manifestPin.sha256)) {
        fail(QStringLiteral("the deployment pins no speech model manifest"));
        busy_ = false;
        co_return;
    }

    const std::optional<QByteArray> body = co_await fetchManifest();
    // A false guard means the manager was destroyed during the wait, so not even busy_ may be
    // touched.
    if (!guard) co_return;
    // fetchManifest() has already called fail() with the reason, so only busy_ is left to clear.
    if (!body) {
        busy_ = false;
        co_return;
    }
    if (!manifestMatchesPin(*body, config_.manifestPin)) {
        fail(QStringLiteral("manifest does not match its pin in the deployment"));
        busy_ = false;
        co_return;
    }
    QString problem;
    const std::optional<TovanManifest> manifest = parseTovanManifest(*body, &problem);
    if (!manifest) {
        fail("manifest refused: " + problem);
        busy_ = false;
        co_return;
    }
    const QString folder = QDir(config_.supportDir).filePath("tovan/" + manifest->version);
    const bool complete = co_await isComplete(folder, manifest->files);
    if (!guard) co_return;
    bool ok = complete;
    // An absent folder and a damaged one take the same path. When download() returns false with
    // the manager alive, it has already set the error.
    if (!complete) {
        ok = co_await download(*manifest, folder);
        if (!guard) co_return;
    }
    TovanModelFiles files{folder, {}};
    for (const auto& file : manifest->files) files.sha256ByName.insert(file.name, file.sha256);
    if (ok) {
        // The speech library ends its process on some well-formed files of the wrong kind: they are
        // loaded in the check program first, and only files it took are ever handed out.
        QStringList paths;
        QStringList digests;
        // Goes by requiredNames() and not by the manifest's own order, so that paths and digests
        // match by index and arrive in the order the check expects.
        for (const QString& name : TovanModelFiles::requiredNames()) {
            paths << QDir(folder).filePath(name);
            digests << files.sha256ByName.value(name);
        }
        const SpeechModelCheck check =
            co_await checkSpeechModel(SpeechModelKind::synthesizer, paths, digests, config_.supportDir);
        if (!guard) co_return;
        if (!check.ok) {
            fail(check.error);
            ok = false;
        }
    }
    if (ok) {
        // The files are stored before the status changes, because ready() needs both and a reader
        // of the new status may ask for them at once. A model found in the cache leaves the
        // progress untouched.
        files_ = files;
        if (!complete) progress_.setValue(1.0);
        status_.setValue(TovanModelStatus::ready);
        core::diagLog(complete ? "TovanModel: 캐시 ready(" + manifest->version + ")"
                               : "TovanModel: 다운로드 완료 ready(" + manifest->version + ")");
    }
    busy_ = false;
}

QCoro::Task<std::optional<QByteArray>> TovanModelManager::fetchManifest() {
    core::FetchRequest request{webUrl(config_.webBaseUrl, {"models", "tovan", "manifest.json"}),
                               core::FetchKind::modelManifest};
    const core::FetchResult answer = co_await core::boundedFetch(network_, scheduler_, std::move(request));
    if (answer.ok()) co_return answer.body;
    // A status such as 404 is reported as "manifest HTTP 404"; with 0 or 200 the number explains
    // nothing, so the fetch's own error text is used.
    if (answer.status != 200 && answer.status != 0)
        fail(QStringLiteral("manifest HTTP %1").arg(answer.status));
    else
        fail("manifest: " + answer.error);
    co_return std::nullopt;
}

// Stops at the first file that fails its pin. It uses no member of the manager, so it needs no
// lifetime guard, and taking the arguments by value keeps them alive while it is suspended.
QCoro::Task<bool> TovanModelManager::isComplete(QString folder, QList<TovanManifestFile> files) {
    if (!QDir(folder).exists()) co_return false;
    for (const TovanManifestFile& file : files) {
        // Arguments in named variables: GCC 12 destroys temporaries of a co_await expression twice.
        const QString path = QDir(folder).filePath(file.name);
        const ModelFilePin pin{file.size, file.sha256};
        const bool valid = co_await fileMatchesPin(path, pin);
        if (!valid) co_return false;
    }
    co_return true;
}

QCoro::Task<bool> TovanModelManager::download(const TovanManifest& manifest, const QString& folder) {
    const base::LifetimeGuard guard = lifetime_.guard();
    status_.setValue(TovanModelStatus::downloading);
    progress_.setValue(0.0);
    QDir().mkpath(folder);
    // Progress counts bytes, not files: with sizes of 100 and 300, half of the second file gives
    // (100 + 0.5 * 300) / 400 = 0.625.
    qint64 total = 0;
    for (const auto& file : manifest.files) total += file.size;
    qint64 done = 0;
    for (const TovanManifestFile& file : manifest.files) {
        ModelFileRequest request{webUrl(config_.webBaseUrl, {"models", "tovan", manifest.version, file.name}),
                                 QDir(folder).filePath(file.name), {file.size, file.sha256}, true,
                                 [this, guard, done, total, size = file.size](double fraction) {
                                     // The callback has its own copy of `done` from before this
                                     // file started, and the guard keeps a late call from touching
                                     // a destroyed manager.
                                     if (guard && total >= 1)
                                         progress_.setValue(std::clamp((done + fraction * size) / total, 0.0, 1.0));
                                 },
                                 config_.fileInactivityTimeoutMs};
        const ModelFileResult result = co_await ensureModelFile(request);
        if (!guard) co_return false;
        // The first failure ends the download. Files finished before it are left in the folder,
        // where the next run can find them.
        if (!result.ok) {
            fail(file.name + " " + result.error);
            co_return false;
        }
        done += file.size;
        if (total >= 1) progress_.setValue(std::clamp(static_cast<double>(done) / total, 0.0, 1.0));
    }
    co_return true;
}

}  // namespace voice
