#!/usr/bin/env python3
"""Writes the stand-in speech model sets that drive the real speech library in tests and local play.

Recognizer (SenseVoice layout): model.int8.onnx and tokens.txt. Each symbol of a small alphabet is a
tone at the centre of one mel band; the model reads the first band frame of each low-frame-rate
feature, so the loudest symbol band wins and a frame without one yields the blank. Four leading
frames carry the language (the one the recognizer was configured with), emotion, event and
normalisation tags, as the library expects.

Synthesizer (Supertonic layout): duration predictor, text encoder, vector estimator, vocoder, tts.json,
unicode_indexer.bin and voice.bin. Each symbol of the text becomes one slot of audio: the symbol's tone
followed by a pause, so that a synthesized sentence recognised again gives its text back.

Usage: make_speech_models.py <recognizer dir> <synthesizer dir>
"""
import math
import os
import struct
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

OPSET = [helper.make_opsetid("", 13)]
IR_VERSION = 7

# Symbols that can be spoken and recognised: space, then lower-case Latin letters and digits.
ALPHABET = [" "] + [chr(c) for c in range(ord("a"), ord("z") + 1)]
SAMPLE_RATE = 16000
SLOT_SAMPLES = 5600  # 350 ms per symbol
TONE_SAMPLES = 3200  # 200 ms of tone, then silence
RAMP_SAMPLES = 160
AMPLITUDE = 0.3
NUM_MEL = 80
FIRST_BAND = 8
BAND_STEP = 2
BLANK_THRESHOLD = 6.0  # log energy above which a symbol band beats the blank

SPECIAL_TOKENS = ["<|zh|>", "<|en|>", "<|yue|>", "<|ja|>", "<|ko|>", "<|nospeech|>",
                  "<|NEUTRAL|>", "<|Speech|>", "<|withitn|>", "<|woitn|>"]


def mel(f):
    return 1127.0 * math.log(1.0 + f / 700.0)


def inverse_mel(m):
    return 700.0 * (math.exp(m / 1127.0) - 1.0)


def band_centre_hz(band):
    low, high = mel(20.0), mel(SAMPLE_RATE / 2.0)
    delta = (high - low) / (NUM_MEL + 1)
    return inverse_mel(low + (band + 1) * delta)


SYMBOL_BANDS = [FIRST_BAND + BAND_STEP * i for i in range(len(ALPHABET))]
SYMBOL_HZ = [band_centre_hz(b) for b in SYMBOL_BANDS]


def save(model, path):
    model.ir_version = IR_VERSION
    onnx.checker.check_model(model)
    onnx.save(model, path)


def const(name, array):
    return helper.make_node("Constant", [], [name], value=numpy_helper.from_array(array, name + "_value"))


def write_recognizer(folder):
    tokens = ["<blk>"] + SPECIAL_TOKENS + ["\u2581" if s == " " else s for s in ALPHABET]
    vocab = len(tokens)
    first_symbol = 1 + len(SPECIAL_TOKENS)
    with open(os.path.join(folder, "tokens.txt"), "w", encoding="utf-8") as out:
        for index, token in enumerate(tokens):
            out.write(f"{token} {index}\n")

    # Symbol logits: one weight per symbol on its band; the blank is a constant.
    weights = np.zeros((NUM_MEL, vocab), dtype=np.float32)
    for i, band in enumerate(SYMBOL_BANDS):
        weights[band, first_symbol + i] = 1.0
    bias = np.full((vocab,), -1000.0, dtype=np.float32)
    bias[0] = BLANK_THRESHOLD
    for i in range(len(ALPHABET)):
        bias[first_symbol + i] = 0.0

    def token(name):
        return tokens.index(name)

    # The four leading frames, one row per language id: language, emotion, event, normalisation.
    language_rows = {0: "<|en|>", 1: "<|zh|>", 2: "<|en|>", 3: "<|ja|>", 4: "<|ko|>", 5: "<|yue|>"}
    prefix = np.full((6, 4, vocab), -1000.0, dtype=np.float32)
    for language, name in language_rows.items():
        for frame, tag in enumerate([name, "<|NEUTRAL|>", "<|Speech|>", "<|withitn|>"]):
            prefix[language, frame, token(tag)] = 10.0

    nodes = [
        const("starts", np.array([0], dtype=np.int64)),
        const("ends", np.array([NUM_MEL], dtype=np.int64)),
        const("axes", np.array([2], dtype=np.int64)),
        helper.make_node("Slice", ["x", "starts", "ends", "axes"], ["bands"]),
        const("weights", weights),
        const("bias", bias),
        helper.make_node("MatMul", ["bands", "weights"], ["scores"]),
        helper.make_node("Add", ["scores", "bias"], ["symbol_logits"]),
        const("prefix_table", prefix),
        helper.make_node("Cast", ["language"], ["language64"], to=TensorProto.INT64),
        helper.make_node("Gather", ["prefix_table", "language64"], ["prefix"], axis=0),
        helper.make_node("Concat", ["prefix", "symbol_logits"], ["logits"], axis=1),
    ]
    graph = helper.make_graph(
        nodes, "stand_in_sense_voice",
        [helper.make_tensor_value_info("x", TensorProto.FLOAT, [1, "T", 560]),
         helper.make_tensor_value_info("x_length", TensorProto.INT32, [1]),
         helper.make_tensor_value_info("language", TensorProto.INT32, [1]),
         helper.make_tensor_value_info("text_norm", TensorProto.INT32, [1])],
        [helper.make_tensor_value_info("logits", TensorProto.FLOAT, [1, "U", vocab])])
    model = helper.make_model(graph, opset_imports=OPSET, producer_name="virnak-speechgen")
    meta = {
        "comment": "stand-in recognizer: tones to symbols",
        "vocab_size": str(vocab), "blank_id": "0",
        "lfr_window_size": "7", "lfr_window_shift": "6", "normalize_samples": "0",
        "with_itn": "14", "without_itn": "15",
        "lang_auto": "0", "lang_zh": "1", "lang_en": "2", "lang_ja": "3", "lang_ko": "4", "lang_yue": "5",
        "neg_mean": ",".join(["0"] * 560), "inv_stddev": ",".join(["1"] * 560),
    }
    for key, value in meta.items():
        entry = model.metadata_props.add()
        entry.key, entry.value = key, value
    save(model, os.path.join(folder, "model.int8.onnx"))


