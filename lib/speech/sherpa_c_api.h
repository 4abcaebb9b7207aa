/*
 * Lays out the configurations and results exchanged with the speech library for recognition, voice
 * detection and synthesis. Configurations nest by value, so a caller fills one outer struct and
 * passes its address to a create function of SpeechLibrary. Handles are only declared, and results
 * come back as pointers that return to the library through the matching destroy or free function.
 * Field order and types are the contract: a swapped or missing field still compiles, but the
 * library then reads every later field at the wrong offset.
 */
#pragma once

// The parts of the speech library's C interface that we call (library version 1.13.8). The library
// ships without headers: these declarations follow its published interface field by field, since the
// structs cross the boundary by pointer. A field we leave at zero keeps the library's default. The
// functions are resolved at run time by SpeechLibrary; nothing here is linked.

#include <cstdint>

extern "C" {

// ---- Non-streaming recognizer ----------------------------------------------------------------------

struct SherpaOnnxFeatureConfig {
    // The rate the recognizer works at; the rate of the audio itself is passed separately to
    // acceptWaveformOffline.
    int32_t sample_rate;
    int32_t feature_dim;
};

// Held by value inside the recognizer configuration, so a change of size here would move
// ctc_fst_decoder_config behind it.
struct SherpaOnnxHomophoneReplacerConfig {
    const char* dict_dir;
    const char* lexicon;
    const char* rule_fsts;
};

struct SherpaOnnxOfflineCtcFstDecoderConfig {
    const char* graph;
    // With 8-byte pointers the struct takes 16 bytes: 8 for the pointer, 4 for this number and 4
    // of padding. The padding is part of the layout, so the structs must not be packed.
    int32_t max_active;
};

struct SherpaOnnxOfflineTransducerModelConfig {
    const char* encoder;
    const char* decoder;
    const char* joiner;
};

// Model kinds described by a single path share this type. The member of
// SherpaOnnxOfflineModelConfig that holds it tells which kind is meant.
struct SherpaOnnxOfflineOneFileModelConfig {
    const char* model;
};

struct SherpaOnnxOfflineWhisperModelConfig {
    const char* encoder;
    const char* decoder;
    const char* language;
    const char* task;
    int32_t tail_paddings;
    int32_t enable_token_timestamps;
    // With 8-byte pointers the four pointers and three numbers make 32 + 12 = 44 bytes, padded to
    // 48.
    int32_t enable_segment_timestamps;
};

struct SherpaOnnxOfflineSenseVoiceModelConfig {
    const char* model;
    const char* language;
    // A flag passed as int32_t: 0 is off, non-zero is on. A C++ bool would be narrower than what
    // the library reads.
    int32_t use_itn;
};

struct SherpaOnnxOfflineMoonshineModelConfig {
    const char* preprocessor;
    const char* encoder;
    const char* uncached_decoder;
    const char* cached_decoder;
    const char* merged_decoder;
};

struct SherpaOnnxOfflineEncoderDecoderModelConfig {
    const char* encoder;
    const char* decoder;
};

struct SherpaOnnxOfflineCanaryModelConfig {
    const char* encoder;
    const char* decoder;
    const char* src_lang;
    const char* tgt_lang;
    int32_t use_pnc;
};

struct SherpaOnnxOfflineFunASRNanoModelConfig {
    const char* encoder_adaptor;
    const char* llm;
    const char* embedding;
    const char* tokenizer;
    const char* system_prompt;
    const char* user_prompt;
    int32_t max_new_tokens;
    float temperature;
    float top_p;
    int32_t seed;
    // With 8-byte pointers this sits at offset 64: six pointers take 48 bytes and the four 4-byte
    // values before it 16. The lone itn after it is followed by 4 bytes of padding, which puts
    // hotwords at 80.
    const char* language;
    int32_t itn;
    const char* hotwords;
};

struct SherpaOnnxOfflineQwen3ASRModelConfig {
    const char* conv_frontend;
    const char* encoder;
    const char* decoder;
    const char* tokenizer;
    int32_t max_total_len;
    int32_t max_new_tokens;
    float temperature;
    float top_p;
    int32_t seed;
    // Five 4-byte values precede this pointer, so with 8-byte pointers they end at 32 + 20 = 52
    // and it starts at 56.
    const char* hotwords;
};

struct SherpaOnnxOfflineCohereTranscribeModelConfig {
    const char* encoder;
    const char* decoder;
    const char* language;
    int32_t use_punct;
    int32_t use_itn;
};

// Every model kind the library knows has its place here; we fill only the SenseVoice one.
struct SherpaOnnxOfflineModelConfig {
    SherpaOnnxOfflineTransducerModelConfig transducer;
    SherpaOnnxOfflineOneFileModelConfig paraformer;
    SherpaOnnxOfflineOneFileModelConfig nemo_ctc;
    SherpaOnnxOfflineWhisperModelConfig whisper;
    SherpaOnnxOfflineOneFileModelConfig tdnn;
    // Settings common to the model kinds sit here between the kinds. The order is that of the
    // layout, not of meaning, so they cannot be regrouped.
    const char* tokens;
    int32_t num_threads;
    int32_t debug;
    const char* provider;
    const char* model_type;
    const char* modeling_unit;
    const char* bpe_vocab;
    // A bare path instead of a one-file struct; the two have the same layout.
    const char* telespeech_ctc;
    SherpaOnnxOfflineSenseVoiceModelConfig sense_voice;
    SherpaOnnxOfflineMoonshineModelConfig moonshine;
    SherpaOnnxOfflineEncoderDecoderModelConfig fire_red_asr;
    SherpaOnnxOfflineOneFileModelConfig dolphin;
    SherpaOnnxOfflineOneFileModelConfig zipformer_ctc;
    SherpaOnnxOfflineCanaryModelConfig canary;
    SherpaOnnxOfflineOneFileModelConfig wenet_ctc;
    SherpaOnnxOfflineOneFileModelConfig omnilingual;
    SherpaOnnxOfflineOneFileModelConfig medasr;
    SherpaOnnxOfflineFunASRNanoModelConfig funasr_nano;
    SherpaOnnxOfflineOneFileModelConfig fire_red_asr_ctc;
    SherpaOnnxOfflineQwen3ASRModelConfig qwen3_asr;
    SherpaOnnxOfflineCohereTranscribeModelConfig cohere_transcribe;
};

struct SherpaOnnxOfflineLMConfig {
    const char* model;
    float scale;
};

struct SherpaOnnxOfflineRecognizerConfig {
    SherpaOnnxFeatureConfig feat_config;
    SherpaOnnxOfflineModelConfig model_config;
    SherpaOnnxOfflineLMConfig lm_config;
    const char* decoding_method;
    int32_t max_active_paths;
    const char* hotwords_file;
    float hotwords_score;
    const char* rule_fsts;
    const char* rule_fars;
    float blank_penalty;
    SherpaOnnxHomophoneReplacerConfig hr;
    SherpaOnnxOfflineCtcFstDecoderConfig ctc_fst_decoder_config;
};

// Handles that are never defined here, so client code can hold pointers to them but not create,
// copy or measure them. They come from the create functions of SpeechLibrary and go back to the
// matching destroy functions.
struct SherpaOnnxOfflineRecognizer;
struct SherpaOnnxOfflineStream;

// Allocated by the library and given back with destroyOfflineRecognizerResult. The strings and
// arrays go with it, so text that is needed longer must be copied first.
struct SherpaOnnxOfflineRecognizerResult {
    const char* text;
    // May be null, when the model gives no times; check it before reading `count` entries.
    float* timestamps;
    int32_t count;
    const char* tokens;
    const char* const* tokens_arr;
    const char* json;
    const char* lang;
    const char* emotion;
    const char* event;
};

// ---- Voice activity --------------------------------------------------------------------------------

struct SherpaOnnxVadOneModelConfig {
    const char* model;
    float threshold;
    float min_silence_duration;
    float min_speech_duration;
    // Counted in samples, while the durations around it are in seconds.
    int32_t window_size;
    float max_speech_duration;
};

struct SherpaOnnxVadModelConfig {
    SherpaOnnxVadOneModelConfig silero_vad;
    int32_t sample_rate;
    int32_t num_threads;
    const char* provider;
    int32_t debug;
    // A second detector kind with the same settings type. It comes after the shared settings, so
    // it cannot be moved up beside silero_vad.
    SherpaOnnxVadOneModelConfig ten_vad;
};

struct SherpaOnnxVoiceActivityDetector;

// ---- Offline synthesis -----------------------------------------------------------------------------

struct SherpaOnnxOfflineTtsVitsModelConfig {
    const char* model;
    const char* lexicon;
    const char* tokens;
    const char* data_dir;
    // Three floats leave a 4-byte gap before dict_dir with 8-byte pointers; the Matcha struct has
    // two there and no gap.
    float noise_scale;
    float noise_scale_w;
    float length_scale;
    const char* dict_dir;
};

struct SherpaOnnxOfflineTtsMatchaModelConfig {
    const char* acoustic_model;
    const char* vocoder;
    const char* lexicon;
    const char* tokens;
    const char* data_dir;
    float noise_scale;
    float length_scale;
    const char* dict_dir;
};

struct SherpaOnnxOfflineTtsKokoroModelConfig {
    const char* model;
    const char* voices;
    const char* tokens;
    const char* data_dir;
    float length_scale;
    const char* dict_dir;
    const char* lexicon;
    const char* lang;
};

struct SherpaOnnxOfflineTtsKittenModelConfig {
    const char* model;
    const char* voices;
    const char* tokens;
    const char* data_dir;
    float length_scale;
};

struct SherpaOnnxOfflineTtsZipvoiceModelConfig {
    const char* tokens;
    const char* encoder;
    const char* decoder;
    const char* vocoder;
    const char* data_dir;
    const char* lexicon;
    float feat_scale;
    float t_shift;
    float target_rms;
    float guidance_scale;
};

struct SherpaOnnxOfflineTtsPocketModelConfig {
    const char* lm_flow;
    const char* lm_main;
    const char* encoder;
    const char* decoder;
    const char* text_conditioner;
    const char* vocab_json;
    const char* token_scores_json;
    int32_t voice_embedding_cache_capacity;
};

struct SherpaOnnxOfflineTtsSupertonicModelConfig {
    const char* duration_predictor;
    const char* text_encoder;
    const char* vector_estimator;
    const char* vocoder;
    const char* tts_json;
    const char* unicode_indexer;
    const char* voice_style;
};

struct SherpaOnnxOfflineTtsModelConfig {
    SherpaOnnxOfflineTtsVitsModelConfig vits;
    // These three settings serve whichever model kind is filled, although they follow vits
    // directly.
    int32_t num_threads;
    int32_t debug;
    const char* provider;
    SherpaOnnxOfflineTtsMatchaModelConfig matcha;
    SherpaOnnxOfflineTtsKokoroModelConfig kokoro;
    SherpaOnnxOfflineTtsKittenModelConfig kitten;
    SherpaOnnxOfflineTtsZipvoiceModelConfig zipvoice;
    SherpaOnnxOfflineTtsPocketModelConfig pocket;
    SherpaOnnxOfflineTtsSupertonicModelConfig supertonic;
};

struct SherpaOnnxOfflineTtsConfig {
    SherpaOnnxOfflineTtsModelConfig model;
    const char* rule_fsts;
    int32_t max_num_sentences;
    const char* rule_fars;
    float silence_scale;
};

// Settings of one generation, passed with each call of offlineTtsGenerateWithConfig;
// SherpaOnnxOfflineTtsConfig is given once, when the synthesizer is created.
struct SherpaOnnxGenerationConfig {
    float silence_scale;
    float speed;
    int32_t sid;
    const float* reference_audio;
    // Counts float samples, not bytes.
    int32_t reference_audio_len;
    int32_t reference_sample_rate;
    const char* reference_text;
    int32_t num_steps;
    const char* extra;
};

// Owned by the library until destroyOfflineTtsGeneratedAudio, which frees the samples as well. The
// length in seconds is n / sample_rate: 48000 samples at 24000 last 2 seconds.
struct SherpaOnnxGeneratedAudio {
    const float* samples;
    int32_t n;
    int32_t sample_rate;
};

struct SherpaOnnxOfflineTts;

// ---- Wave data -------------------------------------------------------------------------------------

struct SherpaOnnxWave {
    const float* samples;
    // The rate comes before the count here, the reverse of SherpaOnnxGeneratedAudio. Both are
    // int32_t, so initializing one in the other's order compiles without complaint.
    int32_t sample_rate;
    int32_t num_samples;
};

}  // extern "C"
