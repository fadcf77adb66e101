#include "models/cloud/node.h"

#include "models/cloud/tolerant_json.h"

namespace kivo::cloud {

Node Node::fromJson(const QJsonObject &json) {
    Node n;
    n.id = tolerant::text(json, QStringLiteral("id"));
    n.name = tolerant::text(json, QStringLiteral("name"));
    n.cpuMax = tolerant::text(json, QStringLiteral("cpuMax"));
    n.memoryMax = tolerant::text(json, QStringLiteral("memoryMax"));
    n.diskMax = tolerant::text(json, QStringLiteral("diskMax"));
    n.portMax = tolerant::text(json, QStringLiteral("portMax"));
    n.dbMax = tolerant::text(json, QStringLiteral("dbMax"));
    n.backupsMax = tolerant::text(json, QStringLiteral("backupsMax"));
    return n;
}

QJsonObject Node::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("cpuMax"), cpuMax},
            {QStringLiteral("memoryMax"), memoryMax},
            {QStringLiteral("diskMax"), diskMax},
            {QStringLiteral("portMax"), portMax},
            {QStringLiteral("dbMax"), dbMax},
            {QStringLiteral("backupsMax"), backupsMax}};
}

QString Node::toString() const {
    return QStringLiteral(
               "Node(id: %1, cpuMax: %2, memoryMax: %3, diskMax: %4, portMax: %5, dbMax: %6, backupsMax: %7)")
        .arg(id, cpuMax, memoryMax, diskMax, portMax, dbMax, backupsMax);
}

} // namespace kivo::cloud
