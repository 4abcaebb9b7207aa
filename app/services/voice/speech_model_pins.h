#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

namespace voice {

/// The expected byte size and SHA-256 digest (lower-case hexadecimal) of one model file. A file is
/// handed to the speech library only when both match; an empty digest matches nothing.
struct ModelFilePin {
    qint64 size = 0;
    QString sha256;

    bool operator==(const ModelFilePin&) const = default;
};

/// The pins of the fixed model files and of the synthesizer's manifest (which pins the synthesizer's
/// files in turn, so the web host alone cannot choose them). They are deployment settings: the object
/// "speechModels" of data/deployment.json, or the JSON file named by $VIRNAK_SPEECH_MODEL_PINS, with
/// the keys "sileroVad", "senseVoiceTokens", "senseVoiceModel" and "tovanManifest", each
/// {"size": bytes, "sha256": hex}. Missing entries keep the defaults; a default without a digest
/// matches nothing.
struct SpeechModelPins {
    ModelFilePin vad{643'854, {}};
    ModelFilePin recognizerTokens{315'894, {}};
    ModelFilePin recognizerModel{239'233'841, {}};
    ModelFilePin synthesizerManifest{0, {}};  // a size of 0: the digest alone decides

    /// Applies the pins found in `json` (the "speechModels" object itself) over these.
    void apply(const QByteArray& json);
    /// The deployment's pins: the defaults, then deployment.json, then $VIRNAK_SPEECH_MODEL_PINS.
    static SpeechModelPins load(const QString& dataDir,
                                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
};

/// True for a plain file or folder name: only [A-Za-z0-9._-], not "." or "..", at most 128 characters.
bool isPlainFileName(const QString& name);
/// True for 64 hexadecimal digits (either case).
bool isSha256Hex(const QString& text);

}  // namespace voice
