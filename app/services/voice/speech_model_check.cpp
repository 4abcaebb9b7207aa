/*
 * Finds out whether the speech library can use a set of model files by trying them in a separate
 * program, so that a crash there leaves this process running. checkSpeechModel runs checkNow on
 * the worker pool, which first looks for a remembered verdict and otherwise starts the program
 * through runProbe and records the answer. runSpeechModelProbe is the other side: it loads the
 * model, tries it once and returns the exit code that runProbe turns into a verdict. Accepted and
 * refused are remembered per set of digests, while notChecked is not, so a later call tries again.
 */
#include "services/voice/speech_model_check.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>
#include <vector>

#include "base/worker_pool.h"
#include "services/voice/sherpa_stt.h"
#include "services/voice/sherpa_vad.h"
#include "services/voice/speech_model_pins.h"
#include "services/voice/tovan/tovan_synthesizer.h"
#include "speech/speech_library.h"

namespace voice {
namespace {

constexpr int kStartTimeoutMs = 10'000;
constexpr int kCheckTimeoutMs = 180'000;  // the full recognizer model takes seconds to load
constexpr qsizetype kDetailLimit = 200;

// The word is the program's first argument and also begins the record's file name. It must match
// the literals in runSpeechModelProbe, and changing it leaves existing records unfound.
const char* kindWord(SpeechModelKind kind) {
    switch (kind) {
        case SpeechModelKind::recognizer: return "recognizer";
        case SpeechModelKind::voiceActivity: return "voice-activity";
        case SpeechModelKind::synthesizer: return "synthesizer";
    }
    return "";
}

QString kindName(SpeechModelKind kind) {
    switch (kind) {
        case SpeechModelKind::recognizer: return QStringLiteral("speech recognition model");
        case SpeechModelKind::voiceActivity: return QStringLiteral("voice-activity model");
        case SpeechModelKind::synthesizer: return QStringLiteral("speech synthesis model");
    }
    return {};
}

// The value notChecked means that the check itself did not work out and says nothing about the
// files.
enum class Verdict { accepted, refused, notChecked };

struct ProbeRun {
    Verdict verdict = Verdict::notChecked;
    QString detail;
};

/// The last non-blank line the program wrote, shortened.
QString lastLine(const QByteArray& output) {
    // Trimming first drops blank lines at the end: output of "loading", "bad header" and an empty
    // line gives "bad header".
    const QList<QByteArray> lines = output.trimmed().split('\n');
    return QString::fromUtf8(lines.isEmpty() ? QByteArray() : lines.last().trimmed()).left(kDetailLimit);
}

/// Runs the check program to its end; blocking, on a worker thread.
ProbeRun runProbe(const QString& program, const QStringList& arguments) {
    // The waitFor calls below drive the process without an event loop, which a pool thread does
    // not run.
    QProcess process;
    // Error output is merged in, so that a message the library prints there can become the detail.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(kStartTimeoutMs))
        return {Verdict::notChecked, QStringLiteral("the model check program %1 did not start (%2)")
                                         .arg(program, process.errorString())};
    if (!process.waitForFinished(kCheckTimeoutMs)) {
        process.kill();
        // Waits once more after the kill, so that the process has normally ended before the
        // QProcess object is destroyed.
        process.waitForFinished(kStartTimeoutMs);
        return {Verdict::notChecked, QStringLiteral("the model check did not end in time")};
    }
    const QString said = lastLine(process.readAll());
    // Killed from outside (the memory killer, a stop): says nothing about the files.
    if (process.exitStatus() != QProcess::NormalExit)
        return {Verdict::notChecked, QStringLiteral("the check was ended by a signal") +
                                         (said.isEmpty() ? QString() : QStringLiteral(": ") + said)};
    {
        switch (process.exitCode()) {
            case kProbeAccepted:
                return {Verdict::accepted, {}};
            case kProbeNoLibrary:
                return {Verdict::notChecked, QStringLiteral("the speech library could not be loaded")};
            case kProbeUsage:
                return {Verdict::notChecked, QStringLiteral("the model check program refused its arguments")};
            // kProbeRefused and other statuses not named above end up as a refusal, which gets
            // recorded.
            default:
                break;
        }
    }
    QString detail = QStringLiteral("the check ended with status %1").arg(process.exitCode());
    if (!said.isEmpty()) detail += QStringLiteral(": ") + said;
    return {Verdict::refused, detail};
}

/// Where the verdict for these digests is kept; empty when they cannot name one.
QString recordPath(SpeechModelKind kind, const QStringList& digests, const QString& folder) {
    // An empty path switches remembering off: readRecord finds nothing, writeRecord does nothing,
    // and the check runs on each call.
    if (folder.isEmpty() || digests.isEmpty()) return {};
    QString name = QString::fromLatin1(kindWord(kind));
    for (const QString& digest : digests) {
        if (!isSha256Hex(digest)) return {};
        // Each digest adds 65 characters. Two after "recognizer" make 140 and stay readable, while
        // seven after "synthesizer" would make 466 and are replaced by a set name of 80. Lower
        // case keeps one record per set however the pins are written.
        name += QLatin1Char('-') + digest.toLower();
    }
    // Many files would pass the file-name limit: the set is named by the digest of its digests.
    if (name.size() > 200)
        name = QString::fromLatin1(kindWord(kind)) + QStringLiteral("-set-") +
               QString::fromLatin1(QCryptographicHash::hash(name.toLatin1(), QCryptographicHash::Sha256).toHex());
    return QDir(folder).filePath(QStringLiteral("model-checks/") + name);
}

std::optional<ProbeRun> readRecord(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray text = file.read(4096);
    const qsizetype end = text.indexOf('\n');
    const QByteArray word = end < 0 ? text : text.left(end);
    if (word == "accepted") return ProbeRun{Verdict::accepted, {}};
    // In a record of "refused" and a second line, the line break is at index 7, so the detail
    // starts at index 8. An empty or unknown first line counts as no record, and the check runs
    // again.
    if (word == "refused") return ProbeRun{Verdict::refused, QString::fromUtf8(text.mid(end + 1)).trimmed()};
    return std::nullopt;
}

void writeRecord(const QString& path, const ProbeRun& run) {
    if (path.isEmpty() || run.verdict == Verdict::notChecked) return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and renames it on commit, so a reader does not meet a
    // half-written record.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(run.verdict == Verdict::accepted ? QByteArray("accepted\n")
                                                : "refused\n" + run.detail.toUtf8() + '\n');
    file.commit();  // a record that cannot be written only means another check next time
}

// A remembered verdict is found by the digests alone, without opening the model files. The caller
// must therefore have matched the files against these digests before.
ProbeRun checkNow(SpeechModelKind kind, const QStringList& files, const QStringList& digests,
                  const QString& folder) {
    const QString path = recordPath(kind, digests, folder);
    if (std::optional<ProbeRun> remembered = readRecord(path)) return *remembered;
    // The kind comes first and the files follow in the caller's order, because runSpeechModelProbe
    // reads them by position: for a recognizer the model, then the tokens.
    ProbeRun run = runProbe(speechProbeProgram(), QStringList{QString::fromLatin1(kindWord(kind))} + files);
    writeRecord(path, run);
    return run;
}

}  // namespace

