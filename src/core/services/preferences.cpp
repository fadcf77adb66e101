#include "services/preferences.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

namespace kivo {

namespace {

// Moves an unreadable file to "<file>.broken-<time>"; the new name, or empty when it could not.
QString keepUnreadableAside(const QString &path) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept = path + QStringLiteral(".broken-") + stamp;
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = path + QStringLiteral(".broken-") + stamp + QLatin1Char('-') + QString::number(n);
    return QFile::rename(path, kept) ? kept : QString();
}

// The file holds the user's phone number: the owner's alone. QSettings keeps the mode of the file it replaces.
void makeOwnerOnly(const QString &path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.exists() && !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

Preferences::Preferences(const QString &iniPath, QObject *parent) : QObject(parent) {
    if (iniPath.isEmpty())
        adopt([] {
            return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kivo"),
                                               QStringLiteral("kivo"));
        });
    else
        useFile(iniPath);
}

void Preferences::adopt(const std::function<std::unique_ptr<QSettings>()> &make) {
    m_settings = make();
#ifdef Q_OS_WIN
    // The native store there is the user's own part of the registry, not a file.
    if (m_settings->format() == QSettings::NativeFormat)
        return;
#endif
    const QString path = m_settings->fileName();
    if (m_settings->status() != QSettings::NoError && QFileInfo::exists(path)) {
        // Preferences are rebuilt as the user goes; a file that cannot be read must not stop that.
        m_settings.reset();
        const QString kept = keepUnreadableAside(path);
        if (!kept.isEmpty())
            qWarning().noquote() << QStringLiteral("设置文件无法读取，已移至 %1 并重新创建").arg(kept);
        m_settings = make();
    }
    makeOwnerOnly(path);
}

QVariant Preferences::value(const QString &key, const QVariant &fallback) const {
    return m_settings->value(key, fallback);
}

QString Preferences::string(const QString &key, const QString &fallback) const {
    return m_settings->value(key, fallback).toString();
}

bool Preferences::contains(const QString &key) const { return m_settings->contains(key); }

void Preferences::setValue(const QString &key, const QVariant &value) {
    m_settings->setValue(key, value);
    emit changed(key);
}

void Preferences::remove(const QString &key) {
    m_settings->remove(key);
    emit changed(key);
}

bool Preferences::flush() {
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

void Preferences::useFile(const QString &iniPath) {
    adopt([iniPath] { return std::make_unique<QSettings>(iniPath, QSettings::IniFormat); });
}

} // namespace kivo
