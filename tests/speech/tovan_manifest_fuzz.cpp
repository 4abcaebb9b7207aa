// Fuzz target: a speech model manifest from the web host is read or refused, never crashes; an accepted
// manifest names only plain, distinct files with a digest and a size within the cap, all seven the
// synthesizer loads among them; it matches a pin of its own bytes and no pin of other bytes.
#include <QByteArray>
#include <QCryptographicHash>
#include <QSet>
#include <cstddef>
#include <cstdint>

#include "services/voice/tovan/tovan_model_manager.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const voice::ModelFilePin pin{bytes.size(),
                                  QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())};
    check(voice::manifestMatchesPin(bytes, pin));
    check(voice::manifestMatchesPin(bytes, {0, pin.sha256.toUpper()}));
    check(!voice::manifestMatchesPin(bytes + ' ', pin));
    check(!voice::manifestMatchesPin(bytes, {pin.size, {}}));

    QString problem;
    const auto manifest = voice::parseTovanManifest(bytes, &problem);
    if (!manifest) {
        check(!problem.isEmpty());
        return 0;
    }
    check(voice::isPlainFileName(manifest->version));
    QSet<QString> names;
    for (const auto& file : manifest->files) {
        check(voice::isPlainFileName(file.name));
        check(!names.contains(file.name));
        names.insert(file.name);
        check(voice::isSha256Hex(file.sha256) && file.sha256 == file.sha256.toLower());
        check(file.size > 0 && file.size <= voice::kMaxTovanModelFileBytes);
    }
    for (const QString& required : voice::TovanModelFiles::requiredNames()) check(names.contains(required));
    return 0;
}
