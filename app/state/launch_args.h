#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace app {

/// The launch options of this run, each given or none.
struct LaunchArgs {
    std::optional<QString> account;        // "--account": e-mail address for an automatic sign-in
    std::optional<QString> password;       // "--password": password used with `account`
    std::optional<QString> characterName;  // "--character": the character the list enters by itself
    bool passwordAttached = false;         // an argument "--password=...": a password in the process list

    bool operator==(const LaunchArgs&) const = default;

    /// Reads the start arguments (without the program name). Each key takes the argument after
    /// it, which is then examined as a key too; a key in last place is ignored and a repeated
    /// key keeps its last value. "--password=" with a value attached is no key, but is noted.
    static LaunchArgs parse(const QStringList& args);

    /// The password given outside the process list, which every local user can read: "--password -"
    /// takes one line of standard input (`readLine`, called only then); without "--password", an
    /// account takes VIRNAK_PASSWORD of `environment` when it is set and not empty. Any other value
    /// after "--password", or attached to it with "=", is refused: the result has no password and
    /// kLiteralPasswordRefused is logged.
    LaunchArgs withPasswordFromOutside(const QProcessEnvironment& environment,
                                       const std::function<std::optional<QString>()>& readLine) const;
};

/// The environment variable that carries the launch password.
inline constexpr char kPasswordVariable[] = "VIRNAK_PASSWORD";

/// Logged when a password stands on the command line itself.
inline constexpr char kLiteralPasswordRefused[] =
    "a password after \"--password\" is refused, as every user of this machine can read the command line: "
    "give \"--password -\" and the password on standard input, or set VIRNAK_PASSWORD; no automatic sign-in";

}  // namespace app