QString speechProbeProgram() {
    // The variable takes precedence over the program next to the application's own binary; an
    // empty value counts as unset.
    const QString fromEnvironment = qEnvironmentVariable("VIRNAK_SPEECH_PROBE");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/virnak-speech-probe");
}

QCoro::Task<SpeechModelCheck> checkSpeechModel(SpeechModelKind kind, QStringList files, QStringList digests,
                                               QString recordFolder) {
    // The worker receives copies of the arguments and blocks there for as long as the program
    // runs, leaving the calling thread free.
    QFuture<ProbeRun> future = QtConcurrent::run(&base::workerPool(), &checkNow, kind, files, digests, recordFolder);
    const ProbeRun run = co_await future;
    switch (run.verdict) {
        case Verdict::accepted:
            co_return SpeechModelCheck{true, {}};
        case Verdict::refused:
            co_return SpeechModelCheck{
                false, QStringLiteral("the %1 was refused: the speech library cannot use it as "
                                      "one (%2)")
                           .arg(kindName(kind), run.detail)};
        // Also reported as not ok, so a model passes only after a real acceptance; the different
        // wording tells the user that the files were not found at fault.
        case Verdict::notChecked:
            break;
    }
    co_return SpeechModelCheck{
        false, QStringLiteral("the %1 could not be checked: %2").arg(kindName(kind), run.detail)};
}

int runSpeechModelProbe(const QStringList& arguments) {
    // The counts include the kind word: a recognizer has two files after it, a voice-activity
    // model one and a synthesizer seven.
    const bool recognizer = arguments.size() == 3 && arguments[0] == QLatin1String("recognizer");
    const bool voiceActivity = arguments.size() == 2 && arguments[0] == QLatin1String("voice-activity");
    const bool synthesizer = arguments.size() == 8 && arguments[0] == QLatin1String("synthesizer");
    if (!recognizer && !voiceActivity && !synthesizer) return kProbeUsage;
    const speech::SpeechLibrary* library = speech::SpeechLibrary::instance();
    if (library == nullptr) return kProbeNoLibrary;
    std::vector<float> silence(8000, 0.0f);  // half a second at 16 kHz
    try {
        if (recognizer) {
            const SherpaOnnxOfflineRecognizer* created =
                createSenseVoiceRecognizer(arguments[1], arguments[2]);
            if (created == nullptr) return kProbeRefused;
            const SherpaOnnxOfflineStream* stream = library->createOfflineStream(created);
            if (stream == nullptr) return kProbeRefused;
            // Decoding the silence makes the model actually run, which shows faults that loading
            // alone would not.
            library->acceptWaveformOffline(stream, 16000, silence.data(),
                                           static_cast<int32_t>(silence.size()));
            library->decodeOfflineStream(created, stream);
            // The recognised text does not matter, and a null result passes too, since silence
            // holds nothing to recognise.
            if (const SherpaOnnxOfflineRecognizerResult* result = library->getOfflineStreamResult(stream))
                library->destroyOfflineRecognizerResult(result);
            library->destroyOfflineStream(stream);
            library->destroyOfflineRecognizer(created);
        } else if (synthesizer) {
            if (!probeSupertonicSynthesizer(arguments.mid(1))) return kProbeRefused;
        } else {
            const SherpaOnnxVoiceActivityDetector* created = createSileroDetector(arguments[1]);
            if (created == nullptr) return kProbeRefused;
            // The 8000 samples fill 15 windows of 512 with 320 left over, so the detector has full
            // windows to work on; its answer is ignored.
            library->voiceActivityDetectorAcceptWaveform(created, silence.data(),
                                                         static_cast<int32_t>(silence.size()));
            library->voiceActivityDetectorDetected(created);
            library->destroyVoiceActivityDetector(created);
        }
    } catch (...) {
        // An exception counts as a refusal by the library, unlike a missing library, which leaves
        // the files unjudged.
        return kProbeRefused;
    }
    return kProbeAccepted;
}

}  // namespace voice
