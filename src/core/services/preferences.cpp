#include "services/preferences.h"

#include "utils/owner_only_file.h"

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
    m_make = make;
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
    // The file holds the user's phone number. QSettings keeps the mode of the file it replaces.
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
    if (m_settings->status() != QSettings::NoError) {
        // QSettings keeps the first error it met for good. A new one over the same store reports this write's
        // own; made while the old one lives, it shares the changes the failed write left unwritten.
        auto fresh = m_make();
        m_settings = std::move(fresh);
    }
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

void Preferences::useFile(const QString &iniPath) {
    adopt([iniPath] { return std::make_unique<QSettings>(iniPath, QSettings::IniFormat); });
}

} // namespace kivo
