// Fuzz target: the leaderboard functions' replies must read or be refused, never crash, and a
// speedrun time of any size must format.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "features/game/sheets/leaderboard_requests.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<QString> payload =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)sheets::decodeTopLevel(payload);
    if (const auto rows = sheets::decodeSpeedrun(payload); rows) {
        for (const char* language : {"en", "ko", "ja", "zh"})
            for (const sheets::SpeedRow& row : *rows)
                (void)sheets::formatElapsed(row.elapsedMs, QString::fromLatin1(language));
    }
    return 0;
}
