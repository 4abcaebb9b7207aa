#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

namespace testing_support {

/// True when the run is CI's (CI=true): there every service the tests need must be present.
inline bool underCi() {
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

}  // namespace testing_support

/// Ends the test when `present` is false because a service it needs is missing: a skip on a
/// developer's machine, a failure under CI=true, so a CI run never passes without its services.
#define VIRNAK_REQUIRE_SERVICE(present, what)                                       \
    do {                                                                            \
        if (!(present)) {                                                           \
            if (::testing_support::underCi()) GTEST_FAIL() << (what) << " (CI=true)"; \
            GTEST_SKIP() << (what);                                                 \
        }                                                                           \
    } while (false)
