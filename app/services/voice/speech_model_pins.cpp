/*
 * Builds the expected sizes and digests of the model files by laying JSON settings over built-in
 * defaults. load() applies deployment.json first and the file named in the environment second;
 * apply() hands each known key to applyPin(), which changes only the fields that have usable
 * values. The two text checks at the end also serve the manifest parser.
 */
#include "services/voice/speech_model_pins.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "base/json.h"
#include "base/log.h"

namespace voice {
namespace {

using base::json::Json;

void applyPin(const Json& object, std::string_view key, ModelFilePin& pin) {
    const Json* entry = base::json::readObject(object, key);
    if (entry == nullptr || !entry->is_object()) return;
    // Size and digest are taken independently: an entry with a good sha256 and a size of 0 changes
    // the digest and keeps the earlier size.
    if (const auto size = base::json::readInt(*entry, "size"); size && *size > 0) pin.size = *size;
    if (const auto digest = base::json::readQString(*entry, "sha256"); digest && isSha256Hex(*digest))
        pin.sha256 = digest->toLower();
}

// A file that cannot be opened reads as empty, which is not a JSON object, so the pins stay as
// they were.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

void SpeechModelPins::apply(const QByteArray& json) {
    const auto parsed = base::json::parse(json);
    if (!parsed || !parsed->is_object()) return;
    applyPin(*parsed, "sileroVad", vad);
    applyPin(*parsed, "senseVoiceTokens", recognizerTokens);
    applyPin(*parsed, "senseVoiceModel", recognizerModel);
    applyPin(*parsed, "tovanManifest", synthesizerManifest);
}

SpeechModelPins SpeechModelPins::load(const QString& dataDir, const QProcessEnvironment& environment) {
    SpeechModelPins pins;
    if (const auto deployment = base::json::parse(readFile(QDir(dataDir).filePath("deployment.json")))) {
        if (const Json* models = base::json::readObject(*deployment, "speechModels"))
            pins.apply(QByteArray::fromStdString(base::json::dump(*models)));
    }
    // Applied last, so a field given here wins over the same field in deployment.json.
    if (const QString path = environment.value("VIRNAK_SPEECH_MODEL_PINS"); !path.isEmpty())
        pins.apply(readFile(path));
    return pins;
}

bool isPlainFileName(const QString& name) {
    // The pattern has no slash, so a name cannot reach into another folder; "." and ".." would fit
    // it and are refused separately.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._-]{1,128}$"));
    return name != QLatin1String(".") && name != QLatin1String("..") && pattern.match(name).hasMatch();
}

bool isSha256Hex(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    return pattern.match(text).hasMatch();
}

}  // namespace voice
