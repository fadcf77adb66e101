#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace kivo::test {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

bool registerTest(const char *name, TestFactory factory);
// Runs the named test class with Qt Test; the arguments after the name go to QTest::qExec.
int runRegisteredTest(int argc, char **argv);

} // namespace kivo::test

// Registers a Qt Test class; CMake reads these lines and adds one CTest test per class.
#define KIVO_TEST(Class)                                                                                               \
    namespace {                                                                                                        \
    [[maybe_unused]] const bool kivo_registered_##Class =                                                              \
        ::kivo::test::registerTest(#Class, [] { return std::unique_ptr<QObject>(new Class); });                        \
    }
