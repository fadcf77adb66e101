#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace kivo {

// The key-value preference store; keys are the system's own ("user_info", "theme_type", ...).
// Never holds the session token: that lives in SecretStore.
class Preferences : public QObject {
    Q_OBJECT
public:
    // An empty path: the platform's native settings of the user.
    explicit Preferences(const QString &iniPath = {}, QObject *parent = nullptr);

    QVariant value(const QString &key, const QVariant &fallback = {}) const;
    QString string(const QString &key, const QString &fallback = {}) const;
    bool contains(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    // Writes what changed to disk now; false when the store could not be written.
    bool flush();

    // Tests and tools point the store at a file of their own.
    void useFile(const QString &iniPath);

signals:
    void changed(const QString &key);

private:
    // Opens the store `make` gives; an unreadable file is moved aside and a new one started, owner-only.
    void adopt(const std::function<std::unique_ptr<QSettings>()> &make);

    std::function<std::unique_ptr<QSettings>()> m_make;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace kivo
