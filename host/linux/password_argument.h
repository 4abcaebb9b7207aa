#pragma once

#include <string>
#include <vector>

namespace host {

/// True when a value other than "-" follows "--password" anywhere in `arguments` (the program's
/// arguments without its name), or an argument is "--password=" with a value: a password written there
/// stands in the process list, which every user of this machine can read. "--password -" (the password
/// on standard input) and a "--password" in last place, which takes no value, are not.
bool passwordOnCommandLine(const std::vector<std::string>& arguments);

/// What the program prints when it refuses to start for a password on its command line.
inline constexpr char kPasswordOnCommandLineRefused[] =
    "virnak: refusing to start: a password after \"--password\" is readable by every user of this machine "
    "in the process list. Give \"--password -\" and the password on standard input, or set VIRNAK_PASSWORD.";

}  // namespace host
