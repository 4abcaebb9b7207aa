// Fuzz target: the stored identity user and the service's error messages come from outside (the
// secure store, the network): each reads or is refused, never crashes; a read user writes back as
// the same user.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "identity/identity_error.h"
#include "identity/identity_user.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto user = identity::IdentityUser::fromStoredText(text)) {
        const auto again = identity::IdentityUser::fromStoredText(QString::fromStdString(user->toStoredText()));
        if (!again || !(*again == *user)) __builtin_trap();
    }
    if (identity::errorCodeForServerMessage(text).isEmpty()) __builtin_trap();
    return 0;
}
