#include "password_argument.h"

namespace host {

bool passwordOnCommandLine(const std::vector<std::string>& arguments) {
    // Every argument is examined as a key, a key's value too, as the application reads them.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i].rfind("--password=", 0) == 0) return true;
        if (arguments[i] == "--password" && i + 1 < arguments.size() && arguments[i + 1] != "-") return true;
    }
    return false;
}

}  // namespace host
