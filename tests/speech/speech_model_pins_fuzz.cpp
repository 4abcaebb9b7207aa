// Fuzz target: the model pins a deployment gives are read entry by entry, never crash; whatever the
// input, every pin keeps a positive size (a manifest's may stay unknown, 0) and a digest that is either
// empty (matching nothing) or 64 lower-case hexadecimal digits.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "services/voice/speech_model_pins.h"

namespace {

void checkPin(const voice::ModelFilePin& pin, bool sizeKnown) {
    if (sizeKnown ? pin.size <= 0 : pin.size < 0) __builtin_trap();
    if (!pin.sha256.isEmpty() && (!voice::isSha256Hex(pin.sha256) || pin.sha256 != pin.sha256.toLower()))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    voice::SpeechModelPins pins;
    pins.apply(bytes);
    checkPin(pins.vad, true);
    checkPin(pins.recognizerTokens, true);
    checkPin(pins.recognizerModel, true);
    checkPin(pins.synthesizerManifest, false);
    return 0;
}
