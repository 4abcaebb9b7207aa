#include "support/speech_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>
#include <cmath>

namespace speech_test {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content. A file that cannot be opened is skipped silently, so a test notices
// only through what it reads back.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

voice::ModelFilePin pinOf(const QByteArray& bytes) { return {bytes.size(), sha256Hex(bytes)}; }

std::vector<float> readWavSamples(const QString& path, int* sampleRate) {
    const QByteArray data = fileBytes(path);
    // On this path sampleRate is left untouched, so the caller's initial value remains.
    if (data.size() < 44 || !data.startsWith("RIFF")) return {};
    // The chunks start after the 12 bytes of "RIFF", the size and "WAVE".
    qsizetype at = 12;
    int channels = 1;
    while (at + 8 <= data.size()) {
        const QByteArray id = data.mid(at, 4);
        const auto length = qFromLittleEndian<quint32>(data.constData() + at + 4);
        if (id == "fmt ") {
            // Eight bytes of chunk header and two of format tag precede the channel count; the
            // rate follows it. The chunk has to come before "data", which is decoded with the
            // values known by then.
            channels = qFromLittleEndian<quint16>(data.constData() + at + 10);
            *sampleRate = static_cast<int>(qFromLittleEndian<quint32>(data.constData() + at + 12));
        } else if (id == "data") {
            // A declared length beyond the end of the file is cut to the bytes that are there.
            const qsizetype available = std::min<qsizetype>(length, data.size() - at - 8);
            std::vector<float> samples;
            // Steps by whole frames and reads the first channel only: stereo advances 4 bytes and
            // takes 2. An incomplete last frame is dropped.
            for (qsizetype i = 0; i + 2 * channels <= available; i += 2 * channels)
                samples.push_back(qFromLittleEndian<qint16>(data.constData() + at + 8 + i) / 32768.0f);
            return samples;
        }
        // RIFF pads odd chunks to an even length, so a chunk of 5 bytes advances by 14.
        at += 8 + length + (length & 1);
    }
    return {};
}

std::vector<float> resampleTo16k(const std::vector<float>& samples, int sampleRate) {
    if (sampleRate == 16000 || samples.empty()) return samples;
    const double step = static_cast<double>(sampleRate) / 16000.0;
    std::vector<float> out;
    // Stopping while position + 1 is inside the input keeps samples[index + 1] valid. At 8000 Hz
    // the step is 0.5, so {0, 1} gives 0 and 0.5.
    for (double position = 0; position + 1 < static_cast<double>(samples.size()); position += step) {
        const auto index = static_cast<std::size_t>(position);
        const double t = position - static_cast<double>(index);
        out.push_back(static_cast<float>(samples[index] * (1 - t) + samples[index + 1] * t));
    }
    return out;
}

QByteArray toPcm16(const std::vector<float>& samples) {
    QByteArray out(static_cast<qsizetype>(samples.size() * 2), '\0');
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Without the clamp a sample of 1.5 would scale to about 49150, which does not fit 16
        // bits.
        const float clamped = std::clamp(samples[i], -1.0f, 1.0f);
        qToLittleEndian<qint16>(static_cast<qint16>(std::lround(clamped * 32767.0f)), out.data() + 2 * i);
    }
    return out;
}

std::vector<float> recording16k(const QString& name) {
    // An unreadable recording leaves the rate at 0 but also gives no samples, and resampleTo16k
    // returns those before it uses the rate.
    int rate = 0;
    const auto samples = readWavSamples(QStringLiteral(VIRNAK_SPEECH_FIXTURE_DIR "/") + name + ".wav", &rate);
    return resampleTo16k(samples, rate);
}

QString standinRecognizerDir() { return QStringLiteral(VIRNAK_SPEECH_STANDIN_DIR "/sense-voice"); }
QString standinSynthesizerDir() { return QStringLiteral(VIRNAK_SPEECH_STANDIN_DIR "/tovan"); }
QString vadModelPath() { return QStringLiteral(VIRNAK_SPEECH_VAD_MODEL); }

WebHostFixture::WebHostFixture() {
    EXPECT_TRUE(peer.listen());
    EXPECT_TRUE(folder.isValid());
}

}  // namespace speech_test

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "services/voice/tovan/tovan_model_files.h"

namespace speech_test {

QByteArray standinSynthesizerFile(const QString& name, const QHash<QString, QByteArray>& replaced) {
    return replaced.contains(name) ? replaced.value(name) : fileBytes(QDir(standinSynthesizerDir()).filePath(name));
}

QByteArray standinManifest(const QString& version, const QHash<QString, QByteArray>& replaced) {
    QJsonArray files;
    for (const QString& name : voice::TovanModelFiles::requiredNames()) {
        const QByteArray bytes = standinSynthesizerFile(name, replaced);
        files.append(QJsonObject{{"name", name}, {"sha256", sha256Hex(bytes)}, {"size", bytes.size()}});
    }
    return QJsonDocument(QJsonObject{{"version", version}, {"files", files}}).toJson(QJsonDocument::Compact);
}

// Matches the served manifest because building it again from equal arguments gives the same
// compact JSON bytes.
voice::ModelFilePin standinManifestPin(const QString& version, const QHash<QString, QByteArray>& replaced) {
    return pinOf(standinManifest(version, replaced));
}

QByteArray serveStandinSynthesizer(testpeers::WebHostPeer& peer, const QString& version,
                                   const QHash<QString, QByteArray>& replaced) {
    for (const QString& name : voice::TovanModelFiles::requiredNames())
        peer.serve("/models/tovan/" + version + "/" + name, standinSynthesizerFile(name, replaced));
    const QByteArray manifest = standinManifest(version, replaced);
    peer.serve("/models/tovan/manifest.json", manifest);
    return manifest;
}

}  // namespace speech_test
