#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace kivo {

// One running process as seen locally.
struct ProcessInfo {
    qint64 pid = 0;
    QString name; // executable file name, e.g. "javaw.exe"
    QStringList windowTitles;
    QDateTime startTime; // local time

    QString toString() const; // for the debug output only
};

// A program the server wants to hear about.
struct ServerProcessInfo {
    QString id;
    QString processName; // compared with ProcessInfo::name exactly

    static ServerProcessInfo fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// One line of the running-program report.
struct ProcessSubmitData {
    QString processId;
    qint64 processPid = 0;
    QDateTime startTime;
    std::optional<QString> remark;

    // "startTime" is local time without a zone designator; "remark" only when there is one.
    QJsonObject toJson() const;
};

// The activity the server reports back in a profile card.
struct Process {
    QDateTime startTime;
    std::optional<QString> remark;
    QString processIcon;
    QString processDesc;
    QString processType;
    qint64 timeLeft = 0;

    static Process fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const; // for the debug output only
};

} // namespace kivo
