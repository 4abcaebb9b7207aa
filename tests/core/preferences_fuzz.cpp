// Fuzz target: a preferences file from outside reads as some text values, never crashes, and the
// values read write back as a file that reads as the same values.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "services/preferences_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QHash<QString, QString> values = core::decodePreferences(bytes);
    if (core::decodePreferences(core::encodePreferences(values)) != values) std::abort();
    return 0;
}
