#include "base/environment.h"

#include <QtGlobal>
#include <cstring>

extern char** environ;

namespace base {

void eraseEnvironmentVariable(const char* name) {
    const std::size_t nameLength = std::strlen(name);
    // Every entry of that name (an environment may hold one twice); a volatile write is never left out.
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, name, nameLength) != 0 || (*entry)[nameLength] != '=') continue;
        for (volatile char* byte = *entry + nameLength + 1; *byte != '\0'; ++byte) *byte = '\0';
    }
    qunsetenv(name);
}

}  // namespace base