# Text reaches the synthesizer as "<xx>" + text + "</xx>": the models skip the two tags.
TAG_OPEN, TAG_CLOSE = 4, 5


def content_ids_nodes(ids_input, output):
    return [
        const(output + "_start", np.array([TAG_OPEN], dtype=np.int64)),
        const(output + "_end", np.array([-TAG_CLOSE], dtype=np.int64)),
        const(output + "_axis", np.array([1], dtype=np.int64)),
        helper.make_node("Slice", [ids_input, output + "_start", output + "_end", output + "_axis"], [output]),
    ]


def write_synthesizer(folder):
    slot_seconds = SLOT_SAMPLES / SAMPLE_RATE
    # Duration: one slot per symbol between the tags, plus one.
    nodes = content_ids_nodes("text_ids", "content") + [
        helper.make_node("Shape", ["content"], ["content_shape"]),
        const("length_index", np.array([1], dtype=np.int64)),
        helper.make_node("Gather", ["content_shape", "length_index"], ["length"], axis=0),
        helper.make_node("Cast", ["length"], ["length_f"], to=TensorProto.FLOAT),
        const("one", np.array([1.0], dtype=np.float32)),
        helper.make_node("Add", ["length_f", "one"], ["slots"]),
        const("slot_seconds", np.array([slot_seconds], dtype=np.float32)),
        helper.make_node("Mul", ["slots", "slot_seconds"], ["duration"]),
    ]
    graph = helper.make_graph(
        nodes, "stand_in_duration",
        [helper.make_tensor_value_info("text_ids", TensorProto.INT64, [1, "L"]),
         helper.make_tensor_value_info("style_dp", TensorProto.FLOAT, [1, 1, 1]),
         helper.make_tensor_value_info("text_mask", TensorProto.FLOAT, [1, 1, "L"])],
        [helper.make_tensor_value_info("duration", TensorProto.FLOAT, [1])])
    save(helper.make_model(graph, opset_imports=OPSET), os.path.join(folder, "duration_predictor.int8.onnx"))

    # Text encoder: the symbol ids between the tags, as floats [1, 1, n].
    nodes = content_ids_nodes("text_ids", "content") + [
        helper.make_node("Cast", ["content"], ["content_f"], to=TensorProto.FLOAT),
        const("unsqueeze_axis", np.array([1], dtype=np.int64)),
        helper.make_node("Unsqueeze", ["content_f", "unsqueeze_axis"], ["text_emb"]),
    ]
    graph = helper.make_graph(
        nodes, "stand_in_text_encoder",
        [helper.make_tensor_value_info("text_ids", TensorProto.INT64, [1, "L"]),
         helper.make_tensor_value_info("style_ttl", TensorProto.FLOAT, [1, 1, 1]),
         helper.make_tensor_value_info("text_mask", TensorProto.FLOAT, [1, 1, "L"])],
        [helper.make_tensor_value_info("text_emb", TensorProto.FLOAT, [1, 1, "N"])])
    save(helper.make_model(graph, opset_imports=OPSET), os.path.join(folder, "text_encoder.int8.onnx"))

    # Vector estimator: the latent is the symbol sequence padded with silence to the latent's length,
    # whatever the noise; every step gives the same answer.
    nodes = [
        helper.make_node("Shape", ["noisy_latent"], ["latent_shape"]),
        helper.make_node("ConstantOfShape", ["latent_shape"], ["zeros"],
                         value=numpy_helper.from_array(np.array([0.0], dtype=np.float32))),
        helper.make_node("Concat", ["text_emb", "zeros"], ["padded"], axis=2),
        const("zero_start", np.array([0], dtype=np.int64)),
        const("time_index", np.array([2], dtype=np.int64)),
        helper.make_node("Gather", ["latent_shape", "time_index"], ["latent_len"], axis=0),
        helper.make_node("Slice", ["padded", "zero_start", "latent_len", "time_index"], ["denoised_latent"]),
    ]
    graph = helper.make_graph(
        nodes, "stand_in_vector_estimator",
        [helper.make_tensor_value_info("noisy_latent", TensorProto.FLOAT, [1, 1, "T"]),
         helper.make_tensor_value_info("text_emb", TensorProto.FLOAT, [1, 1, "N"]),
         helper.make_tensor_value_info("style_ttl", TensorProto.FLOAT, [1, 1, 1]),
         helper.make_tensor_value_info("latent_mask", TensorProto.FLOAT, [1, 1, "T"]),
         helper.make_tensor_value_info("text_mask", TensorProto.FLOAT, [1, 1, "L"]),
         helper.make_tensor_value_info("current_step", TensorProto.FLOAT, [1]),
         helper.make_tensor_value_info("total_step", TensorProto.FLOAT, [1])],
        [helper.make_tensor_value_info("denoised_latent", TensorProto.FLOAT, [1, 1, "T"])])
    save(helper.make_model(graph, opset_imports=OPSET), os.path.join(folder, "vector_estimator.int8.onnx"))

    # Vocoder: each latent step (a symbol id) becomes one slot: its tone with short ramps, then silence.
    table = np.zeros((len(ALPHABET) + 1, SLOT_SAMPLES), dtype=np.float32)
    t = np.arange(SLOT_SAMPLES, dtype=np.float64) / SAMPLE_RATE
    envelope = np.zeros(SLOT_SAMPLES)
    envelope[:TONE_SAMPLES] = 1.0
    ramp = np.linspace(0.0, 1.0, RAMP_SAMPLES)
    envelope[:RAMP_SAMPLES] = ramp
    envelope[TONE_SAMPLES - RAMP_SAMPLES:TONE_SAMPLES] = ramp[::-1]
    for i, hz in enumerate(SYMBOL_HZ):
        table[i + 1] = (AMPLITUDE * envelope * np.sin(2 * math.pi * hz * t)).astype(np.float32)
    nodes = [
        helper.make_node("Cast", ["latent"], ["symbols"], to=TensorProto.INT64),
        const("max_symbol", np.array(len(ALPHABET), dtype=np.int64)),
        const("min_symbol", np.array(0, dtype=np.int64)),
        helper.make_node("Max", ["symbols", "min_symbol"], ["symbols_low"]),
        helper.make_node("Min", ["symbols_low", "max_symbol"], ["symbols_clamped"]),
        const("slot_table", table),
        helper.make_node("Gather", ["slot_table", "symbols_clamped"], ["slots"], axis=0),
        const("wav_shape", np.array([1, -1], dtype=np.int64)),
        helper.make_node("Reshape", ["slots", "wav_shape"], ["wav_tts"]),
    ]
    graph = helper.make_graph(
        nodes, "stand_in_vocoder",
        [helper.make_tensor_value_info("latent", TensorProto.FLOAT, [1, 1, "T"])],
        [helper.make_tensor_value_info("wav_tts", TensorProto.FLOAT, [1, "S"])])
    save(helper.make_model(graph, opset_imports=OPSET), os.path.join(folder, "vocoder.int8.onnx"))

    with open(os.path.join(folder, "tts.json"), "w", encoding="utf-8") as out:
        out.write('{"ae": {"sample_rate": %d, "base_chunk_size": %d}, '
                  '"ttl": {"chunk_compress_factor": 1, "latent_dim": 1}}\n' % (SAMPLE_RATE, SLOT_SAMPLES))

    # Unicode indexer: code unit -> symbol id (0 for everything outside the alphabet).
    indexer = np.zeros(0x3000, dtype=np.int32)
    for i, symbol in enumerate(ALPHABET):
        indexer[ord(symbol)] = i + 1
        if symbol.isalpha():
            indexer[ord(symbol.upper())] = i + 1
    indexer.tofile(os.path.join(folder, "unicode_indexer.bin"))

    # Ten voices, each a one-value style for both the text and the duration.
    speakers = 10
    with open(os.path.join(folder, "voice.bin"), "wb") as out:
        out.write(struct.pack("<6q", speakers, 1, 1, speakers, 1, 1))
        out.write(np.ones(speakers, dtype=np.float32).tobytes())
        out.write(np.ones(speakers, dtype=np.float32).tobytes())


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    for folder in sys.argv[1:]:
        os.makedirs(folder, exist_ok=True)
    write_recognizer(sys.argv[1])
    write_synthesizer(sys.argv[2])


if __name__ == "__main__":
    main()
