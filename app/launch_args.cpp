/*
 * Picks the known options out of the argument list by storing the argument after a key in the
 * field paired with that key.
 */
#include "launch_args.h"

#include <array>
#include <utility>

namespace app {

LaunchArgs LaunchArgs::parse(const QStringList& args) {
    static const std::array<std::pair<QLatin1StringView, std::optional<QString> LaunchArgs::*>, 3> kKeys{{
        {QLatin1StringView("--account"), &LaunchArgs::account},
        {QLatin1StringView("--password"), &LaunchArgs::password},
        {QLatin1StringView("--character"), &LaunchArgs::characterName},
    }};
    LaunchArgs result;
    // Stops one short of the end so that args[i + 1] exists: a key in last place is ignored. A
    // repeated key keeps its last value.
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        for (const auto& [key, field] : kKeys) {
            if (args[i] == key) {
                result.*field = args[i + 1];
                break;
            }
        }
    }
    return result;
}

}  // namespace app
