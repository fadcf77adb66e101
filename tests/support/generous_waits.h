#pragma once

// Qt Test's QTRY_* wait 5 s by default: a bound a loaded two-core machine running sanitized tests in parallel
// can reach while nothing is wrong. Every test file sees these through the precompiled header: a wait still
// ends as soon as its condition holds; the bound only ends a hung test.
#include <QTest>

namespace kivo::test {
inline constexpr int kWaitBoundMs = 30000;
} // namespace kivo::test

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), ::kivo::test::kWaitBoundMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression)                                                                          \
    QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), ::kivo::test::kWaitBoundMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), expected, ::kivo::test::kWaitBoundMs)
