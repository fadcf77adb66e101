#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo::cloud {

// The processor node a rented server runs on, with its upper limits. The limits stay texts as the API server
// sends them; the upgrade page reads them as integers when it needs them.
struct Node {
    QString id;
    QString name;
    QString cpuMax;
    QString memoryMax;
    QString diskMax;
    QString portMax;
    QString dbMax;
    QString backupsMax;

    // Tolerant: never fails; every field takes its value's text form.
    static Node fromJson(const QJsonObject &json);
    // Without the name.
    QJsonObject toJson() const;
    QString toString() const;
};

} // namespace kivo::cloud
