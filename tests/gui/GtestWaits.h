// QtTest's waiting checks record a failure for a QtTest run, which gtest never sees: a wait
// that timed out left the test silently and it passed. These report to gtest and leave the
// test body on a timeout, as QtTest's do.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#undef QTRY_VERIFY
#define QTRY_VERIFY(expression)                                                                    \
    do {                                                                                           \
        if (!QTest::qWaitFor([&]() { return static_cast<bool>(expression); }, 5000)) {             \
            ADD_FAILURE() << "timed out waiting for " #expression;                                 \
            return;                                                                                \
        }                                                                                          \
    } while (false)

#undef QTRY_COMPARE
#define QTRY_COMPARE(actual, expected)                                                             \
    do {                                                                                           \
        if (!QTest::qWaitFor([&]() { return (actual) == (expected); }, 5000)) {                    \
            EXPECT_EQ(actual, expected) << "after waiting 5 s";                                    \
            return;                                                                                \
        }                                                                                          \
    } while (false)
