#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QCryptographicHash>
#include <QHash>
#include <QNetworkAccessManager>
#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <utility>
#include <vector>

#include "base/qt_scheduler.h"
#include "services/voice/speech_model_pins.h"
#include "web_host/web_host_peer.h"

namespace speech_test {

/// Runs `task` to its end in a nested event loop and returns its value.
template <typename T>
T runTask(QCoro::Task<T> task) {
    std::optional<T> result;
    QCoro::waitFor([&]() -> QCoro::Task<> { result.emplace(co_await std::move(task)); }());
    return std::move(*result);
}

inline void runTask(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

QByteArray fileBytes(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);
QString sha256Hex(const QByteArray& bytes);
voice::ModelFilePin pinOf(const QByteArray& bytes);

/// Mono samples of a 16-bit PCM WAV file (its own rate), or empty.
std::vector<float> readWavSamples(const QString& path, int* sampleRate);
/// Linear resampling to 16 kHz.
std::vector<float> resampleTo16k(const std::vector<float>& samples, int sampleRate);
/// Float samples to 16-bit little-endian PCM.
QByteArray toPcm16(const std::vector<float>& samples);
/// An espeak-ng recording of the build's fixtures at 16 kHz.
std::vector<float> recording16k(const QString& name);

QString standinRecognizerDir();
QString standinSynthesizerDir();
QString vadModelPath();

/// The web host peer on loopback, a network manager, a scheduler on real time and a fresh
/// application-support folder.
struct WebHostFixture {
    WebHostFixture();
    testpeers::WebHostPeer peer;
    QNetworkAccessManager network;
    base::QtScheduler scheduler;
    QTemporaryDir folder;
    QString supportDir() const { return folder.path(); }
};

}  // namespace speech_test

namespace speech_test {

/// The stand-in synthesizer files served as model version `version`, with a manifest that pins them;
/// a file named in `replaced` has those bytes instead. Returns the manifest's JSON object.
QByteArray serveStandinSynthesizer(testpeers::WebHostPeer& peer, const QString& version = QStringLiteral("v1"),
                                   const QHash<QString, QByteArray>& replaced = {});
/// The manifest of the stand-in files as model version `version` (with `replaced` files).
QByteArray standinManifest(const QString& version, const QHash<QString, QByteArray>& replaced = {});
/// The deployment's pin of that manifest.
voice::ModelFilePin standinManifestPin(const QString& version = QStringLiteral("v1"),
                                       const QHash<QString, QByteArray>& replaced = {});

}  // namespace speech_test
