#pragma once

#include <QString>

// Line `n` of a coloured game-server console, as the daemon streams it: a coloured time stamp and level, then
// text with a green word, and in the long form an underlined one too.
inline QString consoleLine(int n, bool longForm = true) {
    static const char *const colours[] = {"36", "32", "35", "1;34", "33"};
    const QString tail = longForm ? QStringLiteral(" and \033[4munderlined\033[0m text") : QString();
    return QStringLiteral("\033[%1m[12:%2:%3 INFO]\033[0m: <Pebble_Fox> line %4 of the console, \033[1;32mgreen\033[0m")
               .arg(QLatin1String(colours[n % 5]))
               .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
               .arg(n % 60, 2, 10, QLatin1Char('0'))
               .arg(n) +
           tail;
}
