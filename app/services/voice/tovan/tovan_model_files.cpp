/*
 * Fixes the names and order of the synthesizer's files. createSupertonic() fills its configuration
 * by position from this list, so both must change together.
 */
#include "services/voice/tovan/tovan_model_files.h"

namespace voice {

const QStringList& TovanModelFiles::requiredNames() {
    static const QStringList names{"duration_predictor.int8.onnx", "text_encoder.int8.onnx",
                                   "vector_estimator.int8.onnx",   "vocoder.int8.onnx",
                                   "tts.json",                     "unicode_indexer.bin",
                                   "voice.bin"};
    return names;
}

}  // namespace voice
