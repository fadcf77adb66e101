#include "utils/random_utils.h"

#include <QRandomGenerator>

namespace kivo {

QString RandomUtils::generateRandomString() {
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    // One generator for every call, seeded once from the system.
    static QRandomGenerator generator = QRandomGenerator::securelySeeded();
    QString text;
    for (int i = 0; i < 4; ++i)
        text += alphabet.at(int(generator.bounded(quint32(alphabet.size()))));
    return text;
}

} // namespace kivo
