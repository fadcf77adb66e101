#include "test_registry.h"

#include <QByteArray>
#include <QMap>
#include <QTest>
#include <cstdio>

namespace kivo::test {

namespace {
QMap<QByteArray, TestFactory> &registry() {
    static QMap<QByteArray, TestFactory> tests;
    return tests;
}
} // namespace

bool registerTest(const char *name, TestFactory factory) {
    registry().insert(QByteArray(name), std::move(factory));
    return true;
}

int runRegisteredTest(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <TestClass> [Qt Test options]\n", argv[0]);
        for (auto it = registry().cbegin(); it != registry().cend(); ++it)
            std::fprintf(stderr, "  %s\n", it.key().constData());
        return 2;
    }
    const auto it = registry().constFind(QByteArray(argv[1]));
    if (it == registry().cend()) {
        std::fprintf(stderr, "unknown test class %s\n", argv[1]);
        return 2;
    }
    auto test = (*it)();
    // argv[0] stays the program; the class name is dropped.
    QList<char *> args{argv[0]};
    for (int i = 2; i < argc; ++i)
        args.append(argv[i]);
    return QTest::qExec(test.get(), static_cast<int>(args.size()), args.data());
}

} // namespace kivo::test
