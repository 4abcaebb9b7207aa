#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

#include "base/clock.h"
#include "base/lifetime.h"
#include "base/value_notifier.h"
#include "services/voice/speech_model_pins.h"
#include "services/voice/tovan/tovan_model_files.h"

class QNetworkAccessManager;

namespace voice {

enum class TovanModelStatus { idle, checking, downloading, ready, error };

/// The largest model file a manifest may name; a download never writes more than its stated size.
inline constexpr qint64 kMaxTovanModelFileBytes = 512LL * 1024 * 1024;

struct TovanManifestFile {
    QString name;
    QString sha256;  // lower case
    qint64 size = 0;
};

struct TovanManifest {
    QString version;
    QList<TovanManifestFile> files;
};

/// Reads the speech model manifest. Refused (none, with the reason in `problem`): not an object; a
/// "version" that is not a plain file name; "files" not a list of objects; a "name" that is not a
/// plain file name or appears twice; a "sha256" that is not 64 hexadecimal digits (the digest is
/// mandatory); a "size" missing, not a positive integer or over kMaxTovanModelFileBytes; one of the
/// synthesizer's files missing.
std::optional<TovanManifest> parseTovanManifest(const QByteArray& json, QString* problem);

/// Whether the manifest's bytes have the pinned digest (and the pinned size, when one is given). A pin
/// without a digest matches nothing.
bool manifestMatchesPin(const QByteArray& manifest, const ModelFilePin& pin);

/// Keeps the synthesizer's model files present and intact: reads the manifest from the web host, keeps
/// one cache folder per version under the application-support folder, checks each file's digest on a
/// worker thread and downloads what is missing or damaged (through ".partial" files). The manifest is
/// used only when it matches the deployment's pin, so the files it names are the deployment's choice.
/// The files are ready only once the model check program has loaded them as a synthesizer (its
/// verdict is kept per set of digests); a refusal is the error state with its reason.
class TovanModelManager {
public:
    struct Config {
        QUrl webBaseUrl;
        QString supportDir;
        ModelFilePin manifestPin;  // without a digest no manifest is accepted
        int fileInactivityTimeoutMs = 30'000;
    };

    TovanModelManager(QNetworkAccessManager& network, base::Scheduler& scheduler, Config config);

    /// Makes the model ready; does nothing when ready or while a run is under way.
    QCoro::Task<> ensureModel();

    bool ready() const { return status_.value() == TovanModelStatus::ready && files_.has_value(); }
    std::optional<QString> modelDir() const;
    /// The ready folder with the digests its files were checked against.
    std::optional<TovanModelFiles> modelFiles() const { return files_; }
    base::ValueNotifier<TovanModelStatus>& status() { return status_; }
    base::ValueNotifier<double>& progress() { return progress_; }
    /// Why the last run ended in error (empty while none has): shown with the error status.
    const QString& error() const { return error_; }

private:
    QCoro::Task<std::optional<QByteArray>> fetchManifest();
    QCoro::Task<bool> isComplete(QString folder, QList<TovanManifestFile> files);
    QCoro::Task<bool> download(const TovanManifest& manifest, const QString& folder);
    /// Logs "TovanModel: <reason>", keeps the reason and sets the error status.
    void fail(const QString& reason);

    QNetworkAccessManager& network_;
    base::Scheduler& scheduler_;
    Config config_;
    bool busy_ = false;
    std::optional<TovanModelFiles> files_;
    QString error_;
    base::ValueNotifier<TovanModelStatus> status_{TovanModelStatus::idle};
    base::ValueNotifier<double> progress_{0.0};
    base::Lifetime lifetime_;
};

}  // namespace voice
