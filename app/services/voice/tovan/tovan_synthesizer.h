#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "services/voice/tovan/tovan_model_files.h"

namespace voice {

/// Generated speech: mono float samples at `sampleRate`.
struct TovanPcm {
    int sampleRate = 0;
    std::vector<float> samples;
};

/// What the synthesis worker runs, on its own thread only.
class TovanSynthesizer {
public:
    virtual ~TovanSynthesizer() = default;
    /// Loads the model; false with `error` filled when it cannot.
    virtual bool load(const TovanModelFiles& files, QString* error) = 0;
    /// Speech for one text; no samples when nothing was generated.
    virtual TovanPcm generate(const QString& text, const QString& lang, int sid) = 0;
};

/// The speech library's synthesizer (Supertonic model kind). Before loading, each of the seven model
/// files is checked against its digest, so that no unverified file reaches the library.
std::unique_ptr<TovanSynthesizer> makeSherpaTovanSynthesizer();

/// For the model check program only: creates the synthesizer from its seven files (in
/// TovanModelFiles order, not checked here) and speaks one short line with it; false when the library
/// is missing or refuses them.
bool probeSupertonicSynthesizer(const QStringList& paths);

}  // namespace voice
