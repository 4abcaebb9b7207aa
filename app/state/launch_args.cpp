/*
 * Reads the launch options in two steps. parse only records what the arguments say, including
 * whether a password was attached with "="; withPasswordFromOutside then works on a copy, using
 * that record to refuse, read or look up the password.
 */
#include "state/launch_args.h"

#include <array>
#include <utility>

#include "base/log.h"

namespace app {

LaunchArgs LaunchArgs::parse(const QStringList& args) {
    static const std::array<std::pair<QLatin1StringView, std::optional<QString> LaunchArgs::*>, 3> kKeys{{
        {QLatin1StringView("--account"), &LaunchArgs::account},
        {QLatin1StringView("--password"), &LaunchArgs::password},
        {QLatin1StringView("--character"), &LaunchArgs::characterName},
    }};
    LaunchArgs result;
    for (const QString& arg : args)
        if (arg.startsWith(QLatin1String("--password="))) result.passwordAttached = true;
    // The bound keeps i + 1 valid, and i moves by one even after a match: "--account --password x"
    // sets the account to "--password" and the password to "x".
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

LaunchArgs LaunchArgs::withPasswordFromOutside(const QProcessEnvironment& environment,
                                               const std::function<std::optional<QString>()>& readLine) const {
    LaunchArgs result = *this;
    // An attached password is refused even when "--password -" is given as well, so standard input
    // is not read then.
    if (result.passwordAttached || (result.password && *result.password != QLatin1String("-"))) {
        // Every local user can read the process list: a password written there is not used.
        base::logLine(QStringLiteral("AUTH"), QString::fromLatin1(kLiteralPasswordRefused));
        result.password.reset();
    } else if (result.password) {
        result.password = readLine();
    } else if (result.account && !result.password) {
        // Without an account the environment is not consulted.
        const QString fromEnvironment = environment.value(QString::fromLatin1(kPasswordVariable));
        if (!fromEnvironment.isEmpty()) result.password = fromEnvironment;
    }
    return result;
}

}  // namespace app
