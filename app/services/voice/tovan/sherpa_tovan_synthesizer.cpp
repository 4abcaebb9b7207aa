/*
 * Runs a Supertonic model of the sherpa-onnx library behind the TovanSynthesizer interface. load()
 * compares each file with its digest and then creates the library's synthesizer; generate() needs
 * that to have succeeded and otherwise returns empty sound. The probe function shares the creation
 * and generation helpers, so a model is tried with the same settings it is later used with.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>

#include "services/voice/tovan/tovan_synthesizer.h"
#include "speech/speech_library.h"

namespace voice {
namespace {

// An empty digest, which QHash::value() gives for a name without an entry, never matches. The file
// is hashed as a stream, so a large model is not held in memory at once.
bool fileHasDigest(const QString& path, const QString& sha256) {
    QFile file(path);
    if (sha256.isEmpty() || !file.open(QIODevice::ReadOnly)) return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return hash.addData(&file) && QString::fromLatin1(hash.result().toHex()) == sha256.toLower();
}

/// The synthesizer over the seven files at `paths` (encoded file names, in TovanModelFiles order).
const SherpaOnnxOfflineTts* createSupertonic(const speech::SpeechLibrary& library, const std::vector<QByteArray>& paths) {
    SherpaOnnxOfflineTtsConfig config;
    // Zeroed first, so that fields not set below reach the C library as null or 0 and not as
    // leftover stack bytes.
    std::memset(&config, 0, sizeof config);
    // Filled by position, so `paths` must follow the order of requiredNames(). The pointers are
    // borrowed from the byte arrays, which must live until the create call returns.
    config.model.supertonic = {paths[0].constData(), paths[1].constData(), paths[2].constData(),
                               paths[3].constData(), paths[4].constData(), paths[5].constData(),
                               paths[6].constData()};
    config.model.num_threads = 2;
    config.model.provider = "cpu";
    config.model.debug = 0;
    config.rule_fsts = "";
    config.rule_fars = "";
    config.max_num_sentences = 1;
    config.silence_scale = 0.2f;
    return library.createOfflineTts(&config);
}

// The caller owns the result and must release it with destroyOfflineTtsGeneratedAudio(); it can be
// null.
const SherpaOnnxGeneratedAudio* generateWith(const speech::SpeechLibrary& library, const SherpaOnnxOfflineTts* tts,
                                             const QString& text, const QString& lang, int sid) {
    // Both byte arrays are named variables because the library gets only raw pointers into them; a
    // temporary would be gone before the call. For "en", `extra` holds {"lang":"en"}.
    const QByteArray utf8 = text.toUtf8();
    const QByteArray extra = QJsonDocument(QJsonObject{{"lang", lang}}).toJson(QJsonDocument::Compact);
    SherpaOnnxGenerationConfig config;
    std::memset(&config, 0, sizeof config);
    config.silence_scale = 0.2f;
    config.speed = 1.0f;
    config.sid = sid;
    config.reference_text = "";
    config.num_steps = 8;
    config.extra = extra.constData();
    return library.offlineTtsGenerateWithConfig(tts, utf8.constData(), &config, nullptr, nullptr);
}

class SherpaTovanSynthesizer final : public TovanSynthesizer {
public:
    ~SherpaTovanSynthesizer() override {
        if (tts_ != nullptr) speech::SpeechLibrary::instance()->destroyOfflineTts(tts_);
    }

    bool load(const TovanModelFiles& files, QString* error) override {
        const speech::SpeechLibrary* library = speech::SpeechLibrary::instance();
        if (library == nullptr) {
            *error = QStringLiteral("speech library not available");
            return false;
        }
        std::vector<QByteArray> paths;
        // The library is called only after this loop, so one missing or changed file refuses the
        // whole model before any of it is loaded.
        for (const QString& name : TovanModelFiles::requiredNames()) {
            const QString path = QDir(files.dir).filePath(name);
            if (!fileHasDigest(path, files.sha256ByName.value(name))) {
                *error = name + " does not match its digest";
                return false;
            }
            paths.push_back(QFile::encodeName(path));
        }
        // Turns an exception into a false return with a reason. It cannot help when the library
        // ends the process, which is what the separate check program is for.
        try {
            tts_ = createSupertonic(*library, paths);
        } catch (const std::exception& e) {
            *error = QString::fromLocal8Bit(e.what());
            return false;
        } catch (...) {
            *error = QStringLiteral("synthesizer creation threw");
            return false;
        }
        if (tts_ == nullptr) *error = QStringLiteral("synthesizer not created");
        return tts_ != nullptr;
    }

    TovanPcm generate(const QString& text, const QString& lang, int sid) override {
        const speech::SpeechLibrary* library = speech::SpeechLibrary::instance();
        if (tts_ == nullptr || library == nullptr) return {};
        TovanPcm pcm;
        const SherpaOnnxGeneratedAudio* audio = generateWith(*library, tts_, text, lang, sid);
        if (audio == nullptr) return pcm;  // the model has no such language, or generation failed
        // The samples belong to the library's object, so they are copied before it is released
        // below. A result without samples leaves `pcm` empty but still has to be released.
        if (audio->samples != nullptr && audio->n > 0) {
            pcm.samples.assign(audio->samples, audio->samples + audio->n);
            pcm.sampleRate = audio->sample_rate;
        }
        library->destroyOfflineTtsGeneratedAudio(audio);
        return pcm;
    }

private:
    const SherpaOnnxOfflineTts* tts_ = nullptr;
};

}  // namespace

std::unique_ptr<TovanSynthesizer> makeSherpaTovanSynthesizer() { return std::make_unique<SherpaTovanSynthesizer>(); }

bool probeSupertonicSynthesizer(const QStringList& paths) {
    const speech::SpeechLibrary* library = speech::SpeechLibrary::instance();
    // The count is checked because createSupertonic() reads paths[0] to paths[6] without a test of
    // its own.
    if (library == nullptr || paths.size() != TovanModelFiles::requiredNames().size()) return false;
    std::vector<QByteArray> encoded;
    for (const QString& path : paths) encoded.push_back(QFile::encodeName(path));
    const SherpaOnnxOfflineTts* tts = createSupertonic(*library, encoded);
    if (tts == nullptr) return false;
    // A short line in the language the companion speaks most: a model the library cannot run ends here.
    if (const SherpaOnnxGeneratedAudio* audio = generateWith(*library, tts, QStringLiteral("hello"), QStringLiteral("en"), 3))
        library->destroyOfflineTtsGeneratedAudio(audio);
    library->destroyOfflineTts(tts);
    return true;
}

}  // namespace voice
