#include "models/sys/process.h"

#include "services/api_exception.h"
#include "utils/json_reader.h"

namespace kivo {

namespace {
QString localIsoText(const QDateTime &time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}
} // namespace

QString ProcessInfo::toString() const {
    return QStringLiteral("ProcessInfo(pid: %1, name: %2, windowTitles: [%3], startTime: %4)")
        .arg(pid)
        .arg(name, windowTitles.join(QStringLiteral(", ")), localIsoText(startTime));
}

ServerProcessInfo ServerProcessInfo::fromJson(const QJsonObject &json) {
    return ServerProcessInfo{json::requireString(json, QStringLiteral("id")),
                             json::requireString(json, QStringLiteral("processName"))};
}

QJsonObject ServerProcessInfo::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("processName"), processName}};
}

QJsonObject ProcessSubmitData::toJson() const {
    QJsonObject json{{QStringLiteral("processId"), processId},
                     {QStringLiteral("processPid"), processPid},
                     {QStringLiteral("startTime"), localIsoText(startTime)}};
    if (remark)
        json.insert(QStringLiteral("remark"), *remark);
    return json;
}

Process Process::fromJson(const QJsonObject &json) {
    Process process;
    const QString start = json::requireString(json, QStringLiteral("startTime"));
    process.startTime = json::optDateTime(json, QStringLiteral("startTime"));
    if (!process.startTime.isValid())
        throw JsonError(QStringLiteral("字段 startTime 不是有效的时间: ") + start);
    process.remark = json::nullableString(json, QStringLiteral("remark"));
    process.processIcon = json::requireString(json, QStringLiteral("processIcon"));
    process.processDesc = json::requireString(json, QStringLiteral("processDesc"));
    process.processType = json::requireString(json, QStringLiteral("processType"));
    process.timeLeft = json::requireTruncatedInt(json, QStringLiteral("timeLeft"));
    return process;
}

QJsonObject Process::toJson() const {
    return QJsonObject{{QStringLiteral("startTime"), json::dateTimeValue(startTime)},
                       {QStringLiteral("remark"), remark ? QJsonValue(*remark) : QJsonValue::Null},
                       {QStringLiteral("processIcon"), processIcon},
                       {QStringLiteral("processDesc"), processDesc},
                       {QStringLiteral("processType"), processType},
                       {QStringLiteral("timeLeft"), timeLeft}};
}

QString Process::toString() const {
    return QStringLiteral("Process(startTime: %1, remark: %2, processIcon: %3, processDesc: %4, processType: %5, "
                          "timeLeft: %6)")
        .arg(localIsoText(startTime), remark.value_or(QStringLiteral("null")), processIcon, processDesc, processType)
        .arg(timeLeft);
}

} // namespace kivo
