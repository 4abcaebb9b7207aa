// Fuzz target: the small values the client keeps in its preferences (volumes, voice ids, flags, lists
// of ids) may hold anything another program or a damaged file left there: each reads as a value in
// range or as none, never crashes, and a value read writes back as text that reads as the same value.
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "services/stored_values.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto fraction = core::stored::fraction(text)) {
        check(std::isfinite(*fraction) && *fraction >= 0.0 && *fraction <= 1.0);
        check(core::stored::fraction(QString::number(*fraction, 'g', 17)) == *fraction);
    }
    if (const auto number = core::stored::wholeNumber(text))
        check(core::stored::wholeNumber(QString::number(*number)) == *number);
    check(core::stored::flag(text) == (text == QLatin1String("true")));
    const QSet<QString> ids = core::stored::ids(text);
    for (const QString& id : ids) check(!id.isEmpty() && !id.contains(QLatin1Char(' ')));
    check(core::stored::ids(core::stored::writtenIds(ids)) == ids);
    return 0;
}
