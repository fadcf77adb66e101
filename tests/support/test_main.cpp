#include "test_registry.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

int main(int argc, char **argv) {
    // Each test process gets a home of its own: test mode still puts the documents folder (the local
    // databases) under the home, and tests running side by side would otherwise share one user's database.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kivo-test-home-XXXXXX"));
    if (home.isValid())
        qputenv("HOME", QFile::encodeName(home.path()));
    // Tests never touch the real documents folder, preferences or keyring.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kivo-tests"));
    QApplication::setOrganizationName(QStringLiteral("KivoTests"));
    return kivo::test::runRegisteredTest(argc, argv);
}
