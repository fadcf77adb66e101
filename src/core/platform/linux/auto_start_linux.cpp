#include "platform/auto_start.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace kivo::platform {

namespace {

// An Exec argument in double quotes: the desktop-entry quoting rule escapes " ` $ and \ with a
// backslash, then the string rule doubles every backslash; "%" is written "%%".
QString quotedExecArgument(const QString &argument) {
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$'))
            quoted += QStringLiteral("\\\\") + c;
        else if (c == QLatin1Char('\\'))
            quoted += QStringLiteral("\\\\\\\\");
        else if (c == QLatin1Char('%'))
            quoted += QStringLiteral("%%");
        else
            quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

class XdgAutoStart : public AutoStart {
public:
    static QString entryPath() {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/autostart/kivo.desktop");
    }

    bool setEnabled(bool enabled, const QString &programPath) override {
        const QString path = entryPath();
        if (!enabled)
            return !QFileInfo::exists(path) || QFile::remove(path);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return false;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return false;
        const QString entry = QStringLiteral("[Desktop Entry]\n"
                                             "Type=Application\n"
                                             "Name=柯沃开黑\n"
                                             "Exec=%1 -min\n"
                                             "Terminal=false\n"
                                             "X-GNOME-Autostart-enabled=true\n")
                                  .arg(quotedExecArgument(programPath));
        file.write(entry.toUtf8());
        return file.commit();
    }

    bool isEnabled() override {
        QFile file(entryPath());
        return file.open(QIODevice::ReadOnly);
    }
};

} // namespace

AutoStart &AutoStart::system() {
    static XdgAutoStart autoStart;
    return autoStart;
}

} // namespace kivo::platform
