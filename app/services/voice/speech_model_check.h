#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace voice {

/// What a model file is loaded as.
enum class SpeechModelKind { recognizer, voiceActivity, synthesizer };

struct SpeechModelCheck {
    bool ok = false;
    QString error;  // why the files were refused or could not be checked; empty when ok
};

/// Whether the speech library takes `files` (for the recognizer: model, tokens; for voice activity:
/// model; for the synthesizer: its seven files in TovanModelFiles order) as a model of `kind`, found
/// out where a failure cannot end this process: the check program loads and runs them in a child
/// process. The library ends its process on some well-formed files of the wrong kind, so no model is
/// loaded here before it passed. A verdict is remembered in `recordFolder` under the files' SHA-256
/// digests (`digests`, checked against the files before) and the program runs once per set of
/// digests; a check that could not run or did not end by itself (program missing, stuck or ended by a
/// signal, such as the system's memory killer; library missing) is not remembered and runs again next
/// time. Runs the program on a worker thread.
QCoro::Task<SpeechModelCheck> checkSpeechModel(SpeechModelKind kind, QStringList files, QStringList digests,
                                               QString recordFolder);

/// The check program: $VIRNAK_SPEECH_PROBE when set, else "virnak-speech-probe" beside the program.
QString speechProbeProgram();

/// The check program's side. Arguments: "recognizer" model tokens, "voice-activity" model, or
/// "synthesizer" and its seven files. Loads the files and runs a short silence (or a short line)
/// through them; returns the exit status (kProbe...).
int runSpeechModelProbe(const QStringList& arguments);

inline constexpr int kProbeAccepted = 0;
inline constexpr int kProbeUsage = 2;
inline constexpr int kProbeNoLibrary = 3;
inline constexpr int kProbeRefused = 4;

}  // namespace voice
