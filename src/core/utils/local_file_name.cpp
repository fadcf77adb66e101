#include "utils/local_file_name.h"

#include <QDir>
#include <QStringList>

namespace kivo {

namespace {

bool refusedInWindowsNames(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"<>:\"|?*").contains(c);
}

// Windows opens a device for these, whatever the extension after them.
bool isDeviceName(const QString &name) {
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList fixed{QStringLiteral("CON"), QStringLiteral("PRN"),    QStringLiteral("AUX"),
                                   QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (fixed.contains(stem))
        return true;
    if (stem.size() != 4 || !(stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))))
        return false;
    const QChar number = stem.at(3);
    return (number >= QLatin1Char('0') && number <= QLatin1Char('9')) || number == QChar(0x00B9) ||
           number == QChar(0x00B2) || number == QChar(0x00B3);
}

} // namespace

QString LocalFileName::element(const QString &name) {
    QString shown = name;
    shown.replace(QLatin1Char('\\'), QLatin1Char('/'));
    shown = shown.section(QLatin1Char('/'), -1);
    for (QChar &c : shown)
        if (refusedInWindowsNames(c))
            c = QLatin1Char('_');
    // "name. " opens "name" there, and "." or ".." a folder.
    while (shown.endsWith(QLatin1Char('.')) || shown.endsWith(QLatin1Char(' ')))
        shown.chop(1);
    if (!shown.isEmpty() && isDeviceName(shown))
        shown.prepend(QLatin1Char('_'));
    return shown;
}

QString LocalFileName::inside(const QString &folder, const QString &name, const QString &fallback) {
    QString shown = element(name);
    if (shown.isEmpty())
        shown = element(fallback);
    return QDir(folder).filePath(shown);
}

} // namespace kivo
