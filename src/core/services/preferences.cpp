#include "services/preferences.h"

namespace kivo {

Preferences::Preferences(const QString &iniPath, QObject *parent) : QObject(parent) {
    if (iniPath.isEmpty())
        m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kivo"),
                                                 QStringLiteral("kivo"));
    else
        useFile(iniPath);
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
    m_settings = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
}

} // namespace kivo
