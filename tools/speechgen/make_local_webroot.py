#!/usr/bin/env python3
"""Lays out the web host's model tree for local play from the stand-in model sets and the voice-activity
model, and writes the pins that a local deployment gives for them (the fixed files and the synthesizer's
manifest).

Usage: make_local_webroot.py <standin dir> <vad model> <webroot dir> <pins file>
Tree: models/sense-voice/{model.int8.onnx,tokens.txt}, models/silero-vad/silero_vad.onnx,
models/tovan/manifest.json and models/tovan/<version>/<files>.
"""
import hashlib
import json
import os
import shutil
import sys

VERSION = "standin-1"
SYNTHESIZER_FILES = ["duration_predictor.int8.onnx", "text_encoder.int8.onnx", "vector_estimator.int8.onnx",
                     "vocoder.int8.onnx", "tts.json", "unicode_indexer.bin", "voice.bin"]


def pin(path):
    with open(path, "rb") as f:
        data = f.read()
    return {"size": len(data), "sha256": hashlib.sha256(data).hexdigest()}


def place(source, target):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    shutil.copyfile(source, target)
    return pin(target)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    standin, vad, webroot, pins_file = sys.argv[1:]
    models = os.path.join(webroot, "models")
    pins = {
        "sileroVad": place(vad, os.path.join(models, "silero-vad", "silero_vad.onnx")),
        "senseVoiceTokens": place(os.path.join(standin, "sense-voice", "tokens.txt"),
                                  os.path.join(models, "sense-voice", "tokens.txt")),
        "senseVoiceModel": place(os.path.join(standin, "sense-voice", "model.int8.onnx"),
                                 os.path.join(models, "sense-voice", "model.int8.onnx")),
    }
    files = []
    for name in SYNTHESIZER_FILES:
        entry = place(os.path.join(standin, "tovan", name), os.path.join(models, "tovan", VERSION, name))
        files.append({"name": name, "sha256": entry["sha256"], "size": entry["size"]})
    manifest = os.path.join(models, "tovan", "manifest.json")
    with open(manifest, "w") as out:
        json.dump({"version": VERSION, "files": files}, out)
    # The manifest names the synthesizer's files; the deployment pins it as it pins the other files.
    pins["tovanManifest"] = pin(manifest)
    with open(pins_file, "w") as out:
        json.dump(pins, out)


if __name__ == "__main__":
    main()
