#include "test_registry.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char **argv) {
    // Tests never touch the real documents folder, preferences or keyring.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kivo-tests"));
    QApplication::setOrganizationName(QStringLiteral("KivoTests"));
    return kivo::test::runRegisteredTest(argc, argv);
}
