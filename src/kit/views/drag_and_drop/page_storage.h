#pragma once

#include <QHash>
#include <QObject>
#include <QVariant>

namespace kivo {

// Values a page keeps for its controls while it lives, keyed by the control's identifier; the
// controls themselves may be rebuilt any number of times meanwhile.
class PageStorage : public QObject {
    Q_OBJECT
public:
    explicit PageStorage(QObject *parent = nullptr) : QObject(parent) {}

    QVariant read(const QString &key) const { return m_values.value(key); }
    void write(const QString &key, const QVariant &value) { m_values.insert(key, value); }

private:
    QHash<QString, QVariant> m_values;
};

} // namespace kivo
